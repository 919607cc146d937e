// kelo.conf as the game and the local servers read it: lines, comments, overrides, a fresh file.
#include "engine/ConfigFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using engine::ConfigFile;

// A fresh folder per test, removed afterwards; environment overrides set here are cleared too.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() writes the chosen name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kelo-config-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // Variables belong to the whole process, so one left set would override the file in whichever
    // test runs next.
    void TearDown() override {
        for (const auto& name : setVariables_) unsetenv(name.c_str());
        std::filesystem::remove_all(dir_);
    }
    // Tests set variables through here and not with setenv() directly, because TearDown() unsets
    // only the names recorded in the set.
    void setEnv(const std::string& name, const std::string& value) {
        setenv(name.c_str(), value.c_str(), 1);
        setVariables_.insert(name);
    }
    // Binary mode keeps line ends such as "\r\n" exactly as given. The unnamed stream is destroyed
    // at the end of its statement, so the text is on disk before the path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string dir_;
    std::set<std::string> setVariables_;
};

TEST_F(ConfigFileTest, ReadsKeyValueLinesTrimmedWithCommentsAndBlanksSkipped) {
    // The text mixes the cases on purpose: a comment that contains '=', a line ending in "\r\n",
    // tabs and spaces around key and value, a repeated key and a key with nothing after its '='.
    ConfigFile file = ConfigFile::load(write("kelo.conf",
        "# the web service\n"
        "web.url = http://127.0.0.1:8470\n"
        "\n"
        "   # indented comment = not a setting\n"
        "web.port=8470\r\n"
        "\tgame.host   =   example.test  \n"
        "sig.newuser.prefix = a=b # kept\n"
        "game.port_a = 1\n"
        "game.port_a = 2\n"
        "empty.value =\n"));
    EXPECT_TRUE(file.fileFound());
    EXPECT_EQ(file.get("web.url"), "http://127.0.0.1:8470");
    EXPECT_EQ(file.getInt("web.port", 0), 8470);
    EXPECT_EQ(file.get("game.host"), "example.test");
    EXPECT_EQ(file.get("sig.newuser.prefix"), "a=b # kept") << "only the first '=' splits; '#' mid-line is data";
    EXPECT_EQ(file.getInt("game.port_a", 0), 2) << "the later line wins";
    EXPECT_TRUE(file.has("empty.value"));
    // A key with an empty value is present, so the caller gets the empty text and not the
    // fallback.
    EXPECT_EQ(file.get("empty.value", "fallback"), "");
    EXPECT_FALSE(file.has("# indented comment"));
    EXPECT_TRUE(file.problems().empty());
}

TEST_F(ConfigFileTest, ReportsLinesThatAreNotSettings) {
    // Problem lines are numbered from 1 with good lines counted too, hence 2 and 3. Reading goes
    // on after them, which the web.port check shows.
    ConfigFile file = ConfigFile::parse("web.url = x\njust words\n= no key\nweb.port = 1\n");
    ASSERT_EQ(file.problems().size(), 2u);
    EXPECT_EQ(file.problems()[0], "line 2: just words");
    EXPECT_EQ(file.problems()[1], "line 3: = no key");
    EXPECT_EQ(file.getInt("web.port", 0), 1);
}

TEST_F(ConfigFileTest, MissingFileGivesFallbacks) {
    ConfigFile file = ConfigFile::load(dir_ + "/absent.conf");
    EXPECT_FALSE(file.fileFound());
    EXPECT_FALSE(file.has("web.url"));
    EXPECT_EQ(file.get("web.url", "http://fallback"), "http://fallback");
    EXPECT_EQ(file.getInt("web.port", 77), 77);
    EXPECT_EQ(file.readProblem(), "there is no such file");
}

TEST_F(ConfigFileTest, AFolderInTheFilesPlaceReadsAsNoFileAndSaysSo) {
    // Creating "inside" makes kelo.conf itself a folder, so the path exists but can't be read as a
    // file.
    std::filesystem::create_directories(dir_ + "/kelo.conf/inside");
    setEnv("KELO_WEB_URL", "http://from-env");
    ConfigFile file = ConfigFile::load(dir_ + "/kelo.conf");
    EXPECT_FALSE(file.fileFound());
    EXPECT_EQ(file.readProblem(), "it is a folder");
    EXPECT_EQ(file.get("web.url"), "http://from-env") << "overrides still apply";
}

TEST_F(ConfigFileTest, AFileThatIsReadHasNoProblem) {
    ConfigFile file = ConfigFile::load(write("kelo.conf", "web.url = http://x\n"));
    EXPECT_TRUE(file.fileFound());
    EXPECT_EQ(file.readProblem(), "");
    EXPECT_EQ(file.get("web.url"), "http://x");
}

