// The accounts in one SQLite file: every change one BEGIN IMMEDIATE transaction, statements
// prepared once per connection.
#include "AccountBackend.h"

#include "Sqlite.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace web {
namespace {

// Keeps accounts, used signatures and online match results in one SQLite file. A caller hands the
// backend a callback; the backend leases a pooled connection, wraps it in a SqliteTransaction and
// lets the callback work through that object. A change also holds the process-wide mutex and an
// immediate transaction, committed only after the callback returns, so its lookups and writes
// succeed or vanish together. A read takes neither. The schema runs at each start, and IF NOT
// EXISTS leaves tables that are already there untouched.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    nickname      TEXT    NOT NULL UNIQUE COLLATE NOCASE,
    key_digest    TEXT    NOT NULL UNIQUE,
    rate          REAL    NOT NULL,
    record1       INTEGER NOT NULL DEFAULT 0,
    record2       INTEGER NOT NULL DEFAULT 0,
    record3       INTEGER NOT NULL DEFAULT 0,
    record4       INTEGER NOT NULL DEFAULT 0,
    record5       INTEGER NOT NULL DEFAULT 0,
    level         INTEGER NOT NULL,
    exp           INTEGER NOT NULL DEFAULT 0,
    coins         INTEGER NOT NULL,
    win_streak    INTEGER NOT NULL DEFAULT 0,
    cloud_level   INTEGER NOT NULL DEFAULT 0,
    bubble_level  INTEGER NOT NULL DEFAULT 0,
    magnet_level  INTEGER NOT NULL DEFAULT 0,
    result_serial INTEGER NOT NULL,
    gift_taken    INTEGER NOT NULL DEFAULT 0,
    created_at    TEXT    NOT NULL DEFAULT CURRENT_TIMESTAMP
);
CREATE TABLE IF NOT EXISTS accepted_signatures (
    account_id    INTEGER NOT NULL REFERENCES accounts(id),
    signature     TEXT    NOT NULL,
    PRIMARY KEY (account_id, signature)
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS online_matches (
    id             INTEGER PRIMARY KEY AUTOINCREMENT,
    maker          INTEGER NOT NULL,
    joiner         INTEGER NOT NULL,
    maker_outcome  TEXT    NOT NULL,
    joiner_outcome TEXT    NOT NULL,
    maker_chain    INTEGER NOT NULL,
    joiner_chain   INTEGER NOT NULL,
    ended_at       TEXT    NOT NULL DEFAULT CURRENT_TIMESTAMP
);
PRAGMA user_version = 2;
)sql";
static_assert(kSchemaVersion == 2, "the SQLite schema above sets user_version 2");

// readColumns() reads these by position, so a column added, removed or moved here must be matched
// there. The trailing space lets callers append their WHERE clause directly.
constexpr const char* kProfileColumns =
    "SELECT id, nickname, rate, record1, record2, record3, record4, record5, level, exp, coins, "
    "win_streak, cloud_level, bubble_level, magnet_level, result_serial, gift_taken, key_digest "
    "FROM accounts ";

// Needs a statement whose step() has just returned true. Columns count from 0, while bound values
// count from 1.
AccountRow readColumns(const Statement& st) {
    AccountRow row;
    Profile& p = row.profile;
    p.id = st.integer(0);
    p.nickname = st.text(1);
    p.rate = st.real(2);
    for (int i = 0; i < 5; ++i) p.records[i] = static_cast<int>(st.integer(3 + i));
    p.level = static_cast<int>(st.integer(8));
    p.exp = static_cast<int>(st.integer(9));
    p.coins = st.integer(10);
    p.winStreak = static_cast<int>(st.integer(11));
    // The item columns are 12 to 14, which holds only while kItemCount is 3; a fourth item would
    // read result_serial at 15 as a level.
    for (int i = 0; i < rules::kItemCount; ++i) p.itemLevels[i] = static_cast<int>(st.integer(12 + i));
    p.resultSerial = st.integer(15);
    row.giftTaken = st.integer(16) != 0;
    row.keyDigest = st.text(17);
    return row;
}

// Inside BEGIN IMMEDIATE the whole file is locked for writing, so plain reads serve as locked ones.
class SqliteTransaction : public AccountTransaction {
public:
    // Only borrows the connection and begins nothing itself: whether the calls below are atomic
    // depends on the WriteTransaction around them.
    explicit SqliteTransaction(Connection& db) : db_(db) {}

    // key_digest is UNIQUE, so one step finds the only possible row.
    std::optional<AccountRow> rowByDigest(const std::string& keyDigest) override {
        Statement st = db_.prepare(std::string(kProfileColumns) + "WHERE key_digest = ?");
        st.bind(1, keyDigest);
        if (!st.step()) return std::nullopt;
        return readColumns(st);
    }

    std::optional<AccountRow> rowById(std::int64_t id) override {
        Statement st = db_.prepare(std::string(kProfileColumns) + "WHERE id = ?");
        st.bind(1, id);
        if (!st.step()) return std::nullopt;
        return readColumns(st);
    }

    // Gives the new id, or nothing when the nickname is taken: with "Bob" stored, "bob" is
    // refused. Inside write() no other writer can take the name between the lookup and the insert.
    // The key digest is not looked up first; a duplicate is left to the UNIQUE constraint.
    std::optional<std::int64_t> insertAccount(std::string_view nickname, const std::string& keyDigest) override {
        // The column's NOCASE collation folds ASCII letters only.
        Statement taken = db_.prepare("SELECT 1 FROM accounts WHERE nickname = ?");
        taken.bind(1, nickname);
        if (taken.step()) return std::nullopt;
        // Columns not named here start from their schema defaults, such as 0 for the records, exp
        // and item levels.
        Statement insert = db_.prepare(
            "INSERT INTO accounts (nickname, key_digest, rate, level, coins, result_serial) VALUES (?, ?, ?, ?, ?, ?)");
        insert.bind(1, nickname)
            .bind(2, keyDigest)
            .bind(3, rules::kStartingRate)
            .bind(4, std::int64_t(rules::kStartingLevel))
            .bind(5, rules::kStartingCoins)
            .bind(6, rules::kFirstSerial);
        insert.step();
        // SQLite keeps this value per connection, so other connections cannot disturb it, but it
        // must be read before this one inserts anything else.
        return db_.lastInsertId();
    }

