// The settings store: values survive a restart only through flush, any key or text round-trips,
// broken files read as empty, and a kill at any moment leaves one whole generation on disk.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/SettingsStore.h"
#include "helpers/SettingsGeneration.h"

namespace {

using engine::SettingsStore;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store().setDirectory(dir.path()); }
    // What the next launch of the game would read: the file, not the memory.
    void relaunch() { store().setDirectory(dir.path()); }
    SettingsStore& store() { return *SettingsStore::getInstance(); }
    std::string fileBytes() {
        std::ifstream in(store().filePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    kelo_test::TempDir dir;
};

TEST_F(SettingsStoreTest, FreshInstallReadsTheCallersDefaults) {
    EXPECT_EQ(store().getIntegerForKey("JOYPADTYPE", 1), 1);
    EXPECT_EQ(store().getFloatForKey("StickAY", 70), 70.0f);
    EXPECT_EQ(store().getStringForKey("IDKEY", ""), "");
    EXPECT_EQ(store().getStringForKey("INDEX", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(store().filePath()));
}

TEST_F(SettingsStoreTest, FlushedValuesSurviveARelaunchAndUnflushedOnesDoNot) {
    store().setIntegerForKey("BGM", 1);
    store().setFloatForKey("PadLeftX", 75.5f);
    store().setStringForKey("IDKEY", "k3y");
    ASSERT_TRUE(store().flush());
    store().setIntegerForKey("SFX", 1);  // changed after the flush: lost by a kill
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), 1);
    EXPECT_EQ(store().getFloatForKey("PadLeftX", 0), 75.5f);
    EXPECT_EQ(store().getStringForKey("IDKEY", ""), "k3y");
    EXPECT_EQ(store().getIntegerForKey("SFX", 0), 0);
}

TEST_F(SettingsStoreTest, LatestWriteOfAKeyWinsAndDeletionIsStored) {
    store().setIntegerForKey("STAGE", 3);
    store().setIntegerForKey("STAGE", 4);
    store().setStringForKey("INDEX", "42");
    ASSERT_TRUE(store().flush());
    store().deleteValueForKey("INDEX");
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("STAGE", 0), 4);
    EXPECT_EQ(store().getStringForKey("INDEX", "absent"), "absent");
}

struct TextCase {
    const char* name;
    std::string key;
    std::string value;
};

class SettingsTextRoundTrip : public SettingsStoreTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SettingsTextRoundTrip, KeyAndTextComeBackByteForByte) {
    const TextCase& c = GetParam();
    store().setStringForKey(c.key, c.value);
    store().setIntegerForKey("after", 7);  // a neighbour the odd bytes must not disturb
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getStringForKey(c.key, "<absent>"), c.value);
    EXPECT_EQ(store().getIntegerForKey("after", 0), 7);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, SettingsTextRoundTrip,
    ::testing::Values(
        TextCase{"Plain", "IDKEY", "abc123"},
        TextCase{"Empty", "INDEX", ""},
        TextCase{"EmptyKey", "", "value of nothing"},
        TextCase{"SpacesEverywhere", " key with  spaces ", "  two  spaces  "},
        TextCase{"LineBreaks", "multi\nline", "one\ntwo\r\nthree\n"},
        TextCase{"PercentAndLookalikes", "100%", "%41%%zz%"},
        TextCase{"FileWordsInside", "end 1", "i x 5\nend 0\n"},
        TextCase{"ZeroBytes", std::string("nul\0key", 7), std::string("\0\0a\0", 4)},
        TextCase{"EveryByte", "all", [] {
                     std::string s;
                     for (int b = 0; b < 256; ++b) s += char(b);
                     return s;
                 }()},
        TextCase{"Korean", "닉네임", "켈로켈로"},
        TextCase{"Long", "long", std::string(100000, 'x')}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, NumbersKeepTheirValueAcrossARelaunch) {
    const float floats[] = {0.0f, -120.0f, 1205.0f, 0.1f, 3.14159274f, 1e-30f, -0.0f, 3.4e38f};
    const int ints[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    for (size_t i = 0; i < std::size(floats); ++i) store().setFloatForKey("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(ints); ++i) store().setIntegerForKey("i" + std::to_string(i), ints[i]);
    ASSERT_TRUE(store().flush());
    relaunch();
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(store().getFloatForKey("f" + std::to_string(i), 99), floats[i]) << i;
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(store().getIntegerForKey("i" + std::to_string(i), 99), ints[i]) << i;
}

TEST_F(SettingsStoreTest, AValueReadAsAnotherKindConverts) {
    store().setIntegerForKey("int", 5);
    store().setFloatForKey("float", -2.75f);
    store().setStringForKey("digits", "12");
    store().setStringForKey("fraction", "7.5");
    store().setStringForKey("words", "abc");
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getFloatForKey("int", 0), 5.0f);
    EXPECT_EQ(store().getStringForKey("int"), "5");
    EXPECT_EQ(store().getIntegerForKey("float", 0), -2);  // toward zero
    EXPECT_EQ(store().getStringForKey("float"), "-2.75");
    EXPECT_EQ(store().getIntegerForKey("digits", 0), 12);
    EXPECT_EQ(store().getIntegerForKey("fraction", 0), 7);
    EXPECT_EQ(store().getFloatForKey("fraction", 0), 7.5f);
    EXPECT_EQ(store().getIntegerForKey("words", -9), -9);
    EXPECT_EQ(store().getFloatForKey("words", -9), -9.0f);
}

TEST_F(SettingsStoreTest, TheFileIsPrivateToThePlayer) {
    store().setStringForKey("IDKEY", "secret-ish");
    ASSERT_TRUE(store().flush());
    struct stat st {};
    ASSERT_EQ(stat(store().filePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, FlushLeavesNoTemporaryFilesBehind) {
    for (int i = 0; i < 5; ++i) {
        store().setIntegerForKey("n", i);
        ASSERT_TRUE(store().flush());
    }
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename(), SettingsStore::kFileName);
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, OldTemporariesOfKilledFlushesAreClearedAtTheNextLaunch) {
    const std::string old = dir.write(std::string(SettingsStore::kFileName) + ".Ab3dE9", "half a write");
    const std::string young = dir.write(std::string(SettingsStore::kFileName) + ".Zz0000", "a write under way");
    const std::string other = dir.write(std::string(SettingsStore::kFileName) + ".backup", "not ours");
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    relaunch();
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(young)) << "another game may be flushing it right now";
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(SettingsStoreTest, AFolderThatDoesNotExistYetIsMade) {
    const std::string nested = dir.file("a/b/c");
    store().setDirectory(nested);
    store().setIntegerForKey("HELP", 1);
    ASSERT_TRUE(store().flush());
    store().setDirectory(nested);
    EXPECT_EQ(store().getIntegerForKey("HELP", 0), 1);
}

TEST_F(SettingsStoreTest, AFlushWhereNothingCanBeWrittenReportsFailureAndKeepsTheValues) {
    // A file where the store wants its folder: nothing can be written under it.
    const std::string blocked = dir.write("blocked", "not a folder");
    store().setDirectory(blocked);
    store().setIntegerForKey("STAGE", 9);
    EXPECT_FALSE(store().flush());
    EXPECT_EQ(store().getIntegerForKey("STAGE", 0), 9);
    EXPECT_EQ(std::filesystem::file_size(blocked), 12u);
}

TEST_F(SettingsStoreTest, EveryCutShortCopyOfAFileReadsAsEmpty) {
    store().setIntegerForKey("BGM", 1);
    store().setFloatForKey("PadAX", 1055);
    store().setStringForKey("IDKEY", "key value");
    ASSERT_TRUE(store().flush());
    const std::string whole = fileBytes();
    ASSERT_GT(whole.size(), 20u);
    for (size_t n = 0; n < whole.size(); ++n) {
        dir.write(SettingsStore::kFileName, whole.substr(0, n));
        relaunch();
        EXPECT_EQ(store().getIntegerForKey("BGM", 0), 0) << "cut at " << n;
        EXPECT_EQ(store().getStringForKey("IDKEY", "-"), "-") << "cut at " << n;
    }
    dir.write(SettingsStore::kFileName, whole);
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), 1);
}