TEST_F(ConfigFileTest, GetIntFallsBackOnTextThatIsNotAWholeNumber) {
    // The fallback is -1, a value no valid case uses, so a refusal can't be mistaken for a result.
    // "84x" must be refused whole and not read as 84, and 99999999999 is too large for a 32-bit
    // int.
    const std::pair<const char*, int> cases[] = {
        {"8470", 8470}, {"-3", -3}, {"0", 0}, {"84x", -1}, {"", -1}, {"8.5", -1}, {"99999999999", -1},
    };
    for (auto [text, expected] : cases) {
        ConfigFile file = ConfigFile::parse(std::string("n = ") + text + "\n");
        EXPECT_EQ(file.getInt("n", -1), expected) << "value \"" << text << "\"";
    }
}

TEST_F(ConfigFileTest, EnvironmentNameUpperCasesAndTurnsDotsIntoUnderscores) {
    EXPECT_EQ(ConfigFile::environmentName("web.url"), "KELO_WEB_URL");
    EXPECT_EQ(ConfigFile::environmentName("game.port_a"), "KELO_GAME_PORT_A");
    EXPECT_EQ(ConfigFile::environmentName("sig.usersingle.suffix"), "KELO_SIG_USERSINGLE_SUFFIX");
}

TEST_F(ConfigFileTest, EnvironmentOverridesTheFileAndSuppliesMissingKeys) {
    ConfigFile file = ConfigFile::parse("web.url = http://file\nweb.port = 1\n");
    // The variables are set after parse() has returned, so this passes only if the environment is
    // looked up when a value is asked for.
    setEnv("KELO_WEB_URL", "http://env");
    setEnv("KELO_GAME_PORT_B", "9002");
    setEnv("KELO_WEB_PORT", "");
    EXPECT_EQ(file.get("web.url"), "http://env");
    EXPECT_EQ(file.getInt("game.port_b", 0), 9002);
    EXPECT_TRUE(file.has("game.port_b"));
    EXPECT_EQ(file.getInt("web.port", 0), 1) << "an empty variable does not override";
}

TEST_F(ConfigFileTest, FreshDefaultFileHoldsEveryKeyWithNewSignatureTexts) {
    // The "sub" folder doesn't exist yet, so writing the default has to create it.
    std::string path = dir_ + "/sub/kelo.conf";
    std::string error;
    ASSERT_TRUE(ConfigFile::writeFreshDefault(path, &error)) << error;
    ConfigFile file = ConfigFile::load(path);
    EXPECT_TRUE(file.problems().empty());
    for (const char* key : {"web.url", "web.port", "game.host", "game.port_a", "game.port_b"}) {
        EXPECT_TRUE(file.has(key)) << key;
    }
    // The expected address is built from the file's own port, so a changed default port passes as
    // long as both settings agree.
    EXPECT_EQ(file.get("web.url"), "http://127.0.0.1:" + file.get("web.port"))
        << "the game must find the local web service where it listens";
    ASSERT_EQ(ConfigFile::signedEndpoints().size(), 4u);
    // A set drops duplicates: four endpoints with a prefix and a suffix each give eight entries
    // only if no two texts are equal.
    std::set<std::string> texts;
    for (const std::string& endpoint : ConfigFile::signedEndpoints()) {
        for (const char* part : {".prefix", ".suffix"}) {
            std::string value = file.get("sig." + endpoint + part);
            EXPECT_GE(value.size(), 16u) << endpoint << part;
            texts.insert(value);
        }
    }
    EXPECT_EQ(texts.size(), 8u) << "every prefix and suffix is its own random text";

    ConfigFile other = ConfigFile::parse(ConfigFile::freshDefaultText());
    EXPECT_NE(other.get("sig.newuser.prefix"), file.get("sig.newuser.prefix")) << "fresh texts each time";

    struct stat st{};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask 0077 covers all group and other permissions: mode 0600 leaves 0, while 0644 would
    // leave 044 and fail.
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the shared texts are readable by the owner only";
}

TEST_F(ConfigFileTest, FreshDefaultNeverReplacesAnExistingFile) {
    std::string path = write("kelo.conf", "web.url = http://mine\n");
    std::string error;
    EXPECT_FALSE(ConfigFile::writeFreshDefault(path, &error));
    EXPECT_NE(error.find("exists"), std::string::npos) << error;
    EXPECT_EQ(ConfigFile::load(path).get("web.url"), "http://mine");
    // The folder is new for this test and holds just the file written above, so a second entry
    // could only come from the refused write.
    std::size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(dir_)) (void)e, ++entries;
    EXPECT_EQ(entries, 1u) << "no temporary file left behind";
}

TEST_F(ConfigFileTest, DefaultPathIsInTheSettingsFolder) {
    // Only the path text is compared, so the settings folder needn't exist.
    setEnv("KELO_CONFIG_DIR", dir_ + "/settings");
    EXPECT_EQ(ConfigFile::defaultPath(), dir_ + "/settings/kelo.conf");
}

}  // namespace