    // Overwrites every changeable column, so the row should come from a lookup in the same
    // write(); an older copy would undo changes made since. The nickname and key digest are not
    // written, and an unknown id updates nothing.
    void saveAccount(const AccountRow& row) override {
        const Profile& p = row.profile;
        Statement update = db_.prepare(
            "UPDATE accounts SET rate = ?, record1 = ?, record2 = ?, record3 = ?, record4 = ?, record5 = ?, "
            "level = ?, exp = ?, coins = ?, win_streak = ?, cloud_level = ?, bubble_level = ?, magnet_level = ?, "
            "result_serial = ?, gift_taken = ? WHERE id = ?");
        update.bind(1, p.rate);
        // An int converts equally well to bind()'s integer and double overloads, so the call is
        // ambiguous without the cast. The records take positions 2 to 6.
        for (int i = 0; i < 5; ++i) update.bind(2 + i, std::int64_t(p.records[i]));
        update.bind(7, std::int64_t(p.level)).bind(8, std::int64_t(p.exp)).bind(9, p.coins).bind(10, std::int64_t(p.winStreak));
        // Positions 11 to 13, leaving 14 to 16 for the serial, the gift flag and the id in the
        // WHERE clause.
        for (int i = 0; i < rules::kItemCount; ++i) update.bind(11 + i, std::int64_t(p.itemLevels[i]));
        update.bind(14, p.resultSerial).bind(15, std::int64_t(row.giftTaken ? 1 : 0)).bind(16, p.id);
        update.step();
    }

    // True the first time an account presents a signature, false afterwards; another account may
    // still use the same text. The insert belongs to the caller's transaction, so if the change
    // rolls back, the signature counts as unused again.
    bool acceptSignature(std::int64_t account, std::string_view signature) override {
        Statement used = db_.prepare("SELECT 1 FROM accepted_signatures WHERE account_id = ? AND signature = ?");
        used.bind(1, account).bind(2, signature);
        if (used.step()) return false;
        Statement keep = db_.prepare("INSERT INTO accepted_signatures (account_id, signature) VALUES (?, ?)");
        keep.bind(1, account).bind(2, signature);
        keep.step();
        return true;
    }

    void recordOnlineMatch(const OnlineMatchRow& m) override {
        Statement row = db_.prepare(
            "INSERT INTO online_matches (maker, joiner, maker_outcome, joiner_outcome, maker_chain, joiner_chain) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        row.bind(1, m.maker)
            .bind(2, m.joiner)
            .bind(3, std::string_view(m.makerOutcome))
            .bind(4, std::string_view(m.joinerOutcome))
            .bind(5, std::int64_t(m.makerChain))
            .bind(6, std::int64_t(m.joinerChain));
        row.step();
    }

private:
    Connection& db_;
};

// The file holds key digests, so a new one is created readable by its owner only (SQLite would
// make it 0644); an existing file keeps the mode its owner gave it.
void createPrivately(const std::string& path) {
    // O_EXCL makes the call fail on an existing file, leaving it untouched. A failure is not
    // reported here, as the SQLite open that follows deals with the path itself. SQLite accepts
    // the empty file as a new database.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

class SqliteBackend : public AccountBackend {
public:
    SqliteBackend(const std::string& path, int busyTimeoutMs) : path_(path), pool_(path, busyTimeoutMs) {
        // Must come before the first acquire(), which would otherwise let SQLite create the file
        // with its own mode.
        createPrivately(path);
        auto db = pool_.acquire();
        std::lock_guard<std::mutex> writing(writeMutex_);
        WriteTransaction tx(*db);
        db->exec(kSchema);
        tx.commit();
    }

    // If `change` throws, commit() is skipped and the transaction's destructor rolls back. Locals
    // end in reverse order, so the rollback is over before the mutex is freed, and the connection
    // goes back to the pool last. `change` must not call write() again: the mutex is not recursive
    // and the thread would wait for itself.
    void write(const std::function<void(AccountTransaction&)>& change) override {
        auto db = pool_.acquire();
        std::lock_guard<std::mutex> writing(writeMutex_);
        WriteTransaction tx(*db);
        SqliteTransaction statements(*db);
        change(statements);
        tx.commit();
    }

    // No transaction spans the callback, so two lookups in it may see different commits. It should
    // keep to lookups: a change made here would commit statement by statement, without the mutex.
    void read(const std::function<void(AccountTransaction&)>& look) override {
        auto db = pool_.acquire();
        SqliteTransaction statements(*db);
        look(statements);
    }

    SessionRegistry* sessions() override { return nullptr; }
    std::string describe() const override { return "SQLite file " + path_; }

private:
    std::string path_;
    ConnectionPool pool_;
    // Writers of this process queue here before taking SQLite's write lock, so they wait on each
    // other without the busy handler's sleeps; other processes still meet the busy timeout.
    std::mutex writeMutex_;
};

}  // namespace

std::shared_ptr<AccountBackend> openSqliteBackend(const std::string& path, int busyTimeoutMs) {
    return std::make_shared<SqliteBackend>(path, busyTimeoutMs);
}

}  // namespace web
