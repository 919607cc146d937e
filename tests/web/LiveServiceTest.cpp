// The client's requests against kelo-web on loopback: every endpoint's codes as the real service gives them.
#include <gtest/gtest.h>

#include <optional>

#include "WebTestSupport.h"
#include "engine/ConfigFile.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"
#include "online/hWebResults.h"

namespace {

using engine::ConfigFile;
using engine::HttpClient;
using engine::HttpResponse;
using Status = hWebReply::Status;

// Sends the client's own requests to a real service on loopback and checks the codes and values
// that come back. A test usually registers a nickname, keeps the index and key it receives, and
// passes them to the request under test. Each request goes through exchange(), which runs frames
// until the completion arrives and reads the response with hWebReply; the typed results are then
// built from that reply. A code tells how the service judged a request, while Status tells whether
// a usable reply came at all.
class WebLive : public webtest::GameTest {
protected:
    // Sends `request` and runs frames until its completion; the reply as every handler reads it.
    hWebReply exchange(const hWebRequest& request) {
        std::optional<HttpResponse> got;
        hWeb::send(request, [&](HttpClient*, const HttpResponse& r) { got = r; });
        EXPECT_TRUE(webtest::runFramesUntil([&] { return got.has_value(); })) << "no completion for " << request.tag;
        // Without a completion there is nothing to read: the failure is already recorded above,
        // and a default reply goes back so that the empty optional is not dereferenced.
        if (!got) return {};
        EXPECT_EQ(got->tag, request.tag);
        return hWebReply::Read(&*got);
    }
    struct Account {
        std::string index, key;
    };
    Account registerNickname(const std::string& nick) {
        const hWebReply r = exchange(web.NewUser(nick));
        EXPECT_EQ(r.code, hWebReply::kDone) << nick;
        // Field 0 carries the code, so the account's index and key are fields 1 and 2.
        return {r.Text(1), r.Text(2)};
    }

