// Logins and match credits on the shared SQLite database.
#include "MatchLedger.h"

#include "Secrets.h"

namespace game {
namespace {

constexpr const char* kLedgerSchema = R"sql(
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
)sql";

const char* outcomeName(online::Outcome outcome) {
    switch (outcome) {
        case online::Outcome::Win: return "win";
        case online::Outcome::Loss: return "loss";
        case online::Outcome::Draw: return "draw";
        case online::Outcome::Disconnect: return "disconnect";
    }
    return "";
}

void store(web::Connection& db, const web::Profile& p) {
    web::Statement update = db.prepare(
        "UPDATE accounts SET rate = ?, record1 = ?, record2 = ?, record3 = ?, record4 = ?, record5 = ?, "
        "level = ?, exp = ?, coins = ?, win_streak = ? WHERE id = ?");
    update.bind(1, p.rate);
    for (int i = 0; i < 5; ++i) update.bind(2 + i, std::int64_t(p.records[i]));
    update.bind(7, std::int64_t(p.level))
        .bind(8, std::int64_t(p.exp))
        .bind(9, p.coins)
        .bind(10, std::int64_t(p.winStreak))
        .bind(11, p.id);
    update.step();
}

}  // namespace

MatchLedger::MatchLedger(const std::string& path, int busyTimeoutMs) {
    web::AccountStore accounts(path, busyTimeoutMs);  // the accounts table, as the web service makes it
    db_ = std::make_unique<web::Connection>(path, busyTimeoutMs);
    web::WriteTransaction tx(*db_);
    db_->exec(kLedgerSchema);
    tx.commit();
}

LoginAnswer MatchLedger::checkLogin(std::int64_t index, const std::string& key) {
    LoginAnswer answer;
    try {
        std::string digest;
        auto profile = web::readProfileById(*db_, index, &digest);
        if (profile && web::constantTimeEqual(web::accountKeyDigest(key), digest)) {
            answer.kind = LoginAnswer::Kind::Accepted;
            answer.profile = *profile;
        }
    } catch (const web::SqliteError&) {
        answer.kind = LoginAnswer::Kind::StorageFailed;
    }
    return answer;
}

MatchCredit MatchLedger::credit(const MatchRecord& record) {
    MatchCredit out;
    try {
        web::WriteTransaction tx(*db_);
        std::array<std::optional<web::Profile>, 2> before;
        for (int i = 0; i < 2; ++i) before[i] = web::readProfileById(*db_, record.sides[i].account);
        for (int i = 0; i < 2; ++i) {
            if (!before[i]) continue;
            const MatchSide& side = record.sides[i];
            double opponentRate = before[1 - i] ? before[1 - i]->rate : before[i]->rate;
            out.profiles[i] = *before[i];
            out.results[i] = online::apply(out.profiles[i], opponentRate, side.outcome, side.maxChain, side.picks);
            store(*db_, out.profiles[i]);
        }
        web::Statement row = db_->prepare(
            "INSERT INTO online_matches (maker, joiner, maker_outcome, joiner_outcome, maker_chain, joiner_chain) "
            "VALUES (?, ?, ?, ?, ?, ?)");
        row.bind(1, record.sides[0].account)
            .bind(2, record.sides[1].account)
            .bind(3, std::string_view(outcomeName(record.sides[0].outcome)))
            .bind(4, std::string_view(outcomeName(record.sides[1].outcome)))
            .bind(5, std::int64_t(out.results[0].maxChain))
            .bind(6, std::int64_t(out.results[1].maxChain));
        row.step();
        tx.commit();
        out.credited = true;
    } catch (const web::SqliteError&) {
        out = MatchCredit{};
    }
    return out;
}

}  // namespace game
