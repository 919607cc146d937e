// The accounts table: registration, look-up by key, upgrades, match reports and the coin gift.
#include "AccountStore.h"

#include "Secrets.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace web {
namespace {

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
PRAGMA user_version = 1;
)sql";

constexpr const char* kProfileColumns =
    "SELECT id, nickname, rate, record1, record2, record3, record4, record5, level, exp, coins, "
    "win_streak, cloud_level, bubble_level, magnet_level, result_serial, gift_taken, key_digest "
    "FROM accounts ";

// Column names of the item levels, by item number − 1; never taken from a request.
constexpr const char* kItemColumns[rules::kItemCount] = {"cloud_level", "bubble_level", "magnet_level"};

struct Row {
    Profile profile;
    bool giftTaken = false;
    std::string keyDigest;
};

Row readColumns(const Statement& st) {
    Row row;
    Profile& p = row.profile;
    p.id = st.integer(0);
    p.nickname = st.text(1);
    p.rate = st.real(2);
    for (int i = 0; i < 5; ++i) p.records[i] = static_cast<int>(st.integer(3 + i));
    p.level = static_cast<int>(st.integer(8));
    p.exp = static_cast<int>(st.integer(9));
    p.coins = st.integer(10);
    p.winStreak = static_cast<int>(st.integer(11));
    for (int i = 0; i < rules::kItemCount; ++i) p.itemLevels[i] = static_cast<int>(st.integer(12 + i));
    p.resultSerial = st.integer(15);
    row.giftTaken = st.integer(16) != 0;
    row.keyDigest = st.text(17);
    return row;
}

std::optional<Row> readRow(Connection& db, const std::string& digest) {
    Statement st = db.prepare(std::string(kProfileColumns) + "WHERE key_digest = ?");
    st.bind(1, digest);
    if (!st.step()) return std::nullopt;
    return readColumns(st);
}

// The file holds key digests, so a new one is created readable by its owner only (SQLite would
// make it 0644); an existing file keeps the mode its owner gave it.
void createPrivately(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

std::int64_t addCoins(std::int64_t coins, std::int64_t gained) {
    return std::min(coins + gained, rules::kMaxCoins);
}

}  // namespace

std::optional<Profile> readProfileById(Connection& db, std::int64_t id, std::string* keyDigest) {
    Statement st = db.prepare(std::string(kProfileColumns) + "WHERE id = ?");
    st.bind(1, id);
    if (!st.step()) return std::nullopt;
    Row row = readColumns(st);
    if (keyDigest) *keyDigest = row.keyDigest;
    return row.profile;
}

AccountStore::AccountStore(const std::string& path, int busyTimeoutMs) : pool_(path, busyTimeoutMs) {
    createPrivately(path);
    auto db = pool_.acquire();
    std::lock_guard<std::mutex> writing(writeMutex_);
    WriteTransaction tx(*db);
    db->exec(kSchema);
    tx.commit();
}

AccountStore::Registration AccountStore::registerNickname(std::string_view nickname) {
    Registration out;
    auto db = pool_.acquire();
    std::lock_guard<std::mutex> writing(writeMutex_);
    WriteTransaction tx(*db);
    Statement taken = db->prepare("SELECT 1 FROM accounts WHERE nickname = ?");
    taken.bind(1, nickname);
    if (taken.step()) return out;

    out.key = newAccountKey();
    std::string digest = accountKeyDigest(out.key);
    Statement insert = db->prepare(
        "INSERT INTO accounts (nickname, key_digest, rate, level, coins, result_serial) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, nickname)
        .bind(2, digest)
        .bind(3, rules::kStartingRate)
        .bind(4, std::int64_t(rules::kStartingLevel))
        .bind(5, rules::kStartingCoins)
        .bind(6, rules::kFirstSerial);
    insert.step();
    out.profile = readRow(*db, digest)->profile;
    tx.commit();
    out.created = true;
    return out;
}

std::optional<Profile> AccountStore::findByKey(std::string_view key) {
    auto db = pool_.acquire();
    auto row = readRow(*db, accountKeyDigest(key));
    if (!row) return std::nullopt;
    return row->profile;
}

AccountStore::Changed AccountStore::upgradeItem(std::string_view key, int item, int currentLevel) {
    Changed out;
    auto db = pool_.acquire();
    std::lock_guard<std::mutex> writing(writeMutex_);
    WriteTransaction tx(*db);
    std::string digest = accountKeyDigest(key);
    auto row = readRow(*db, digest);
    if (!row) return out;
    out.profile = row->profile;
    out.result = Change::Refused;
    if (item < 1 || item > rules::kItemCount) return out;
    int level = row->profile.itemLevels[item - 1];
    std::int64_t price = rules::upgradePrice(level);
    // The level the player saw must be the stored one, so a repeated press never buys twice.
    if (level != currentLevel || level >= rules::kMaxItemLevel || row->profile.coins < price) return out;

    Statement update = db->prepare(std::string("UPDATE accounts SET coins = coins - ?, ") +
                                   kItemColumns[item - 1] + " = " + kItemColumns[item - 1] +
                                   " + 1 WHERE id = ?");
    update.bind(1, price).bind(2, row->profile.id);
    update.step();
    out.profile = readRow(*db, digest)->profile;
    tx.commit();
    out.result = Change::Done;
    return out;
}

AccountStore::Changed AccountStore::takeGift(std::string_view key) {
    Changed out;
    auto db = pool_.acquire();
    std::lock_guard<std::mutex> writing(writeMutex_);
    WriteTransaction tx(*db);
    std::string digest = accountKeyDigest(key);
    auto row = readRow(*db, digest);
    if (!row) return out;
    out.profile = row->profile;
    if (row->giftTaken) {
        out.result = Change::AlreadyTaken;
        return out;
    }
    Statement update = db->prepare("UPDATE accounts SET coins = ?, gift_taken = 1 WHERE id = ?");
    update.bind(1, addCoins(row->profile.coins, rules::kGiftCoins)).bind(2, row->profile.id);
    update.step();
    out.profile = readRow(*db, digest)->profile;
    tx.commit();
    out.result = Change::Done;
    return out;
}

AccountStore::Reported AccountStore::reportMatch(std::string_view key, std::int64_t serial, bool won,
                                                 int stage, int maxChain) {
    Reported out;
    auto db = pool_.acquire();
    std::lock_guard<std::mutex> writing(writeMutex_);
    WriteTransaction tx(*db);
    std::string digest = accountKeyDigest(key);
    auto row = readRow(*db, digest);
    if (!row) return out;
    const Profile& before = row->profile;
    out.profile = before;
    out.result = Change::Refused;
    if (serial != before.resultSerial || stage < 1 || stage > rules::kStageCount || maxChain < 0 ||
        maxChain > rules::kMaxChain) {
        return out;
    }
    out.reward = rules::matchReward(won, stage, maxChain, before.level);
    rules::Progress progress = rules::addExperience({before.level, before.exp}, out.reward.finalExp);
    std::int64_t nextSerial = before.resultSerial >= rules::kMaxSerial ? rules::kFirstSerial : before.resultSerial + 1;
    Statement update = db->prepare(
        "UPDATE accounts SET level = ?, exp = ?, coins = ?, result_serial = ? WHERE id = ?");
    update.bind(1, std::int64_t(progress.level))
        .bind(2, std::int64_t(progress.exp))
        .bind(3, addCoins(before.coins, out.reward.finalCoins))
        .bind(4, nextSerial)
        .bind(5, before.id);
    update.step();
    out.profile = readRow(*db, digest)->profile;
    tx.commit();
    out.result = Change::Done;
    return out;
}

}  // namespace web
