// [Sdl][Program] The kelo program as a player or a script runs it: headless pictures of the intro
// and its fade, timed and final screenshots, the fit and window size, the language line, and clear
// refusals of bad options and of a missing display.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "SdlTestSupport.h"
#include "engine_sdl/SdlImageIO.h"

#ifdef KELO_PROGRAM

namespace fs = std::filesystem;
using sdltest::Rgb;

namespace {

// Runs the built program as a child process and judges it by its exit code, its two output streams
// and the pictures it writes. Each test gets a fresh folder, which holds the program's config
// folder, the captured output and the screenshots. A test passes an option string to run, checks
// the returned Outcome, then decodes or compares the files left in the folder. The folder is
// deleted in TearDown, so files must be read before the test ends.
struct Outcome {
    // Stays -1 unless the shell exited normally, so it can't be mistaken for one of the program's
    // own codes, which the tests expect to be 0, 1 or 2.
    int exitCode = -1;
    std::string out, err;
};

class KeloProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in separate processes
        // out of each other's files. Removing the folder first clears what an interrupted run with
        // the same id may have left.
        dir_ = fs::temp_directory_path() /
               ("kelo-program-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs kelo with `args` (and `env` assignments before it), bounded in time.
    Outcome run(const std::string& args, const std::string& env = "") {
        const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
        // The order matters: env lets a later assignment replace an earlier one, so a caller can
        // override LC_ALL=C or the config folder through `env`. The shell splits `args` into
        // separate options. A run that exceeds 120 seconds is ended by timeout, which then reports
        // 124, a code that no test expects.
        const std::string cmd = "env KELO_CONFIG_DIR=" + (dir_ / "config").string() + " LC_ALL=C " + env +
                                " timeout 120 " + KELO_PROGRAM + " " + args + " >" + out + " 2>" + err;
        const int status = std::system(cmd.c_str());
        Outcome o;
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        o.out = slurp(out);
        o.err = slurp(err);
        return o;
    }

    // Binary mode keeps the bytes of a PNG as they are. A file that can't be opened gives an empty
    // string, so a caller that compares contents has to rule out empty ones first.
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Uses EXPECT because ASSERT only works in functions that return void. After a failed decode
    // the test carries on with whatever the decoder left in the image.
    engine::Image picture(const fs::path& p) {
        engine::SdlImageDecoder decoder;
        engine::Image img;
        EXPECT_TRUE(decoder.decode(slurp(p), img)) << p;
        return img;
    }

    fs::path dir_;
};

TEST_F(KeloProgram, HeadlessRunWritesPicturesOfTheWhiteIntroAndItsFade) {
    // The trailing slash makes the path a folder for numbered frames. With --every 30, the 120
    // frames give pictures 30, 60, 90 and 120, and none for frame 29.
    const Outcome o = run("--headless --frames 120 --every 30 --screenshot " + (dir_ / "shots").string() + "/");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    for (const char* name : {"frame-000030.png", "frame-000060.png", "frame-000090.png", "frame-000120.png"})
        EXPECT_TRUE(fs::exists(dir_ / "shots" / name)) << name;
    EXPECT_FALSE(fs::exists(dir_ / "shots" / "frame-000029.png"));
    const engine::Image intro = picture(dir_ / "shots" / "frame-000030.png");
    ASSERT_EQ(intro.width, 1280);
    ASSERT_EQ(intro.height, 800);
    EXPECT_TRUE(sdltest::near(sdltest::pixel(intro, 10, 10), {255, 255, 255}));
    EXPECT_TRUE(sdltest::near(sdltest::pixel(intro, 1270, 790), {255, 255, 255}));
    // The sheets arrive in the first frame; a second later the fade to the title begins, and half a
    // second into it the veil is nearly black.
    const engine::Image fading = picture(dir_ / "shots" / "frame-000090.png");
    EXPECT_LT(sdltest::pixel(fading, 10, 10).r, 128);
    EXPECT_NE(o.out.find("current language is English"), std::string::npos) << o.out;
}

TEST_F(KeloProgram, TimedAndFinalScreenshotsAreWritten) {
    const fs::path early = dir_ / "early.png", last = dir_ / "last.png";
    // At 60 frames a second, 0.1 s is frame 6, well inside the 20 frames of the run. Without a
    // trailing slash, --screenshot names a single file.
    const Outcome o = run("--headless --frames 20 --screenshot-at 0.1:" + early.string() + " --screenshot " + last.string());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_TRUE(fs::exists(early));
    EXPECT_TRUE(fs::exists(last));
    EXPECT_NE(o.out.find("screenshot: " + early.string()), std::string::npos);
    EXPECT_TRUE(sdltest::near(sdltest::pixel(picture(last), 640, 5), {255, 255, 255}));
}

TEST_F(KeloProgram, ShowAllInAWideWindowHasBordersAndExactFitHasNone) {
    const fs::path framed = dir_ / "framed.png", stretched = dir_ / "stretched.png";
    ASSERT_EQ(run("--headless --frames 2 --window 1000x800 --show-all --screenshot " + framed.string()).exitCode, 0);
    ASSERT_EQ(run("--headless --frames 2 --window 1000x800 --exact-fit --screenshot " + stretched.string()).exitCode, 0);
    const engine::Image a = picture(framed), b = picture(stretched);
    ASSERT_EQ(a.width, 1000);
    ASSERT_EQ(a.height, 800);
    // 1000 / 1280 scales the design by 0.78125, so its 800 rows become 625 and (800 - 625) / 2 =
    // 87.5 are left above and below. Row 40 lies in that border and row 100 in the picture; under
    // --exact-fit row 40 is picture too.
    EXPECT_TRUE(sdltest::near(sdltest::pixel(a, 10, 40), {0, 0, 0}));  // 87.5 rows of border
    EXPECT_TRUE(sdltest::near(sdltest::pixel(a, 10, 100), {255, 255, 255}));
    EXPECT_TRUE(sdltest::near(sdltest::pixel(b, 10, 40), {255, 255, 255}));
}

TEST_F(KeloProgram, LanguageOptionOverridesTheLocale) {
    const Outcome ko = run("--headless --frames 1 --lang ko");
    EXPECT_EQ(ko.exitCode, 0);
    EXPECT_NE(ko.out.find("current language is Korean"), std::string::npos) << ko.out;
    // The empty LC_ALL replaces the LC_ALL=C that run sets. Without it the C locale would win over
    // LANG and the answer would be English.
    const Outcome ja = run("--headless --frames 1", "LANG=ja_JP.UTF-8 LC_ALL=");
    EXPECT_NE(ja.out.find("current language is Japanese"), std::string::npos) << ja.out;
}

TEST_F(KeloProgram, BadOptionsAreRefusedWithTheReason) {
    struct Case {
        const char* args;
        const char* says;
    };
    // Each case must exit with 2, name its reason and print the usage text. In the last one both
    // options are well formed but clash: 1.5 s is frame 90, which a run of 60 frames never
    // reaches.
    for (Case c : {Case{"--frobnicate", "unknown option '--frobnicate'"}, Case{"--frames ten", "--frames"},
                   Case{"--frames", "needs a value"}, Case{"--lang fr", "--lang wants en, ko or ja"},
                   Case{"--window 1280", "--window"}, Case{"--screenshot-at soon:x.png", "--screenshot-at"},
                   Case{"--every 0", "--every"}, Case{"--gallery nope", "--gallery wants one of: ok"},
                   Case{"--seed soon", "--seed wants a whole number"}, Case{"extra", "unknown option 'extra'"},
                   Case{"--frames 60 --screenshot-at 1.5:x.png", "after the last of --frames 60"}}) {
        const Outcome o = run(c.args);
        EXPECT_EQ(o.exitCode, 2) << c.args;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.args << ": " << o.err;
        EXPECT_NE(o.err.find("usage: kelo"), std::string::npos) << c.args;
    }
}

TEST_F(KeloProgram, TwoHeadlessRunsOfTwentySecondsOfTheTitleGiveTheSamePicture) {
    // The parade draws its colours from the seed; a pass re-seeding from it is covered in TitleParade.
    auto shot = [&](const std::string& name, const std::string& seed = "") {
        const fs::path file = dir_ / name;
        const Outcome o = run("--headless --frames 1200 " + seed + " --screenshot " + file.string());
        EXPECT_EQ(o.exitCode, 0) << o.err;
        return slurp(file);
    };
    const std::string first = shot("first.png"), second = shot("second.png");
    // Two missing files would both read as empty and compare equal, so this has to come before the
    // comparison.
    ASSERT_FALSE(first.empty());
    // Comparing inside EXPECT_TRUE keeps the binary contents of the pictures out of a failure
    // message, which EXPECT_EQ would print.
    EXPECT_TRUE(first == second) << "two headless runs of the title differ";
    // Runs a moment apart would share a clock seed too: another seed must show, or the clock decides.
    EXPECT_FALSE(shot("seeded.png", "--seed 77") == first) << "--seed changed nothing";
}

TEST_F(KeloProgram, ResourcesThatAreNotThereStopTheRunWithOneLine) {
    fs::create_directories(dir_ / "empty");
    for (const std::string& folder : {(dir_ / "nowhere").string(), (dir_ / "empty").string()}) {
        const Outcome o = run("--headless --frames 30", "KELO_RESOURCES=" + folder);
        EXPECT_EQ(o.exitCode, 1) << folder;
        // Position 0 means the message is the very start of the error output; together with the
        // single newline below, nothing else may be printed there. The code is 1, unlike the 2 for
        // bad options.
        EXPECT_EQ(o.err.find("kelo: no game resources in " + folder), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_EQ(o.out.find("current language"), std::string::npos) << "the game must not have started";
    }
}

// Both names are taken by folders, each with a subfolder in it. The check for "inside" at the end
// would notice a run that had deleted or replaced either folder to make room for its file.
TEST_F(KeloProgram, FoldersWhereItsFilesShouldBeCrashNothingAndAreLogged) {
    // Past the intro and the title's first request, which reads kelo.conf again.
    for (const char* name : {"settings.txt", "kelo.conf"}) fs::create_directories(dir_ / "config" / name / "inside");
    const Outcome o = run("--headless --frames 300");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.err.find("settings.txt is a folder, not a file"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("kelo.conf (it is a folder)"), std::string::npos) << o.err;
    EXPECT_NE(o.out.find("current language is English"), std::string::npos) << o.out;
    for (const char* name : {"settings.txt", "kelo.conf"})
        EXPECT_TRUE(fs::is_directory(dir_ / "config" / name / "inside")) << name << " was touched";
}

TEST_F(KeloProgram, GalleryShowsItsBoxInsteadOfTheIntro) {
    const fs::path shot = dir_ / "ok.png";
    const Outcome o = run("--headless --gallery ok --frames 30 --screenshot " + shot.string());
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const engine::Image box = picture(shot);
    // The light panel of the box in the middle, over the dimmed screen (the intro would be all white).
    const auto centre = sdltest::pixel(box, 640, 300);
    // The sums run from 0 to 765: above 600 means an average channel over 200, a light panel, and
    // below 300 an average under 100, which an undimmed white screen would miss by far.
    EXPECT_GT(int(centre.r) + centre.g + centre.b, 600);
    const auto corner = sdltest::pixel(box, 10, 10);
    EXPECT_LT(int(corner.r) + corner.g + corner.b, 300);
}

TEST_F(KeloProgram, HelpExplainsTheOptions) {
    const Outcome o = run("--help");
    EXPECT_EQ(o.exitCode, 0);
    for (const char* option : {"--headless", "--frames N ", "--screenshot PATH", "--screenshot-at S:PATH", "--lang",
                               "--window WxH", "--exact-fit", "--show-all", "--seed N", "--help"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
    // Continued help lines line up under the first.
    EXPECT_NE(o.out.find("\n                          may be given several times\n"), std::string::npos) << o.out;
    // The short form must print exactly the same text as --help.
    EXPECT_EQ(run("-h").out, o.out);
}

TEST_F(KeloProgram, WithoutADisplayAWindowRunSaysSoAndFails) {
    // SDL left to choose falls back to drawing nowhere; SDL told to use X11 finds no server.
    for (const char* driver : {"", "x11"}) {
        // Emptying DISPLAY and WAYLAND_DISPLAY hides a desktop the tests may be running on, so the
        // outcome is the same there as on a machine without one. The message must also point the
        // user to --headless.
        const Outcome o = run("--frames 1", std::string("DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=") + driver);
        EXPECT_EQ(o.exitCode, 1) << driver;
        EXPECT_NE(o.err.find("kelo: "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find("--headless"), std::string::npos) << o.err;
        EXPECT_EQ(o.out.find("current language"), std::string::npos) << "the game must not have started";
    }
}

}  // namespace

#endif
