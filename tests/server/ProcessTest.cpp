// kelo-web as the play script runs it: a fresh settings file, serving, stopping on a signal, data kept.
#include "ChildProcess.h"
#include "WebServiceHarness.h"

#include "engine/ConfigFile.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace webtest {
namespace {

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelo-web-process-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Starts kelo-web on a free port with the test's folder; returns the port or 0.
    int start(std::unique_ptr<Child>& child) {
        child = std::make_unique<Child>(KELO_WEB_PROGRAM, std::vector<std::string>{"--port", "0", "--db", dir_ + "/web.sqlite3"}, dir_);
        return webtest::waitForWebPort(*child);
    }

    // A registration signed with the texts of the settings file the program wrote.
    Reply registerWithConfig(int port, const std::string& nick) {
        engine::ConfigFile config = engine::ConfigFile::load(dir_ + "/kelo.conf");
        std::string sig = md5(config.get("sig.newuser.prefix") + nick + config.get("sig.newuser.suffix"));
        return GameClient(port).get("/app/kelo/newuser.php?nick=" + nick + "&key=" + sig);
    }

    std::string dir_;
};

TEST_F(ProcessTest, WritesAFreshSettingsFileOnceAndKeepsItAfterwards) {
    Child first(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_);
    EXPECT_EQ(first.waitForExit(), 0) << first.errors();
    std::string path = dir_ + "/kelo.conf";
    engine::ConfigFile written = engine::ConfigFile::load(path);
    ASSERT_TRUE(written.fileFound());
    std::string prefix = written.get("sig.useregg.prefix");
    EXPECT_FALSE(prefix.empty());

    Child second(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_);
    EXPECT_EQ(second.waitForExit(), 0) << second.errors();
    EXPECT_EQ(engine::ConfigFile::load(path).get("sig.useregg.prefix"), prefix) << "an existing file is kept";
}

TEST_F(ProcessTest, RefusesToStartWithoutTheSignatureTexts) {
    std::ofstream(dir_ + "/kelo.conf") << "web.port = 0\ngame.host = 127.0.0.1\n";
    Child child(KELO_WEB_PROGRAM, {"--db", dir_ + "/web.sqlite3"}, dir_);
    EXPECT_EQ(child.waitForExit(), 1);
    EXPECT_NE(child.errors().find("missing setting sig.newuser.prefix"), std::string::npos) << child.errors();
}

TEST_F(ProcessTest, ServesUntilSigtermThenKeepsTheAccountsForTheNextStart) {
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_).waitForExit(), 0);
    std::unique_ptr<Child> child;
    int port = start(child);
    ASSERT_GT(port, 0) << child->errors();
    Reply made = registerWithConfig(port, "keeper");
    ASSERT_EQ(made.code, 5);
    EXPECT_EQ(made.at(kPortA), engine::ConfigFile::load(dir_ + "/kelo.conf").get("game.port_a"))
        << "the game servers come from the settings file";

    ASSERT_EQ(kill(child->pid(), SIGTERM), 0);
    EXPECT_EQ(child->waitForExit(), 0) << child->errors();
    EXPECT_NE(child->errors().find("stopped"), std::string::npos) << child->errors();
    EXPECT_EQ(child->errors().find(made.at(kKey)), std::string::npos) << "the key is never logged";

    int again = start(child);
    ASSERT_GT(again, 0) << child->errors();
    Reply info = GameClient(again).userInfo({made.at(kIndex), made.at(kKey)});
    EXPECT_EQ(info.code, 5);
    EXPECT_EQ(info.at(kNickname), "keeper");
    EXPECT_EQ(registerWithConfig(again, "keeper").code, 4);

    ASSERT_EQ(kill(child->pid(), SIGINT), 0);
    EXPECT_EQ(child->waitForExit(), 0) << child->errors();
}

TEST_F(ProcessTest, LogsAMalformedSettingsLineByItsNumberOnly) {
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_).waitForExit(), 0);
    std::string path = dir_ + "/kelo.conf";
    std::ifstream written(path);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    int badLine = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::ofstream(path, std::ios::app) << "secret-text-without-an-equals-sign\n";
    std::unique_ptr<Child> child;
    ASSERT_GT(start(child), 0) << child->errors();
    ASSERT_EQ(kill(child->pid(), SIGTERM), 0);
    EXPECT_EQ(child->waitForExit(), 0);
    EXPECT_NE(child->errors().find("kelo.conf line " + std::to_string(badLine) + " is malformed"), std::string::npos) << child->errors();
    EXPECT_EQ(child->errors().find("secret-text"), std::string::npos) << child->errors();
}

TEST_F(ProcessTest, CreatesTheDatabaseReadableByItsOwnerOnly) {
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_).waitForExit(), 0);
    std::unique_ptr<Child> child;
    ASSERT_GT(start(child), 0) << child->errors();
    struct stat info {};
    ASSERT_EQ(stat((dir_ + "/web.sqlite3").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(kill(child->pid(), SIGTERM), 0);
    EXPECT_EQ(child->waitForExit(), 0);
}

// A folder where a file belongs is reported and refused or passed over, never a crash.
TEST_F(ProcessTest, AFolderInPlaceOfTheDatabaseOrTheSettingsFileIsNoCrash) {
    std::filesystem::create_directory(dir_ + "/kelo.conf");
    Child noSettings(KELO_WEB_PROGRAM, {"--port", "0", "--db", dir_ + "/web.sqlite3"}, dir_);
    EXPECT_EQ(noSettings.waitForExit(), 1);
    EXPECT_NE(noSettings.errors().find("kelo.conf is not a regular file"), std::string::npos) << noSettings.errors();
    EXPECT_NE(noSettings.errors().find("missing setting sig.newuser.prefix"), std::string::npos);

    std::filesystem::remove(dir_ + "/kelo.conf");
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_).waitForExit(), 0);
    std::filesystem::create_directory(dir_ + "/web.sqlite3");
    Child noDatabase(KELO_WEB_PROGRAM, {"--port", "0", "--db", dir_ + "/web.sqlite3"}, dir_);
    EXPECT_EQ(noDatabase.waitForExit(), 1);
    EXPECT_NE(noDatabase.errors().find("cannot start"), std::string::npos) << noDatabase.errors();
}

}  // namespace
}  // namespace webtest
