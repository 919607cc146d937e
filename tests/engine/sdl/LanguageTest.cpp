// [Language] The device language from the locale variables, their order, and the override.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Language.h"

using engine::Language;

namespace {

// Checks how a locale name maps to a Language, and which name deviceLanguage reads when several
// are set. The mapping runs as a table of LocaleCase rows through one parameterised test. The
// DeviceLanguage tests change the real process environment instead, so their fixture clears the
// three variables and the override before a test and restores the variables after it.
struct LocaleCase {
    const char* locale;
    Language language;
};

class LocaleNames : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleNames, LocaleNameGivesItsLanguage) {
    EXPECT_EQ(engine::languageOfLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// The language part must match as a whole and in either case: "KO_kr.utf8" is Korean, while
// "kok_IN", which merely begins with "ko", is English. Names with another language or none fall
// back to English.
INSTANTIATE_TEST_SUITE_P(
    Language, LocaleNames,
    ::testing::Values(LocaleCase{"ko_KR.UTF-8", Language::Korean}, LocaleCase{"ko", Language::Korean},
                      LocaleCase{"ko_KR", Language::Korean}, LocaleCase{"KO_kr.utf8", Language::Korean},
                      LocaleCase{"ja_JP.UTF-8", Language::Japanese}, LocaleCase{"ja", Language::Japanese},
                      LocaleCase{"ja_JP.eucJP@euro", Language::Japanese}, LocaleCase{"en_US.UTF-8", Language::English},
                      LocaleCase{"fr_FR.UTF-8", Language::English}, LocaleCase{"zh_CN.UTF-8", Language::English},
                      LocaleCase{"C", Language::English}, LocaleCase{"POSIX", Language::English},
                      LocaleCase{"C.UTF-8", Language::English}, LocaleCase{"", Language::English},
                      LocaleCase{"kok_IN", Language::English}, LocaleCase{"jv_ID", Language::English}));

class DeviceLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer from getenv.
            // nullopt records a variable that was unset, so TearDown can tell it from one set to
            // an empty string.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        engine::overrideDeviceLanguage(std::nullopt);
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
        engine::overrideDeviceLanguage(std::nullopt);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// Variables are added from the weakest to the strongest, so each step must change the answer while
// the weaker ones stay set.
TEST_F(DeviceLanguage, LcAllWinsOverLcMessagesWhichWinsOverLang) {
    setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(engine::deviceLanguage(), Language::Japanese);
    setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
    EXPECT_EQ(engine::deviceLanguage(), Language::Korean);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(engine::deviceLanguage(), Language::English);
}

TEST_F(DeviceLanguage, EmptyVariablesCountAsUnset) {
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "ko_KR.UTF-8", 1);
    EXPECT_EQ(engine::deviceLanguage(), Language::Korean);
}

TEST_F(DeviceLanguage, NoLocaleAtAllIsEnglish) { EXPECT_EQ(engine::deviceLanguage(), Language::English); }

TEST_F(DeviceLanguage, TheOverrideWinsUntilItIsCleared) {
    setenv("LC_ALL", "ko_KR.UTF-8", 1);
    engine::overrideDeviceLanguage(Language::Japanese);
    EXPECT_EQ(engine::deviceLanguage(), Language::Japanese);
    engine::overrideDeviceLanguage(std::nullopt);
    EXPECT_EQ(engine::deviceLanguage(), Language::Korean);
}

TEST(LanguageCodes, OnlyTheThreeCodesAreKnown) {
    EXPECT_EQ(engine::languageFromCode("en"), Language::English);
    EXPECT_EQ(engine::languageFromCode("ko"), Language::Korean);
    EXPECT_EQ(engine::languageFromCode("ja"), Language::Japanese);
    // Matching is exact: upper case, country codes such as "kr" and full names give a result that
    // tests false, with no fallback to English.
    for (const char* code : {"", "EN", "kr", "jp", "fr", "english"}) EXPECT_FALSE(engine::languageFromCode(code)) << code;
}

}  // namespace
