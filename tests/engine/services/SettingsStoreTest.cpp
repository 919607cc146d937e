// The settings store: values survive a restart only through flush, any key or text round-trips,
// a damaged file gives its good lines and is kept aside, a folder in the file's place breaks
// nothing, and a kill at any moment leaves one whole generation on disk and no lasting temporary.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/SettingsStore.h"
#include "helpers/SettingsGeneration.h"

namespace {

using engine::SettingsStore;

// The store is a singleton, so each test points it at a folder of its own. Setting the directory
// also loads the file found there and drops what was in memory, which is why SetUp and relaunch
// make the same call. A test that wants to see what reached the disk has to flush, relaunch and
// then read.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store().setDirectory(dir.path()); }
    // What the next launch of the game would read: the file, not the memory.
    void relaunch() { store().setDirectory(dir.path()); }
    SettingsStore& store() { return *SettingsStore::getInstance(); }
    // Reads the file past the store, in binary, so the bytes are those on disk.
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
    // Reading a default does not store it: after four reads there is still no file.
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
    // The first flush has already put INDEX in the file, so the deletion must reach the disk as
    // well, or the relaunch would bring 42 back.
    store().deleteValueForKey("INDEX");
    ASSERT_TRUE(store().flush());
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("STAGE", 0), 4);
    EXPECT_EQ(store().getStringForKey("INDEX", "absent"), "absent");
}

// One key and text to take through the file; the name serves as the test's name.
struct TextCase {
    const char* name;
    std::string key;
    std::string value;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class SettingsTextRoundTrip : public SettingsStoreTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(SettingsTextRoundTrip, KeyAndTextComeBackByteForByte) {
    const TextCase& c = GetParam();
    store().setStringForKey(c.key, c.value);
    store().setIntegerForKey("after", 7);  // a neighbour the odd bytes must not disturb
    ASSERT_TRUE(store().flush());
    relaunch();
    // The fallback differs from every value in the list, so a stored empty text is told apart from
    // a key that was lost.
    EXPECT_EQ(store().getStringForKey(c.key, "<absent>"), c.value);
    EXPECT_EQ(store().getIntegerForKey("after", 0), 7);
}

// The cases go for the file's own syntax: spaces part the fields, line breaks end the lines, and a
// percent sign starts an escape. The text "%41%%zz%" must not come back with an A for %41, and "i
// x 5\nend 0\n" must not be taken for lines of the file. Texts with zero bytes give their length,
// 7 and 4, so they are not cut short.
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
                     // All 256 byte values in one text, so no byte is left without a way through
                     // the file.
                     std::string s;
                     for (int b = 0; b < 256; ++b) s += char(b);
                     return s;
                 }()},
        TextCase{"Korean", "닉네임", "켈로켈로"},
        TextCase{"Long", "long", std::string(100000, 'x')}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST_F(SettingsStoreTest, NumbersKeepTheirValueAcrossARelaunch) {
    // The list mixes whole numbers, fractions with no exact binary form, and sizes near both ends
    // of the float range. Each must come back equal, so the text in the file needs enough digits
    // to name one float.
    const float floats[] = {0.0f, -120.0f, 1205.0f, 0.1f, 3.14159274f, 1e-30f, -0.0f, 3.4e38f};
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied.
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

// The kind in the file need not be the kind asked for. Numbers turn into text and back, and a
// fraction is cut toward zero, so 7.5 gives 7. Text that holds no number gives the caller's
// default, -9 here, and not 0.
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
    // The mask keeps the permission bits alone: the owner may read and write, and nobody else may
    // do either.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SettingsStoreTest, FlushLeavesNoTemporaryFilesBehind) {
    for (int i = 0; i < 5; ++i) {
        store().setIntegerForKey("n", i);
        ASSERT_TRUE(store().flush());
    }
    // Counting the files as well as checking their names catches an empty folder, which the loop
    // alone would let pass.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename(), SettingsStore::kFileName);
        ++files;
    }
    EXPECT_EQ(files, 1);
}

// The name of the temporary the process `pid` flushes through.
std::string temporaryOf(pid_t pid) { return std::string(SettingsStore::kFileName) + "." + std::to_string(pid) + ".tmp"; }

// The id of a process that has ended.
pid_t endedProcess() {
    const pid_t pid = fork();
    // The child leaves through _exit, so it does not run the test program's exit handlers or write
    // out its copied output buffers a second time.
    if (pid == 0) _exit(0);
    // Waiting also clears the ended child from the process table; until then its id would still
    // count as in use.
    waitpid(pid, nullptr, 0);
    return pid;
}

