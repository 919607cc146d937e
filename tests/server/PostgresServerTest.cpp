// The tests' own PostgreSQL: it starts as the user the tests may run as, hands out fresh databases,
// and a restart keeps what was committed while breaking the connections made before it.
#include "PostgresServer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Connection connect(const std::string& url) { return Connection(PQconnectdb(url.c_str()), &PQfinish); }

std::string value(PGconn* conn, const char* sql) {
    PGresult* r = PQexec(conn, sql);
    std::string out = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 ? PQgetvalue(r, 0, 0) : "<failed>";
    PQclear(r);
    return out;
}

TEST(PostgresServerTest, ARestartKeepsCommittedRowsAndBreaksOlderConnections) {
    if (kelo_test::PostgresServer::skipRequested()) GTEST_SKIP() << kelo_test::PostgresServer::skipMessage();
    auto& server = kelo_test::PostgresServer::shared();
    ASSERT_TRUE(server.running()) << server.error();
    std::string url = server.createDatabase();
    ASSERT_FALSE(url.empty()) << server.error();
    Connection before = connect(url);
    ASSERT_EQ(PQstatus(before.get()), CONNECTION_OK) << PQerrorMessage(before.get());
    PQclear(PQexec(before.get(), "CREATE TABLE kept (n INTEGER); INSERT INTO kept VALUES (7)"));
    EXPECT_EQ(value(before.get(), "SELECT current_user"), "kelo");

    ASSERT_TRUE(server.restart()) << server.error();
    EXPECT_EQ(value(before.get(), "SELECT n FROM kept"), "<failed>") << "the old connection is gone";
    Connection after = connect(url);
    ASSERT_EQ(PQstatus(after.get()), CONNECTION_OK) << PQerrorMessage(after.get());
    EXPECT_EQ(value(after.get(), "SELECT n FROM kept"), "7");

    std::string wrongPassword = url;
    wrongPassword.replace(wrongPassword.find(':', 13) + 1, 4, "xxxx");
    EXPECT_NE(PQstatus(connect(wrongPassword).get()), CONNECTION_OK) << "the port asks for the password";
}

}  // namespace
