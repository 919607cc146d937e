// Resource files: the search path, names that must not leave it, reads, and the missing record.
#include <algorithm>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Paths.h"

namespace {

using engine::FileUtils;

// Each test starts with two empty folders on the search path, first ahead of second. FileUtils is
// a singleton, so it is reset both before and after a test: a path or a missing record from one
// test would otherwise show up in the next, and several tests compare the whole record.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files().reset();
        files().setSearchPaths({first.path(), second.path()});
    }
    void TearDown() override { files().reset(); }
    FileUtils& files() { return *FileUtils::getInstance(); }
    bool recordedMissing(const std::string& name) {
        // Compares whole strings, length included, so a name with a zero byte in it is matched to
        // its end.
        const auto m = files().missingResources();
        return std::find(m.begin(), m.end(), name) != m.end();
    }

    kelo_test::TempDir first, second;
};

TEST_F(FileUtilsTest, StartsWithTheResourcesFolder) {
    // SetUp has already replaced the search path, so the default has to be brought back before it
    // can be checked.
    files().reset();
    EXPECT_EQ(files().getSearchPaths(), std::vector<std::string>{engine::resourcesDirectory()});
}

TEST_F(FileUtilsTest, TheFirstFolderHoldingANameWins) {
    first.write("both.txt", "from first");
    second.write("both.txt", "from second");
    second.write("sub/only.txt", "second only");
    EXPECT_EQ(files().fullPath("both.txt"), first.file("both.txt"));
    EXPECT_EQ(files().getStringFromFile("both.txt"), "from first");
    EXPECT_EQ(files().getStringFromFile("sub/only.txt"), "second only");
    // The flag puts the folder at the front, although it is already on the path behind first. The
    // name was resolved a moment ago, so this also shows that an old answer does not outlive a
    // change of the path.
    files().addSearchPath(second.path(), true);
    EXPECT_EQ(files().getStringFromFile("both.txt"), "from second");
    EXPECT_TRUE(files().missingResources().empty());
}

TEST_F(FileUtilsTest, AnAbsoluteNameIsTakenAsItIs) {
    const std::string outside = second.write("abs.bin", "abs");
    // The second folder is taken off the path, so the file can be found through its absolute name
    // alone.
    files().setSearchPaths({first.path()});
    EXPECT_EQ(files().fullPath(outside), outside);
    EXPECT_EQ(files().getStringFromFile(outside), "abs");
}

TEST_F(FileUtilsTest, BytesComeBackExactly) {
    // The length is given because the zero bytes would end a plain C string early: 8 signature
    // bytes, 4 length bytes, 4 letters and the final 0xff make 17.
    const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff", 17);
    first.write("pic.png", bytes);
    const std::vector<uint8_t> data = files().getDataFromFile("pic.png");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files().getStringFromFile("pic.png"), bytes);
}

TEST_F(FileUtilsTest, AMissingFileReadsEmptyAndIsRecordedOnce) {
    // Standard error is captured so that the log lines can be counted: three requests for the same
    // mp3 and one for the plist must give two lines, one for each name.
    testing::internal::CaptureStderr();
    EXPECT_EQ(files().fullPath("bgm_title.mp3"), "");
    EXPECT_EQ(files().getStringFromFile("bgm_title.mp3"), "");
    EXPECT_TRUE(files().getDataFromFile("bgm_title.mp3").empty());
    EXPECT_TRUE(files().getValueMapFromFile("string_en.plist").empty());
    const std::string log = testing::internal::GetCapturedStderr();
    // The record keeps the order in which the names were first asked for.
    EXPECT_EQ(files().missingResources(), (std::vector<std::string>{"bgm_title.mp3", "string_en.plist"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_NE(log.find("bgm_title.mp3"), std::string::npos);
}

TEST_F(FileUtilsTest, AskingWhetherAFileExistsIsNotAMissingResource) {
    first.write("here.png", "x");
    first.write("folder/inside.png", "x");
    EXPECT_TRUE(files().isFileExist("here.png"));
    EXPECT_FALSE(files().isFileExist("gone.png"));
    EXPECT_FALSE(files().isFileExist("folder"));  // a folder is not a file
    EXPECT_TRUE(files().missingResources().empty());
}

TEST_F(FileUtilsTest, OtherLoadersAddToTheSameRecord) {
    files().recordMissing("game_total.png");
    files().recordMissing("game_total.png");
    EXPECT_EQ(files().missingResources(), std::vector<std::string>{"game_total.png"});
}

class FileUtilsEscape : public FileUtilsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(FileUtilsEscape, ANameThatClimbsOutIsRefusedAndRecorded) {
    // A real file at the place the name would reach, so only the refusal can stop it.
    first.write("inner/secret.txt", "secret");
    // The search folder is two levels down, so "../secret.txt" would land on inner/secret.txt,
    // which exists. The files written next make the other names reachable too: with sub there,
    // "sub/../../secret.txt" leads to the same secret.
    files().setSearchPaths({first.file("inner/deeper")});
    first.write("inner/deeper/keep.txt", "keep");
    first.write("inner/deeper/sub/other.txt", "other");
    const std::string& name = GetParam();
    EXPECT_EQ(files().fullPath(name), "");
    EXPECT_EQ(files().getStringFromFile(name), "");
    EXPECT_FALSE(files().isFileExist(name));
    EXPECT_TRUE(recordedMissing(name));
}

// The last name has a zero byte after keep.txt, 8 + 1 + 4 = 13 bytes in all. Cut at the zero it
// would open a file that exists, so the whole name has to be checked.
INSTANTIATE_TEST_SUITE_P(Names, FileUtilsEscape,
                         ::testing::Values("../secret.txt", "sub/../../secret.txt", "./../secret.txt",
                                           "..", "a/..", std::string("keep.txt\0../x", 13)));

TEST_F(FileUtilsTest, DotsInsideANameAreFine) {
    // Two dots climb only when they are a whole part of the path; a search for ".." anywhere in
    // the name would refuse this one.
    first.write("a..b/c...txt", "dots");
    EXPECT_EQ(files().getStringFromFile("a..b/c...txt"), "dots");
}

TEST_F(FileUtilsTest, APropertyListFileGivesItsDictionary) {
    first.write("string_en.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>DISCONNECT</key><string>Connection lost.</string>"
                "<key>LEVEL</key><integer>3</integer></dict></plist>");
    const engine::ValueMap map = files().getValueMapFromFile("string_en.plist");
    // Fatal on a mismatch, since at() throws for a key that is not there.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("DISCONNECT").asString(), "Connection lost.");
    EXPECT_EQ(map.at("LEVEL").asInt(), 3);
}

TEST_F(FileUtilsTest, ABrokenPropertyListFileGivesAnEmptyDictionary) {
    first.write("broken.plist", "<plist><dict><key>A</key><string>x</string>");
    EXPECT_TRUE(files().getValueMapFromFile("broken.plist").empty());
    EXPECT_TRUE(files().missingResources().empty());  // it was there, only unreadable
}

}  // namespace
