// Accounts and profiles of the web service in SQLite; every change is one write transaction.
#pragma once

#include "Rules.h"
#include "Sqlite.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// One player's profile as the replies carry it.
struct Profile {
    std::int64_t id = 0;
    std::string nickname;
    double rate = 0;
    std::array<int, 5> records{};  // record1..record5
    int level = 0;
    int exp = 0;
    std::int64_t coins = 0;
    int winStreak = 0;
    std::array<int, rules::kItemCount> itemLevels{};  // Cloud, Bubble, Magnet
    std::int64_t resultSerial = 0;
};

// Why a change to an account did or did not happen.
enum class Change {
    Done,
    UnknownAccount,  // no account has this key
    Refused,         // the account exists but the request does not fit its state
    AlreadyTaken,    // the one-time gift was given before
};

// The profile of account `id` read on `db`, inside the caller's transaction when it has one; its
// key digest goes to `keyDigest` when given.
std::optional<Profile> readProfileById(Connection& db, std::int64_t id, std::string* keyDigest = nullptr);

class AccountStore {
public:
    // Opens (creating when needed) the database at `path` and its tables.
    explicit AccountStore(const std::string& path, int busyTimeoutMs = 5000);

    struct Registration {
        bool created = false;  // false: the nickname is taken (compared without ASCII case)
        Profile profile;
        std::string key;  // the new account key, handed to the player once and stored only as a digest
    };
    // Creates an account with the starting profile. The nickname must have passed nicknameAcceptable().
    Registration registerNickname(std::string_view nickname);

    // The profile of the account holding `key`.
    std::optional<Profile> findByKey(std::string_view key);

    struct Changed {
        Change result = Change::UnknownAccount;
        Profile profile;  // the profile after the change; as it stands when refused
    };
    // Buys the next level of item 1..3 when its level is `currentLevel`, below the cap, and the coins suffice.
    Changed upgradeItem(std::string_view key, int item, int currentLevel);
    // Gives the one-time coin gift.
    Changed takeGift(std::string_view key);

    struct Reported {
        Change result = Change::UnknownAccount;
        Profile profile;
        rules::Reward reward{};
    };
    // Credits a match against computer stage 1..12 when `serial` is the account's current serial,
    // and issues the next serial, so a report counts once.
    Reported reportMatch(std::string_view key, std::int64_t serial, bool won, int stage, int maxChain);

private:
    ConnectionPool pool_;
    // Writers of this process queue here before taking SQLite's write lock, so they wait on each
    // other without the busy handler's sleeps; other processes still meet the busy timeout.
    std::mutex writeMutex_;
};

}  // namespace web
