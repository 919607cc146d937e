// Message texts by key, text-image names per language, the plain-text test and host calls.
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "shell/LocalizedString.h"
#include "GameFixture.h"
#include "engine/HostBridge.h"
#include "shell/hUtil.h"

namespace {

// Covers the texts a player reads and the calls made to the host. Tests write small tables into
// the fixture's resources folder with table(), set hGame's language, and look keys up: 0 reads
// string_en.plist, 1 string.plist and 2 string_ja.plist. table() puts keys and values into the XML
// unescaped, so entries must not hold an ampersand or a less-than sign. Host calls are observed
// through a bridge that notes method names.
std::string table(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (const auto& [k, v] : entries) xml += "<key>" + k + "</key><string>" + v + "</string>";
    return xml + "</dict></plist>\n";
}

class Text : public GameTest {};

TEST_F(Text, LooksUpTheTableOfTheLanguageAndBreaksLines) {
    // In the tables a slash followed by n marks a line break, and the lookup turns each one into a
    // newline. The fixture starts with language 0, so the first lookups use this table.
    resources.write("string_en.plist", table({{"TWO", "one/ntwo"}, {"GAP", "a/n/nb"}, {"CLASSNAME1", "Sprout"}}));
    resources.write("string.plist", table({{"TWO", "하나/n둘"}}));
    resources.write("string_ja.plist", table({{"TWO", "いち/nに"}}));
    EXPECT_EQ(LocalizedString::Create("TWO"), "one\ntwo");
    EXPECT_EQ(LocalizedString::Create("GAP"), "a\n\nb") << "two breaks in a row leave an empty line";
    EXPECT_EQ(hUtil::Ai2name(0), "Sprout") << "stage 0 is CLASSNAME1";
    hGame::get()->language = 1;
    EXPECT_EQ(LocalizedString::Create("TWO"), "하나\n둘");
    hGame::get()->language = 2;
    EXPECT_EQ(LocalizedString::Create("TWO"), "いち\nに");
}

TEST_F(Text, AMissingKeyOrTableShowsTheKey) {
    resources.write("string_en.plist", table({{"TWO", "one/ntwo"}}));
    EXPECT_EQ(LocalizedString::Create("NOTVERSION"), "NOTVERSION");
    hGame::get()->language = 2;  // no Japanese table in this folder
    // The English table does hold TWO, but a missing table is not replaced by another language's.
    EXPECT_EQ(LocalizedString::Create("TWO"), "TWO");
}

TEST_F(Text, TableIsReadAtEveryLookup) {
    resources.write("string_en.plist", table({{"K", "old"}}));
    EXPECT_EQ(LocalizedString::Create("K"), "old");
    // Same file and same key: a table kept from the first lookup would still answer "old".
    resources.write("string_en.plist", table({{"K", "new"}}));
    EXPECT_EQ(LocalizedString::Create("K"), "new");
}

TEST(ReplaceAll, SearchesOnAfterEachInsertedText) {
    // The replacement contains the search text, so a search that resumed at the inserted text
    // would never end.
    EXPECT_EQ(LocalizedString::replaceAll("a-b-c", "-", "--"), "a--b--c");
    EXPECT_EQ(LocalizedString::replaceAll("xx", "x", "xy"), "xyxy");
    // An empty search text would match at every position; the input comes back unchanged instead.
    EXPECT_EQ(LocalizedString::replaceAll("abc", "", "z"), "abc");
}

TEST_F(Text, LocalStringNamesTheLanguageVariant) {
    // Language 1 uses the bare name, while 0 and 2 add a suffix before the extension.
    const struct {
        int language;
        const char* expected;
    } cases[] = {{0, "title_text_en.png"}, {1, "title_text.png"}, {2, "title_text_ja.png"}};
    for (const auto& c : cases) {
        hGame::get()->language = c.language;
        EXPECT_EQ(hGame::get()->LocalString("title_text"), c.expected) << "language " << c.language;
    }
}

TEST(CheckEng, PlainPrintableBytesOnly) {
    // Space and tab count as not plain, and so do the bytes of Hangul in UTF-8, which all lie
    // above the ASCII range. An empty text has no byte to object to and passes.
    const struct {
        const char* text;
        bool plain;
    } cases[] = {{"Kelo", true}, {"two words", false}, {"", true}, {"한글", false}, {"a~!", true}, {"tab\t", false}};
    for (const auto& c : cases) EXPECT_EQ(hUtil::CheckEng(c.text), c.plain) << '"' << c.text << '"';
}

// Notes only the method name and ignores the first argument. The list belongs to the test, as the
// bridge itself is handed over to HostBridge; it must outlive the installed bridge.
class RecordingBridge : public engine::HostBridge {
public:
    explicit RecordingBridge(std::vector<std::string>* calls) : calls_(calls) {}
    void callStaticVoidMethod(const std::string&, const std::string& method) override { calls_->push_back(method); }

private:
    std::vector<std::string>* calls_;
};

TEST_F(Text, TheSixHostCallsUseTheHostsMethodNames) {
    std::vector<std::string> calls;
    engine::HostBridge::install(std::make_unique<RecordingBridge>(&calls));
    hGame::recStart();
    hGame::recStop();
    hGame::showAd();
    hGame::hideAd();
    hGame::updateApp();
    hGame::LoadFullAD();
    // Takes the bridge out before the list it points to goes out of scope.
    engine::HostBridge::install(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"RecStart", "RecStop", "ShowAdPopup", "HideAdPopup", "UpdateApp",
                                               "LoadFullAD"}));
}

}  // namespace
