// The five endpoints: query checks, signatures, account changes and their replies.
#include "Endpoints.h"

#include "Nickname.h"
#include "Reply.h"

#include <charconv>
#include <optional>

namespace web {
namespace {

// The one value of `key`; none when it is absent or given twice (which of two would be signed?).
const std::string* single(const Query& query, const char* key) {
    // The returned pointer refers into the query's own map, so it is good only as long as the
    // query lives.
    auto [first, last] = query.equal_range(key);
    if (first == last || std::next(first) != last) return nullptr;
    return &first->second;
}

// A non-negative decimal written the way the game writes numbers: no sign, no leading zeros, so
// the text that was signed is exactly the number's own decimal form.
std::optional<std::int64_t> decimal(const std::string* text) {
    // Ten digits are enough for 2147483647. "0" passes and "007" does not; "9999999999" passes
    // here, fits the 64-bit value and is refused by the range check below. Callers can therefore
    // cast the result to int without loss. A null text gives no value, so a missing key can be
    // passed straight in.
    if (!text || text->empty() || text->size() > 10 || ((*text)[0] == '0' && text->size() > 1) ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc() || ptr != text->data() + text->size() || value > 2147483647) return std::nullopt;
    return value;
}

Answer malformed() { return {400, encodeReply(kCodeRefused), "malformed query"}; }
Answer badSignature() { return {403, encodeReply(kCodeRefused), "bad signature"}; }
// Status 200 with a refusal code: the HTTP status reports on the request itself, while the code in
// the body reports what became of the account work.
Answer unknownAccount() { return {200, encodeReply(kCodeRefused), "unknown account"}; }

std::string number(std::int64_t v) { return std::to_string(v); }

}  // namespace

// The store is kept by reference and must outlive this object; the signer and the server addresses
// are owned here.
Endpoints::Endpoints(AccountStore& store, Signer signer, GameServers servers)
    : store_(store), signer_(std::move(signer)), servers_(std::move(servers)) {}

// Finds the handler by the path after the prefix and turns exceptions derived from std::exception
// into replies, so a failed request does not unwind into the caller. The handlers share one order:
// read the parameters, refuse a malformed query, check the signature where there is one, and only
// then touch the store.
Answer Endpoints::handle(const std::string& path, const Query& query) {
    using Handler = Answer (Endpoints::*)(const Query&);
    static const std::map<std::string, Handler> routes = {
        {"userinfo.php", &Endpoints::userInfo}, {"newuser.php", &Endpoints::newUser},
        {"userup.php", &Endpoints::upgrade},    {"usersingle.php", &Endpoints::matchReport},
        {"useregg.php", &Endpoints::gift},
    };
    std::string prefix = kPathPrefix;
    // A path shorter than the prefix compares unequal, so substr is never asked to start past its
    // end. "/app/kelo/gift.php" is looked up as "gift.php" and not found.
    auto route = path.compare(0, prefix.size(), prefix) == 0 ? routes.find(path.substr(prefix.size())) : routes.end();
    if (route == routes.end()) return {404, "", "no such endpoint"};
    try {
        return (this->*route->second)(query);
    } catch (const StoreError& e) {
        // Locked past the busy timeout, or the database server out of reach: the request may be sent again.
        if (e.unavailable()) return {503, encodeReply(kCodeRefused), std::string("database unavailable: ") + e.what()};
        return {500, encodeReply(kCodeRefused), std::string("database error: ") + e.what()};
    } catch (const std::exception& e) {
        return {500, encodeReply(kCodeRefused), std::string("internal error: ") + e.what()};
    }
}

// Needs no signature: the key finds the account and the id must belong to it.
Answer Endpoints::userInfo(const Query& query) {
    const std::string* index = single(query, "id");
    const std::string* key = single(query, "key");
    // The number itself is not used; this only makes sure the id is in plain decimal form, so it
    // can be compared as text below.
    if (!decimal(index) || !key) return malformed();
    auto profile = store_.findByKey(*key);
    // A key that finds nothing and an id that does not match get the same answer, so the reply
    // does not tell which was wrong.
    if (!profile || number(profile->id) != *index) return unknownAccount();
    return {200, profileReply(*profile, *index, *key), "account " + *index + " profile"};
}

Answer Endpoints::newUser(const Query& query) {
    const std::string* nick = single(query, "nick");
    const std::string* signature = single(query, "key");
    if (!nick || !signature) return malformed();
    if (!signer_.verify("newuser", *nick, *signature)) return badSignature();
    // A nickname refused by the rules gets kCodeOther and a taken one kCodeRefused, which lets the
    // caller tell them apart.
    if (!nicknameAcceptable(*nick)) return {200, encodeReply(kCodeOther), "nickname refused"};
    AccountStore::Registration r = store_.registerNickname(*nick);
    // Whether the name was free is learned from the registration itself, with no separate lookup
    // before it that could be out of date.
    if (!r.created) return {200, encodeReply(kCodeRefused), "nickname taken"};
    std::string index = number(r.profile.id);
    return {200, profileReply(r.profile, index, r.key), "account " + index + " registered"};
}

// Raises one item of the account that owns the key and answers with the coins and the three item
// levels from the profile the store returns.
Answer Endpoints::upgrade(const Query& query) {
    const std::string* type = single(query, "type");
    const std::string* lv = single(query, "lv");
    const std::string* key = single(query, "key");
    const std::string* signature = single(query, "enc");
    auto item = decimal(type);
    auto level = decimal(lv);
    if (!item || !level || !key || !signature) return malformed();
    // The signature covers the texts as received, joined in this order: type "1", lv "3" and key
    // "abc" are checked as "13abc". Changing the order or reformatting a number would break
    // requests that are signed correctly.
    if (!signer_.verify("userup", *type + *lv + *key, *signature)) return badSignature();
    auto c = store_.upgradeItem(*key, static_cast<int>(*item), static_cast<int>(*level));
    if (c.result == Change::UnknownAccount) return unknownAccount();
    std::string who = "account " + number(c.profile.id);
    if (c.result != Change::Done) return {200, encodeReply(kCodeRefused), who + " upgrade refused"};
    const auto& items = c.profile.itemLevels;
    // Item numbers count from 1 and the array from 0, so type "2" logs the level in items[1].
    return {200,
            encodeReply(kCodeOk, {number(c.profile.coins), number(items[0]), number(items[1]), number(items[2])}),
            who + " item " + *type + " to level " + number(items[*item - 1])};
}

// Credits one finished match against a stage. The four numbers must pass their form and range
// checks before the signature is verified and the store decides whether the report counts.
Answer Endpoints::matchReport(const Query& query) {
    const std::string* sn = single(query, "sn");
    const std::string* res = single(query, "res");
    const std::string* lv = single(query, "lv");
    const std::string* mc = single(query, "mc");
    const std::string* key = single(query, "key");
    const std::string* signature = single(query, "enc");
    auto serial = decimal(sn);
    auto outcome = decimal(res);
    auto stage = decimal(lv);
    auto chain = decimal(mc);
    if (!serial || !outcome || !stage || !chain || !key || !signature) return malformed();
    // Values out of their ranges are refused before the signature is looked at.
    if (*outcome != 1 && *outcome != 2) return {200, encodeReply(kCodeRefused), "match outcome refused"};
    // Serial and stage start at 1, but a chain of 0 is accepted. Negative values cannot get here,
    // since decimal() allows no sign.
    if (*serial < 1 || *stage < 1 || *stage > rules::kStageCount || *chain > rules::kMaxChain) {
        return {200, encodeReply(kCodeRefused), "match values refused"};
    }
    if (!signer_.verify("usersingle", *sn + *res + *lv + *mc + *key, *signature)) return badSignature();
    // Outcome 1 is passed on as true and 2 as false; the check above leaves no third value.
    auto r = store_.reportMatch(*key, *serial, *outcome == 1, static_cast<int>(*stage), static_cast<int>(*chain),
                                *signature);
    if (r.result == Change::UnknownAccount) return unknownAccount();
    std::string who = "account " + number(r.profile.id);
    if (r.result != Change::Done) return {200, encodeReply(kCodeRefused), who + " match report refused"};
    const Profile& p = r.profile;
    // The new totals come first, then the coins and experience of this match, split into chain and
    // final parts.
    return {200,
            encodeReply(kCodeOk, {number(p.resultSerial), number(p.level), number(p.exp), number(p.coins),
                                  number(r.reward.chainCoins), number(r.reward.chainExp),
                                  number(r.reward.finalCoins), number(r.reward.finalExp)}),
            who + " match against stage " + *lv + " credited"};
}

Answer Endpoints::gift(const Query& query) {
    const std::string* key = single(query, "key");
    const std::string* signature = single(query, "enc");
    if (!key || !signature) return malformed();
    if (!signer_.verify("useregg", *key, *signature)) return badSignature();
    auto c = store_.takeGift(*key);
    if (c.result == Change::UnknownAccount) return unknownAccount();
    std::string who = "account " + number(c.profile.id);
    // A repeated request gets its own code, so it can be told from a refusal.
    if (c.result == Change::AlreadyTaken) return {200, encodeReply(kCodeOther), who + " gift already taken"};
    return {200, encodeReply(kCodeOk, {number(c.profile.coins)}), who + " gift given"};
}

// Builds the reply shared by userInfo and newUser. The 21 fields have no names, so their order is
// the format: records[4] stands after the win streak, apart from the first four, and resultSerial
// comes last.
std::string Endpoints::profileReply(const Profile& p, const std::string& index, const std::string& key) const {
    return encodeReply(kCodeOk, {index, key, p.nickname, formatRate(p.rate), number(p.records[0]),
                                 number(p.records[1]), number(p.records[2]), number(p.records[3]),
                                 number(p.level), number(p.exp), number(p.coins), number(p.winStreak),
                                 number(p.records[4]), number(p.itemLevels[0]), number(p.itemLevels[1]),
                                 number(p.itemLevels[2]), servers_.hostA, number(servers_.portA),
                                 servers_.hostB, number(servers_.portB), number(p.resultSerial)});
}

}  // namespace web
