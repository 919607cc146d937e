// The web service's account rules over an account backend; every change is one transaction.
#pragma once

#include "AccountBackend.h"
#include "Rules.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// Why a change to an account did or did not happen.
enum class Change {
    Done,
    UnknownAccount,  // no account has this key
    Refused,         // the account exists but the request does not fit its state
    AlreadyTaken,    // the one-time gift was given before
};

class AccountStore {
public:
    explicit AccountStore(std::shared_ptr<AccountBackend> backend);
    // The SQLite file at `path`, created when needed.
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
    // Credits a match against computer stage 1..12 when `serial` is the account's current serial
    // and `signature` was never accepted for this account before, and issues the next serial, so a
    // report counts once.
    Reported reportMatch(std::string_view key, std::int64_t serial, bool won, int stage, int maxChain,
                         std::string_view signature);

private:
    std::shared_ptr<AccountBackend> backend_;
};

}  // namespace web