struct BrokenCase {
    const char* name;
    std::string bytes;
};

class SettingsBrokenFile : public SettingsStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(SettingsBrokenFile, ReadsAsEmptyAndTheNextFlushRepairsIt) {
    dir.write(SettingsStore::kFileName, GetParam().bytes);
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), 0);
    EXPECT_EQ(store().getStringForKey("IDKEY", "-"), "-");
    store().setIntegerForKey("SFX", 1);
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("SFX", 0), 1);
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsBrokenFile,
    ::testing::Values(BrokenCase{"Empty", ""}, BrokenCase{"Garbage", "\x89PNG\r\n\x1a\n garbage"},
                      BrokenCase{"NoHeader", "i BGM 1\nend 1\n"},
                      BrokenCase{"CountTooHigh", "kelo-settings 1\ni BGM 1\nend 2\n"},
                      BrokenCase{"BadNumber", "kelo-settings 1\ni BGM one\nend 1\n"},
                      BrokenCase{"BadEscape", "kelo-settings 1\ns IDKEY %G1\nend 1\n"},
                      BrokenCase{"UnknownKind", "kelo-settings 1\nx BGM 1\nend 1\n"},
                      BrokenCase{"BytesAfterEnd", "kelo-settings 1\ni BGM 1\nend 1\ni SFX 1\n"},
                      BrokenCase{"OtherVersion", "kelo-settings 2\ni BGM 1\nend 1\n"}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

// Starts the flushing child in `folder` and returns its pid once its first flush is done.
pid_t startFlusher(const std::string& folder) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        execl(SETTINGS_FLUSHER, SETTINGS_FLUSHER, folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char ready = 0;
    const bool ok = pid > 0 && poll(&p, 1, 30000) == 1 && read(fds[0], &ready, 1) == 1 && ready == 'r';
    close(fds[0]);
    if (!ok && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST_F(SettingsStoreTest, AKillAtAnyMomentLeavesTheOldOrTheNewGenerationWhole) {
    constexpr int kTrials = 300;
    const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    SCOPED_TRACE("kill-moment seed " + std::to_string(seed));

    int last = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const pid_t child = startFlusher(dir.path());
        ASSERT_GT(child, 0) << "could not start " << SETTINGS_FLUSHER;
        usleep(useconds_t(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the flusher ended by itself, status " << status;

        relaunch();
        const int generation = kelo_test::wholeGeneration(store());
        ASSERT_GE(generation, 0) << "trial " << trial << ": the file is broken or mixed";
        // The child had finished at least one flush before the kill, and generations never go back.
        ASSERT_GT(generation, last) << "trial " << trial;
        last = generation;
    }
    std::cout << "[ kill trials ] " << kTrials << " kills, last generation " << last << ", seed " << seed
              << "\n";
}

}  // namespace