TEST_F(SettingsStoreTest, AtStartTheTemporariesOfEndedWritersGoAndThoseOfRunningOnesStay) {
    const std::string ended = dir.write(temporaryOf(endedProcess()), "half a write");
    // The parent of this process stands in for another running game: its id is in use and is not
    // our own.
    const std::string running = dir.write(temporaryOf(getppid()), "another game's write under way");
    // Names that come close but do not match: one has no .tmp at the end, one has letters in the
    // place of the process id, and one is a damaged copy that must be kept.
    const std::string others[] = {dir.write(std::string(SettingsStore::kFileName) + ".backup", "not ours"),
                                  dir.write(std::string(SettingsStore::kFileName) + ".12ab.tmp", "not ours"),
                                  dir.write(std::string(SettingsStore::kFileName) + ".damaged-20260101T000000Z", "kept")};
    // The clearing happens when the directory is set. SetUp did that while the folder was still
    // empty, so it has to be done again now.
    relaunch();
    EXPECT_FALSE(std::filesystem::exists(ended));
    EXPECT_TRUE(std::filesystem::exists(running)) << "another game may be flushing it right now";
    for (const std::string& other : others) EXPECT_TRUE(std::filesystem::exists(other)) << other;
}

TEST_F(SettingsStoreTest, AFlushGoesThroughATemporaryNamedAfterThisProcess) {
    // A leftover of this process (an earlier flush that could not clean up) is taken over and renamed.
    dir.write(temporaryOf(getpid()), "left by this process");
    store().setIntegerForKey("HELP", 1);
    ASSERT_TRUE(store().flush());
    // The temporary is gone because it was renamed to the settings file, so the old leftover did
    // not get in the way.
    EXPECT_FALSE(std::filesystem::exists(dir.file(temporaryOf(getpid()))));
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("HELP", 0), 1);
}

TEST_F(SettingsStoreTest, AFolderThatDoesNotExistYetIsMade) {
    // Three levels are missing, so making just the last folder would not be enough.
    const std::string nested = dir.file("a/b/c");
    store().setDirectory(nested);
    store().setIntegerForKey("HELP", 1);
    ASSERT_TRUE(store().flush());
    // Setting the same directory again reloads it, so the value below comes from the file.
    store().setDirectory(nested);
    EXPECT_EQ(store().getIntegerForKey("HELP", 0), 1);
}

TEST_F(SettingsStoreTest, AFlushWhereNothingCanBeWrittenReportsFailureAndKeepsTheValues) {
    // A file where the store wants its folder: nothing can be written under it.
    const std::string blocked = dir.write("blocked", "not a folder");
    store().setDirectory(blocked);
    store().setIntegerForKey("STAGE", 9);
    EXPECT_FALSE(store().flush());
    EXPECT_NE(store().flushError().find(blocked), std::string::npos) << store().flushError();
    // A failed flush keeps the values in memory, so the game can go on and a later flush can try
    // again.
    EXPECT_EQ(store().getIntegerForKey("STAGE", 0), 9);
    // The text "not a folder" is 12 bytes long, so the size shows that the blocking file was not
    // written to.
    EXPECT_EQ(std::filesystem::file_size(blocked), 12u);
}

TEST_F(SettingsStoreTest, AFolderWhereTheFileShouldBeIsLoggedAndNeverWrittenOver) {
    // The inner folder is there to be found again at the end, which shows that the outer one was
    // neither removed nor replaced.
    std::filesystem::create_directories(dir.file(SettingsStore::kFileName) + "/inside");
    // The capture must start before the relaunch, because the line is logged while the directory
    // is being loaded.
    LogCapture log;
    relaunch();
    EXPECT_EQ(log.with("is a folder").size(), 1u) << log.all();
    EXPECT_EQ(store().getIntegerForKey("BGM", 5), 5);
    store().setIntegerForKey("BGM", 1);
    EXPECT_FALSE(store().flush());
    EXPECT_NE(store().flushError().find(store().filePath()), std::string::npos) << store().flushError();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), 1) << "the value stays in memory";
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(std::string(SettingsStore::kFileName) + "/inside")));
}

// The files the store set aside in the folder, with their bytes.
std::vector<std::pair<std::string, std::string>> setAside(const kelo_test::TempDir& dir) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        // A search from the end that may begin no later than position 0 can match at the start
        // alone, so this tests for a prefix.
        if (name.rfind(std::string(SettingsStore::kFileName) + ".damaged-", 0) != 0) continue;
        std::ifstream in(e.path(), std::ios::binary);
        found.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return found;
}

