// The accounts' rules: registration, look-up by key, upgrades, match reports and the coin gift.
#include "AccountStore.h"

#include "Secrets.h"

#include <algorithm>

namespace web {
namespace {

// The sum is taken in 64 bits before the cap applies, so a balance near the limit is cut and does
// not wrap: 2147483000 + 2000 gives 2147483647.
std::int64_t addCoins(std::int64_t coins, std::int64_t gained) {
    return std::min(coins + gained, rules::kMaxCoins);
}

}  // namespace

AccountStore::AccountStore(std::shared_ptr<AccountBackend> backend) : backend_(std::move(backend)) {}

AccountStore::AccountStore(const std::string& path, int busyTimeoutMs)
    : backend_(openSqliteBackend(path, busyTimeoutMs)) {}

AccountStore::Registration AccountStore::registerNickname(std::string_view nickname) {
    Registration out;
    // Key and digest are made outside the callback, so they stay the same however many times the
    // callback runs.
    std::string key = newAccountKey();
    std::string digest = accountKeyDigest(key);
    backend_->write([&](AccountTransaction& tx) {
        // Clearing the result first means that a repeated run of the callback keeps nothing from
        // the run before; the other write callbacks here do the same.
        out = Registration{};
        auto id = tx.insertAccount(nickname, digest);
        if (!id) return;
        // The profile is read back inside the same transaction, so it holds what was stored and
        // not what was asked for.
        out.profile = tx.rowById(*id)->profile;
        out.key = key;
        out.created = true;
    });
    return out;
}

std::optional<Profile> AccountStore::findByKey(std::string_view key) {
    std::optional<AccountRow> row;
    std::string digest = accountKeyDigest(key);
    backend_->read([&](AccountTransaction& tx) { row = tx.rowByDigest(digest); });
    if (!row) return std::nullopt;
    return row->profile;
}

AccountStore::Changed AccountStore::upgradeItem(std::string_view key, int item, int currentLevel) {
    Changed out;
    std::string digest = accountKeyDigest(key);
    backend_->write([&](AccountTransaction& tx) {
        out = Changed{};
        auto row = tx.rowByDigest(digest);
        if (!row) return;
        // From here the account is known: the result turns to Refused and carries the stored
        // profile, so each early return below needs no further work.
        out.profile = row->profile;
        out.result = Change::Refused;
        // This check must come before the array access below, because items count from 1 and the
        // array from 0.
        if (item < 1 || item > rules::kItemCount) return;
        int& level = row->profile.itemLevels[item - 1];
        // The price depends on the level before the increment: at level 3 it is 3 * 400 + 600 =
        // 1800 coins.
        std::int64_t price = rules::upgradePrice(level);
        // The level the player saw must be the stored one, so a repeated press never buys twice.
        if (level != currentLevel || level >= rules::kMaxItemLevel || row->profile.coins < price) return;
        ++level;
        row->profile.coins -= price;
        tx.saveAccount(*row);
        out.profile = row->profile;
        out.result = Change::Done;
    });
    return out;
}

AccountStore::Changed AccountStore::takeGift(std::string_view key) {
    Changed out;
    std::string digest = accountKeyDigest(key);
    backend_->write([&](AccountTransaction& tx) {
        out = Changed{};
        auto row = tx.rowByDigest(digest);
        if (!row) return;
        out.profile = row->profile;
        if (row->giftTaken) {
            out.result = Change::AlreadyTaken;
            return;
        }
        // The flag and the coins go out in one saveAccount call, so neither is stored without the
        // other. The flag is set even when the cap swallows part of the gift.
        row->giftTaken = true;
        row->profile.coins = addCoins(row->profile.coins, rules::kGiftCoins);
        tx.saveAccount(*row);
        out.profile = row->profile;
        out.result = Change::Done;
    });
    return out;
}

AccountStore::Reported AccountStore::reportMatch(std::string_view key, std::int64_t serial, bool won, int stage,
                                                 int maxChain, std::string_view signature) {
    Reported out;
    std::string digest = accountKeyDigest(key);
    backend_->write([&](AccountTransaction& tx) {
        out = Reported{};
        auto row = tx.rowByDigest(digest);
        if (!row) return;
        // A reference into the row: the changes made through p below are what saveAccount writes.
        Profile& p = row->profile;
        out.profile = p;
        out.result = Change::Refused;
        // These checks run before acceptSignature, so a report refused here does not use up its
        // signature.
        if (serial != p.resultSerial || stage < 1 || stage > rules::kStageCount || maxChain < 0 ||
            maxChain > rules::kMaxChain) {
            return;
        }
        // The signed text joins the values without separators, so one signature can be re-split into
        // other values; a signature is therefore good for one accepted report only.
        if (!tx.acceptSignature(p.id, signature)) return;
        // The reward uses the level held before this match. Winning stage 3 with chain 5 at level
        // 1 gives 55 base coins, 105 with the chain and 106 in the end, and 26 experience. With 90
        // experience already there, 116 passes the 100 that level 1 needs, leaving level 2 with
        // 16.
        out.reward = rules::matchReward(won, stage, maxChain, p.level);
        rules::Progress progress = rules::addExperience({p.level, p.exp}, out.reward.finalExp);
        p.level = progress.level;
        p.exp = progress.exp;
        p.coins = addCoins(p.coins, out.reward.finalCoins);
        // Moving the serial on makes the same report fail the serial check next time. After
        // 2147483647 it returns to 1, which keeps it within the game's 32 bits.
        p.resultSerial = p.resultSerial >= rules::kMaxSerial ? rules::kFirstSerial : p.resultSerial + 1;
        tx.saveAccount(*row);
        out.profile = p;
        out.result = Change::Done;
    });
    return out;
}

}  // namespace web