    webtest::LoopbackWebService service;
    // Must stay declared after the service: members are built in that order, and these settings
    // come from the running service.
    hWeb web{ConfigFile::parse(service.settings())};
};

TEST_F(WebLive, RegistrationGivesTheStartingProfileUnderTheNicknameAsTyped) {
    // In form encoding a bare '+' stands for a space, so "a+b" only comes back whole if it was
    // escaped on the way. The Korean name is six bytes of UTF-8.
    const char* names[] = {"Kelo", "a+b", "x~y.z", "\xED\x95\x9C\xEA\xB8\x80"};  // the last: two Korean syllables
    for (const char* name : names) {
        const hWebReply r = exchange(web.NewUser(name));
        ASSERT_EQ(r.code, hWebReply::kDone) << name;
        const hWebProfile p = hWebProfile::From(r);
        EXPECT_EQ(p.nickname, name) << "the service stored what was typed, '+' included";
        EXPECT_FALSE(p.userIndex.empty());
        EXPECT_EQ(p.userKey.size(), 32u);
        EXPECT_FLOAT_EQ(p.rate, 1000.0f);
        EXPECT_EQ(p.level, 1);
        EXPECT_EQ(p.coins, 3000);
        EXPECT_EQ(p.resultSerial, 1);
        EXPECT_EQ(p.serverHostA, "127.0.0.1");
        EXPECT_EQ(p.serverPortA, 9101);
        EXPECT_EQ(p.serverHostB, "localhost");
        EXPECT_EQ(p.serverPortB, 9102);
    }
}

TEST_F(WebLive, NewUserCodes) {
    registerNickname("Taken");
    EXPECT_EQ(exchange(web.NewUser("Taken")).code, hWebReply::kRefused) << "taken";
    EXPECT_EQ(exchange(web.NewUser("taken")).code, hWebReply::kRefused) << "taken regardless of letter case";
    // Two different refusals: a name that is taken gives kRefused, one that breaks the rules gives
    // kRejected.
    EXPECT_EQ(exchange(web.NewUser("a&b")).code, hWebReply::kRejected) << "a character the rules refuse";
    EXPECT_EQ(exchange(web.NewUser("a b")).code, hWebReply::kRejected);
}

TEST_F(WebLive, UserInfoCodes) {
    const Account a = registerNickname("Infoer");
    const hWebReply known = exchange(web.UserInfo(a.index, a.key));
    ASSERT_EQ(known.code, hWebReply::kDone);
    EXPECT_EQ(hWebProfile::From(known).nickname, "Infoer");
    EXPECT_EQ(hWebProfile::From(known).coins, 3000);

    std::string wrongKey = a.key;
    // Always changes the character, as '0' becomes '1' and anything else becomes '0', while the
    // key keeps its length.
    wrongKey[0] = wrongKey[0] == '0' ? '1' : '0';
    EXPECT_EQ(exchange(web.UserInfo(a.index, wrongKey)).code, hWebReply::kRefused);
    EXPECT_EQ(exchange(web.UserInfo("999999", a.key)).code, hWebReply::kRefused);
}

TEST_F(WebLive, UpgradeCodes) {
    const Account a = registerNickname("Buyer");
    const hWebReply bought = exchange(web.UserUpgrade(2, 0, a.key));
    ASSERT_EQ(bought.code, hWebReply::kDone);
    const hWebUpgrade u = hWebUpgrade::From(bought);
    EXPECT_EQ(u.coins, 3000 - 600);
    EXPECT_EQ(u.bubbleLevel, 1);
    EXPECT_EQ(u.cloudLevel, 0);
    // The second argument is the level the client believes it has. The service already stands at
    // 1, so the same request, still saying 0, is refused and takes no coins.
    EXPECT_EQ(exchange(web.UserUpgrade(2, 0, a.key)).code, hWebReply::kRefused) << "a repeated press buys once";
    // Level 1 -> 2 costs 1000 and 2 -> 3 costs 1400, which spends the 2400 left; 3 -> 4 costs 1800.
    EXPECT_EQ(exchange(web.UserUpgrade(2, 1, a.key)).code, hWebReply::kDone);
    const hWebReply last = exchange(web.UserUpgrade(2, 2, a.key));
    ASSERT_EQ(last.code, hWebReply::kDone);
    EXPECT_EQ(hWebUpgrade::From(last).coins, 0);
    EXPECT_EQ(hWebUpgrade::From(last).bubbleLevel, 3);
    EXPECT_EQ(exchange(web.UserUpgrade(2, 3, a.key)).code, hWebReply::kRefused) << "beyond the balance";
}

TEST_F(WebLive, MatchReportCodes) {
    const Account a = registerNickname("Player");
    // The arguments are the result serial, 1 for a win or 2 for a loss, the stage, the chain count
    // and the key. A new account starts at serial 1.
    const hWebReply won = exchange(web.UserSingle(1, 1, 1, 3, a.key));
    ASSERT_EQ(won.code, hWebReply::kDone);
    const hWebReport r = hWebReport::From(won);
    // An accepted report moves the serial on, and the next report has to carry the new one.
    EXPECT_EQ(r.resultSerial, 2);
    // Stage 1 won: base 45 coins and 12 exp, chain bonus 30 coins and 6 exp.
    EXPECT_EQ(r.baseCoins(1, 3), 45);
    EXPECT_EQ(r.baseExp(3), 12);
    EXPECT_EQ(r.coins, 3000 + r.finalCoins);
    EXPECT_EQ(exchange(web.UserSingle(1, 1, 1, 3, a.key)).code, hWebReply::kRefused) << "a replayed serial";
    EXPECT_EQ(exchange(web.UserSingle(2, 2, 13, 0, a.key)).code, hWebReply::kRefused) << "no stage 13";
    // Serial 2 again, and accepted: the refused report for stage 13 did not use it up.
    EXPECT_EQ(exchange(web.UserSingle(2, 2, 12, 0, a.key)).code, hWebReply::kDone) << "a loss at the last stage";
}

TEST_F(WebLive, GiftCodes) {
    const Account a = registerNickname("Gifted");
    const hWebReply first = exchange(web.UserEgg(a.key));
    ASSERT_EQ(first.code, hWebReply::kDone);
    EXPECT_EQ(hWebGift::From(first).coins, 5000);
    // Here kRejected means the gift was already taken, not that the account is unknown.
    EXPECT_EQ(exchange(web.UserEgg(a.key)).code, hWebReply::kRejected) << "the gift comes once";
    EXPECT_EQ(exchange(web.UserEgg("00000000000000000000000000000000")).code, hWebReply::kRefused);
}

TEST_F(WebLive, DifferentSignatureTextsAreAFailure) {
    // The service answers a bad signature with HTTP 403: the player sees the failure message.
    const hWeb stranger(ConfigFile::parse("web.url = " + service.url() + "\n" + webtest::signatureSettings("!")));
    // The status is checked and not the code, since a failed response is not read for one.
    EXPECT_EQ(exchange(stranger.NewUser("Nobody")).status, Status::Failed);
    // The same nickname is free, where a stored one would give kRefused.
    EXPECT_EQ(exchange(web.NewUser("Nobody")).code, hWebReply::kDone) << "the refused request registered nothing";
}

TEST_F(WebLive, AStoppedServiceIsAFailure) {
    registerNickname("Early");  // the service has been up and answering
    // The client's idle connection would hold the service's stop for its keep-alive time.
    HttpClient::getInstance()->shutdown();
    service.stop();
    // The index and key need not belong to an account, because nothing is there to look them up.
    EXPECT_EQ(exchange(web.UserInfo("1", "k")).status, Status::Failed);
}

}  // namespace
