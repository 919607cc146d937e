// libpq connections, statements and results, raising PostgresError on every failure.
#include "Postgres.h"

#include <charconv>
#include <cstdlib>

namespace web {
namespace {

// SQLSTATEs that mean the server went away or refuses connections for now.
bool unreachable(const std::string& sqlstate) {
    // The first test is a prefix match on the whole connection exception class, so 08006 counts as
    // well as 08000. The others are server shutdown, crash shutdown, a server still starting up,
    // and too many connections.
    return sqlstate.rfind("08", 0) == 0 || sqlstate == "57P01" || sqlstate == "57P02" || sqlstate == "57P03" ||
           sqlstate == "53300";
}

}  // namespace

// The order matters: the base class is built first and reads the parameter before it is moved
// away, while connectionLost_ must read the member sqlstate_ because the parameter is empty by
// then. This relies on sqlstate_ being declared before connectionLost_.
PostgresError::PostgresError(const std::string& what, std::string sqlstate, bool connectionLost)
    : StoreError(what, connectionLost || unreachable(sqlstate)),
      sqlstate_(std::move(sqlstate)),
      connectionLost_(connectionLost || unreachable(sqlstate_)) {}

// libpq gives the count as text, and an empty string for statements that have no row count; those
// yield 0.
int PgResult::affected() const {
    const char* n = PQcmdTuples(result_.get());
    return n && *n ? std::atoi(n) : 0;
}

// The length comes from libpq, not from a search for the terminator. SQL NULL comes back as an
// empty string, the same as an empty text value.
std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

// Parsing stops at the first character that is no digit, and text that does not start with a
// number leaves 0, as does SQL NULL.
std::int64_t PgResult::integer(int row, int column) const {
    const char* v = PQgetvalue(result_.get(), row, column);
    std::int64_t out = 0;
    std::from_chars(v, v + PQgetlength(result_.get(), row, column), out);
    return out;
}

double PgResult::real(int row, int column) const { return std::strtod(PQgetvalue(result_.get(), row, column), nullptr); }

// The password the URL carries, to be kept out of libpq's messages; throws when the URL does not
// parse, without libpq's message, which may quote any part of it.
std::string urlPassword(const std::string& url) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
    PQfreemem(error);
    if (!options) throw StoreError("db.url is not a valid PostgreSQL URL", false);
    std::string password;
    // The option array ends with an entry whose keyword is null. The password is copied because
    // PQconninfoFree releases the strings.
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        if (std::string_view(o->keyword) == "password" && o->val) password = o->val;
    }
    PQconninfoFree(options);
    return password;
}

PgConnection::PgConnection(const std::string& url) : conn_(nullptr, &PQfinish) {
    std::string password = urlPassword(url);
    // Our defaults come first so that the URL's own parameters override them.
    const char* keys[] = {"connect_timeout", "client_encoding", "application_name", "dbname", nullptr};
    // The last argument of PQconnectdbParams, 1, makes libpq expand the URL given as dbname into
    // its separate parameters. A later entry wins over an earlier one, so the URL has to stay
    // last.
    const char* values[] = {"5", "UTF8", "kelo", url.c_str(), nullptr};
    conn_.reset(PQconnectdbParams(keys, values, 1));
    // libpq returns a connection object even when connecting failed, and the reason is read from
    // it; a null pointer means that memory ran out.
    if (!conn_ || PQstatus(conn_.get()) != CONNECTION_OK) {
        std::string message = conn_ ? PQerrorMessage(conn_.get()) : "out of memory";
        while (!message.empty() && message.back() == '\n') message.pop_back();
        for (std::size_t at; !password.empty() && (at = message.find(password)) != std::string::npos;) {
            message.replace(at, password.size(), "***");
        }
        throw PostgresError("connect: " + message, "", true);
    }
    // Notices ("relation already exists, skipping") are no failures and stay out of the servers' log.
    PQsetNoticeProcessor(conn_.get(), [](void*, const char*) {}, nullptr);
}

// Takes ownership of the result, which may be null. The SQLSTATE points into the result, so it is
// copied before PQclear. An error without a SQLSTATE did not come from the server and is counted
// as a lost connection.
void PgConnection::fail(PGresult* result, const std::string& doing) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string message = PQerrorMessage(conn_.get());
    while (!message.empty() && message.back() == '\n') message.pop_back();
    std::string sqlstate = state ? state : "";
    PQclear(result);
    throw PostgresError(doing + ": " + message, sqlstate, broken() || sqlstate.empty());
}

void PgConnection::exec(const std::string& sql) {
    PGresult* result = PQexec(conn_.get(), sql.c_str());
    // No result at all is treated like a fatal error. Both success states are accepted because a
    // statement may or may not return rows.
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result, "exec");
    PQclear(result);
}

PgResult PgConnection::query(std::string_view sql, const std::vector<std::string>& values) {
    auto found = prepared_.find(sql);
    if (found == prepared_.end()) {
        // The name comes from the number of statements already kept: the first is s1, the second
        // s2. A failed prepare adds nothing to the map, so its name is free for the next attempt.
        // Names need to be unique only within one connection.
        std::string name = "s" + std::to_string(prepared_.size() + 1);
        // With no parameter types given, the server infers them from the SQL, which is why all
        // values can be sent as text.
        PGresult* result = PQprepare(conn_.get(), name.c_str(), std::string(sql).c_str(), 0, nullptr);
        if (!result || PQresultStatus(result) != PGRES_COMMAND_OK) fail(result, "prepare");
        PQclear(result);
        found = prepared_.emplace(std::string(sql), name).first;
    }
    std::vector<const char*> params;
    // The pointers borrow from the caller's strings, which must stay unchanged until
    // PQexecPrepared returns.
    for (const std::string& v : values) params.push_back(v.c_str());
    PGresult* result = PQexecPrepared(conn_.get(), found->second.c_str(), static_cast<int>(params.size()),
                                      params.data(), nullptr, nullptr, 0);
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail(result, "query");
    return PgResult(result);
}

// Takes the connection returned last, if there is one. The lock covers only the list: connecting
// can take seconds, and holding the mutex then would stall each thread that borrows or returns a
// connection. The pool sets no upper limit and must outlive its leases.
PgPool::Lease PgPool::acquire() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection), true);
        }
    }
    return Lease(*this, std::make_unique<PgConnection>(url_), false);
}

void PgPool::dropIdle() {
    // Declared before the lock so that it is destroyed after it: the connections are closed once
    // the mutex is free again.
    std::vector<std::unique_ptr<PgConnection>> dropped;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(idle_);
}

void PgPool::giveBack(std::unique_ptr<PgConnection> connection) {
    // A broken connection is destroyed here on return, together with its prepared statements, and
    // never reaches the idle list.
    if (!connection || connection->broken()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(connection));
}

}  // namespace web