TEST_F(SettingsStoreTest, EveryCutShortCopyKeepsItsWholeLinesAndIsSetAsideUntouched) {
    store().setIntegerForKey("BGM", 1);
    store().setFloatForKey("PadAX", 1055);
    store().setStringForKey("IDKEY", "key value");
    ASSERT_TRUE(store().flush());
    const std::string whole = fileBytes();
    ASSERT_GT(whole.size(), 20u);
    // Every length from 0 up to one byte short of the whole is tried. Even the longest cut has
    // lost the last line break, so each copy counts as damaged and must be set aside.
    for (size_t n = 0; n < whole.size(); ++n) {
        const std::string cut = whole.substr(0, n);
        dir.write(SettingsStore::kFileName, cut);
        relaunch();
        // A value is back exactly when its whole line, line break included, survived the cut.
        auto survived = [&](const std::string& line) {
            // The line break counts as part of the line. If "i BGM 1" began at byte 16, the cut
            // would have to keep at least 16 + 7 + 1 = 24 bytes for the value to return.
            const size_t at = whole.find(line + "\n");
            return at != std::string::npos && at + line.size() + 1 <= n;
        };
        EXPECT_EQ(store().getIntegerForKey("BGM", 0), survived("i BGM 1") ? 1 : 0) << "cut at " << n;
        EXPECT_EQ(store().getFloatForKey("PadAX", 0), survived("f PadAX 1055") ? 1055 : 0) << "cut at " << n;
        // The space inside the text is stored as %20, since a bare space parts the fields of a
        // line.
        EXPECT_EQ(store().getStringForKey("IDKEY", "-"), survived("s IDKEY key%20value") ? "key value" : "-")
            << "cut at " << n;
        const auto aside = setAside(dir);
        ASSERT_EQ(aside.size(), 1u) << "cut at " << n;
        EXPECT_EQ(aside[0].second, cut) << "cut at " << n;
        // Removed so that the next cut again finds exactly one copy, its own.
        std::filesystem::remove(dir.file(aside[0].first));
    }
    // The uncut file goes through the same steps as a control: its values load and nothing is set
    // aside.
    dir.write(SettingsStore::kFileName, whole);
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), 1);
    EXPECT_TRUE(setAside(dir).empty()) << "a whole file stays where it is";
}

// The bytes of one damaged file and the two numbers that must still be read from it.
struct DamagedCase {
    const char* name;
    std::string bytes;
    int bgm, sfx;  // what the good lines give; 0 for absent
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class SettingsDamagedFile : public SettingsStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(SettingsDamagedFile, GivesItsGoodLinesIsKeptAsideAndIsRewrittenWhole) {
    const DamagedCase& c = GetParam();
    dir.write(SettingsStore::kFileName, c.bytes);
    LogCapture log;
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), c.bgm);
    EXPECT_EQ(store().getIntegerForKey("SFX", 0), c.sfx);
    const auto aside = setAside(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].second, c.bytes) << "nothing of the damaged file is lost";
    // One log line must name the copy that was set aside, so a player's lost settings can be
    // traced to it.
    EXPECT_EQ(log.with(aside[0].first).size(), 1u) << log.all();

    // The good lines were written back at once: the next start reads them from a whole file.
    LogCapture quiet;
    // Captured anew, because the first start was expected to log and this one must stay silent.
    relaunch();
    EXPECT_EQ(store().getIntegerForKey("BGM", 0), c.bgm);
    EXPECT_EQ(store().getIntegerForKey("SFX", 0), c.sfx);
    // Still the one copy from the first start: the rewritten file was not taken for damaged again.
    EXPECT_EQ(setAside(dir).size(), 1u);
    EXPECT_TRUE(quiet.lines.empty()) << quiet.all();
}

