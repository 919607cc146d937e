// kelo-web and kelo-game as programs on one PostgreSQL database chosen by KELO_DB_URL: an account
// registered through one is logged in on the other, and the password never reaches their logs.
#include "ChildProcess.h"
#include "GameClient.h"
#include "GameServerHarness.h"
#include "TestDatabase.h"
#include "WebServiceHarness.h"

#include "engine/ConfigFile.h"

#include <signal.h>

namespace storetest {
namespace {

using webtest::Child;

class PostgresProcessTest : public ::testing::Test {
protected:
    PostgresProcessTest() : database_(Backend::Postgres) {}
    void SetUp() override {
        KELO_OPEN_TEST_DATABASE(database_);
        const std::string& url = database_.url();
        std::size_t colon = url.find(':', url.find("://") + 3);
        password_ = url.substr(colon + 1, url.find('@') - colon - 1);
        environment_ = {"KELO_DB_URL=" + url};
    }

    TestDatabase database_;
    kelo_test::TempDir dir_;
    std::string password_;
    std::vector<std::string> environment_;
};

TEST_F(PostgresProcessTest, BothServersShareTheDatabaseAndLogItsUrlWithoutThePassword) {
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_.path()).waitForExit(), 0);
    Child game(KELO_GAME_PROGRAM, {"--port-a", "0", "--port-b", "0"}, dir_.path(), environment_);
    const webtest::GamePorts ports = webtest::waitForGamePorts(game);
    ASSERT_NE(ports.a, 0) << game.readErrors();
    Child web(KELO_WEB_PROGRAM, {"--port", "0"}, dir_.path(), environment_);
    int webPort = webtest::waitForWebPort(web);
    ASSERT_NE(webPort, 0) << web.readErrors();

    engine::ConfigFile config = engine::ConfigFile::load(dir_.file("kelo.conf"));
    std::string sig = md5(config.get("sig.newuser.prefix") + "shared" + config.get("sig.newuser.suffix"));
    webtest::Reply made = webtest::GameClient(webPort).get("/app/kelo/newuser.php?nick=shared&key=" + sig);
    ASSERT_EQ(made.code, 5);
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM accounts WHERE nickname = 'shared'"), 1) << "in PostgreSQL";

    gametest::TcpClient player(ports.a);
    player.send(gametest::message(game::kLogin, {made.at(webtest::kIndex), made.at(webtest::kKey), "2"}));
    auto answer = player.readFields();
    ASSERT_GE(answer.size(), 2u);
    EXPECT_EQ(answer[1], "2") << "the game server finds the account the web service made";

    for (Child* child : {&game, &web}) {
        ASSERT_EQ(kill(child->pid(), SIGTERM), 0);
        EXPECT_EQ(child->waitForExit(), 0) << child->errors();
        EXPECT_NE(child->errors().find("accounts in PostgreSQL at postgresql://kelo:***@127.0.0.1:"), std::string::npos)
            << child->errors();
        EXPECT_EQ(child->errors().find(password_), std::string::npos) << "the password is never logged";
    }
    EXPECT_EQ(database_.number("SELECT COUNT(*) FROM game_servers"), 0) << "the game server left on its stop";
}

TEST_F(PostgresProcessTest, AnUnreachableOrUnknownDatabaseIsRefusedAtStart) {
    ASSERT_EQ(Child(KELO_WEB_PROGRAM, {"--write-default-config"}, dir_.path()).waitForExit(), 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string url;
        const char* says;
    } cases[] = {
        {"a closed port", {"--port", "0"}, "postgresql://kelo:" + password_ + "@127.0.0.1:1/kelo", "cannot start"},
        {"another kind of database", {"--port", "0"}, "mysql://kelo:" + password_ + "@127.0.0.1/kelo",
         "db.url must start with postgresql://"},
        {"a broken escape in the password", {"--port", "0"}, "postgresql://kelo:" + password_ + "%zz@127.0.0.1/kelo",
         "db.url is not a valid PostgreSQL URL"},
        {"an unknown parameter", {"--port", "0"}, "postgresql://kelo:" + password_ + "@127.0.0.1/kelo?colour=red",
         "db.url is not a valid PostgreSQL URL"},
        {"a SQLite file as well", {"--port", "0", "--db", dir_.file("web.sqlite3")}, database_.url(),
         "--db names a SQLite file but db.url is set"},
    };
    for (const Case& c : cases) {
        Child web(KELO_WEB_PROGRAM, c.args, dir_.path(), {"KELO_DB_URL=" + c.url});
        EXPECT_EQ(web.waitForExit(), 1) << c.what;
        EXPECT_NE(web.errors().find(c.says), std::string::npos) << c.what << ": " << web.errors();
        EXPECT_EQ(web.errors().find(password_), std::string::npos) << c.what << ": the password is never logged";
        EXPECT_EQ(web.errors().find('\t'), std::string::npos) << c.what << ": libpq's message on one line";
    }
}

}  // namespace
}  // namespace storetest