// Without the expected first line nothing is read. After it each line stands alone, so a bad
// number, escape or kind costs just that line, and a wrong count or a missing end line costs none.
// Good lines after the end line still count. A last line without its line break is dropped,
// because "i SFX 1" might be the start of "i SFX 12".
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsDamagedFile,
    ::testing::Values(DamagedCase{"Empty", "", 0, 0}, DamagedCase{"Garbage", "\x89PNG\r\n\x1a\n garbage", 0, 0},
                      DamagedCase{"NoHeader", "i BGM 1\nend 1\n", 0, 0},
                      DamagedCase{"OtherVersion", "kelo-settings 2\ni BGM 1\nend 1\n", 0, 0},
                      DamagedCase{"CountTooHigh", "kelo-settings 1\ni BGM 1\nend 2\n", 1, 0},
                      DamagedCase{"BadNumber", "kelo-settings 1\ni BGM one\ni SFX 1\nend 2\n", 0, 1},
                      DamagedCase{"BadEscape", "kelo-settings 1\ns IDKEY %G1\ni SFX 1\ni BGM 1\nend 3\n", 1, 1},
                      DamagedCase{"UnknownKind", "kelo-settings 1\nx BGM 1\ni SFX 1\nend 2\n", 0, 1},
                      DamagedCase{"BytesAfterEnd", "kelo-settings 1\ni BGM 1\nend 1\ni SFX 1\n", 1, 1},
                      DamagedCase{"NoEndLine", "kelo-settings 1\ni BGM 1\ni SFX 1\n", 1, 1},
                      DamagedCase{"LastLineCut", "kelo-settings 1\ni BGM 1\ni SFX 1", 1, 0}),
    [](const ::testing::TestParamInfo<DamagedCase>& p) { return std::string(p.param.name); });

// Starts the flushing child in `folder` and returns its pid once its first flush is done.
pid_t startFlusher(const std::string& folder) {
    int fds[2];
    // Both ends close by themselves when the child starts its program. The copy made by dup2 does
    // not carry that flag, so the child's output stays open as its one link to the pipe.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        // The closing null is cast because a bare nullptr or 0 in a variable argument list need
        // not be passed as a char pointer.
        execl(SETTINGS_FLUSHER, SETTINGS_FLUSHER, folder.c_str(), static_cast<char*>(nullptr));
        // Reached when the program could not be started. Ending here keeps the copied test process
        // from going on to run tests of its own.
        _exit(127);
    }
    // While the parent held a writing end, a child that died early would not end the pipe, and the
    // wait below would run to its limit.
    close(fds[1]);
    pollfd p{fds[0], POLLIN, 0};
    char ready = 0;
    // The checks run in order and stop at the first failure: a failed fork, 30 seconds without a
    // sign, a pipe that ended without a byte, or a byte other than r.
    const bool ok = pid > 0 && poll(&p, 1, 30000) == 1 && read(fds[0], &ready, 1) == 1 && ready == 'r';
    close(fds[0]);
    // A child that did not report in time may still be running, so it is killed and waited for,
    // and does not go on writing into the folder.
    if (!ok && pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

TEST_F(SettingsStoreTest, AKillAtAnyMomentLeavesTheOldOrTheNewGenerationWhole) {
    constexpr int kTrials = 300;
    // A given seed repeats the same row of delays; without one the clock picks a new row for each
    // run.
    const char* given = std::getenv("KELO_TEST_SEED");
    const unsigned seed =
        given ? unsigned(std::strtoul(given, nullptr, 10)) : unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    // Up to 3 milliseconds after the first flush, so the kills fall at different points of the
    // flushes that follow.
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    // Adds the seed to any failure message below, so that a failed run can be started again with
    // it.
    SCOPED_TRACE("kill-moment seed " + std::to_string(seed));

    // Starts at 0, so the first trial must already find generation 1 or later.
    int last = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        const pid_t child = startFlusher(dir.path());
        ASSERT_GT(child, 0) << "could not start " << SETTINGS_FLUSHER;
        usleep(useconds_t(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        // The child must be gone for good before the relaunch: its writing has then stopped, and
        // its id no longer counts as a running writer whose temporary has to stay.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Ended by a signal, so the kill struck a flusher still at work; one that had finished or
        // failed by itself would prove nothing about being cut off.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the flusher ended by itself, status " << status;

        relaunch();
        // Negative when the values do not belong to one generation, which is how a half-written
        // file would show.
        const int generation = kelo_test::wholeGeneration(store());
        ASSERT_GE(generation, 0) << "trial " << trial << ": the file is broken or mixed";
        // The child had finished at least one flush before the kill, and generations never go back.
        ASSERT_GT(generation, last) << "trial " << trial;
        // Each new child works in the same folder, so the next trial has to get past this
        // generation, and a file that fell back to an older one is caught.
        last = generation;
    }
    // Each killed flusher left at most its own temporary, and each start cleared the ended ones.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename(), SettingsStore::kFileName) << "left behind";
    // Printed on success too, so the log shows how far the generations came and with which seed.
    std::cout << "[ kill trials ] " << kTrials << " kills, last generation " << last << ", seed " << seed
              << "\n";
}

}  // namespace
