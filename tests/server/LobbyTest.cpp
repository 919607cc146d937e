// The rooms as a state machine: logins, pairing, friend rooms, leaving in every phase, ready and
// picks, relaying a match, the result transaction, and what hostile input costs its sender.
#include "GameServerHarness.h"

#include "OnlineRules.h"
#include "TestDatabase.h"

#include <gmock/gmock.h>

namespace gametest {
namespace {

using game::Port;
using ::testing::ElementsAre;

// Drives a real lobby by hand: a test feeds it connects, bytes, disconnects and ticks, then reads
// what it sent from out_. Account work such as a match result is held until accounts_->flush(), so
// a test can act between a request and its outcome. Time is now_ and moves only when a test moves
// it.
class LobbyTest : public ::testing::TestWithParam<storetest::Backend> {
protected:
    LobbyTest() : database_(GetParam()) {}

    void SetUp() override {
        // Has to come first, because the store and the ledger below both open this database.
        // Sharing it lets a test register through store_ and later read back what the lobby
        // credited through ledger_.
        KELO_OPEN_TEST_DATABASE(database_);
        store_ = std::make_unique<web::AccountStore>(database_.open());
        ledger_ = std::make_unique<game::MatchLedger>(database_.open());
        accounts_ = std::make_unique<HeldAccounts>(*ledger_);
        lobby_ = std::make_unique<game::Lobby>(out_, *accounts_, [this](const std::string& line) { log_.push_back(line); },
                                               settings(), 7);
    }

    static game::LobbySettings settings() {
        game::LobbySettings s;
        // Small enough for a test to fill with six logins. It also binds the other tests: one that
        // keeps more than six connections open gets "server busy" in place of the reply it
        // expects.
        s.maxConnections = 6;
        return s;
    }

    // Registers straight through the store, without the lobby. The nickname must be new in this
    // test, since a second registration fails the check. EXPECT is used because ASSERT can't
    // return from a function that yields a value.
    Account account(const std::string& nick) {
        auto r = store_->registerNickname(nick);
        EXPECT_TRUE(r.created) << nick;
        return {r.profile.id, r.key, nick};
    }

    // Connects and logs `nick` in (registering it when new); returns the connection.
    ConnectionId login(const std::string& nick, Port port = Port::QuickMatch) {
        // A nickname is registered on first use and its account reused afterwards. So logging in
        // "twice" two times gives two connections of one account, and a test can put a prepared
        // account in the map before calling login.
        if (!accountsByNick_.count(nick)) accountsByNick_[nick] = account(nick);
        const Account& a = accountsByNick_[nick];
        ConnectionId id = nextId_++;
        lobby_->connected(id, port, now_);
        say(id, message(game::kLogin, {std::to_string(a.index), a.key, "2"}));
        // The login is settled through the held account work, so it has to be flushed before the
        // reply is read.
        accounts_->flush();
        auto got = out_.take(id);
        EXPECT_FALSE(got.empty());
        // EXPECT above doesn't stop the function, so without this guard an unanswered login would
        // index an empty list and crash the run instead of failing one test.
        if (!got.empty()) {
            EXPECT_EQ(got[0][1], "2") << nick << " logs in";
        }
        return id;
    }

    // Passes the bytes on as one read from the network. They need not be one whole message: the
    // flood test packs sixty into a call, and the silence test sends one that stays incomplete.
    void say(ConnectionId id, const std::string& bytes) { lobby_->received(id, bytes, now_); }

    // Two players of a quick-match room, both having read everything up to their 56.
    std::pair<ConnectionId, ConnectionId> pair(const std::string& a, const std::string& b, Port port = Port::QuickMatch) {
        // Order decides the roles: the maker speaks first and opens the room, so it plays as 1,
        // and the joiner as 2. A quick-match pair needs that no other room is waiting, or the
        // maker would be put into that one.
        ConnectionId maker = login(a, port);
        ConnectionId joiner = login(b, port);
        if (port == Port::QuickMatch) {
            say(maker, message(game::kQuickMatch, {""}));
            say(joiner, message(game::kQuickMatch, {""}));
        } else {
            say(maker, message(game::kRoomMade, {""}));
            say(joiner, message(game::kJoinFriend, {a, ""}));
        }
        // take empties what was recorded for a connection. Dropping the room and profile messages
        // here lets a test compare its next take with exactly what its own steps caused.
        out_.take(maker);
        out_.take(joiner);
        return {maker, joiner};
    }

    // Both declare ready with these picks; the match starts.
    void start(ConnectionId maker, ConnectionId joiner, const Fields& makerPicks = {"0", "0", "0"},
               const Fields& joinerPicks = {"0", "0", "0"}) {
        say(maker, message(game::kReady, {"1", makerPicks[0], makerPicks[1], makerPicks[2], ""}));
        // The second ready is the one that starts the match, so neither player may be ready before
        // this helper runs. The pick replies and the start message are then thrown away.
        say(joiner, message(game::kReady, {"1", joinerPicks[0], joinerPicks[1], joinerPicks[2], ""}));
        out_.take(maker);
        out_.take(joiner);
    }

    // Reads the profile from the database rather than from the lobby's memory, so it shows what
    // was really committed. The nickname must have an entry in accountsByNick_, and results must
    // be flushed first.
    web::Profile stored(const std::string& nick) { return *store_->findByKey(accountsByNick_[nick].key); }

    long long count(const std::string& sql) { return database_.number(sql); }

    storetest::TestDatabase database_;
    std::unique_ptr<web::AccountStore> store_;
    std::unique_ptr<game::MatchLedger> ledger_;
    std::unique_ptr<HeldAccounts> accounts_;
    RecordingOutbox out_;
    std::vector<std::string> log_;
    // Declared after out_, accounts_ and log_ on purpose: members are destroyed in reverse order,
    // so the lobby goes before the objects it was built to use.
    std::unique_ptr<game::Lobby> lobby_;
    std::map<std::string, Account> accountsByNick_;
    // Counts up from 1, so the fixed id 100 in the connection limit test can't collide with an id
    // given out by login.
    ConnectionId nextId_ = 1;
    game::Millis now_ = 1000;
};

// Each case uses a new connection, because a refusal closes the one it came on. A key and index
// that don't belong together get the same answer, 1, as an index that can't be parsed, while a
// wrong version gets its own, 4.
TEST_P(LobbyTest, LoginRepliesWithTheProfileOrTheReasonItWasRefused) {
    Account a = account("Alpha");
    struct Case {
        const char* what;
        Fields fields;
        const char* result;
    } cases[] = {
        {"accepted", {std::to_string(a.index), a.key, "2"}, "2"},
        {"another key", {std::to_string(a.index), std::string(32, 'f'), "2"}, "1"},
        {"another account's index", {std::to_string(a.index + 1), a.key, "2"}, "1"},
        {"an index that is no number", {"1x", a.key, "2"}, "1"},
        {"an older version", {std::to_string(a.index), a.key, "1"}, "4"},
    };
    for (const Case& c : cases) {
        ConnectionId id = nextId_++;
        lobby_->connected(id, Port::QuickMatch, now_);
        say(id, message(game::kLogin, c.fields));
        accounts_->flush();
        auto got = out_.take(id);
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_EQ(got[0][0], "20") << c.what;
        EXPECT_EQ(got[0][1], c.result) << c.what;
        if (std::string(c.result) == "2") {
            // A fresh account: rate 1000.0, zeros for everything not yet played, and the nickname
            // last. The whole message is compared, so an added or moved field shows up here.
            EXPECT_THAT(got[0], ElementsAre("20", "2", "1", "1000.0", "0", "0", "0", "0", "0", "0", "0", "0", "Alpha"));
            EXPECT_EQ(out_.closed.count(id), 0u);
        } else {
            EXPECT_EQ(out_.closed.count(id), 1u) << c.what << ": a refused login is closed";
        }
    }
    // Runs after all cases, so it covers the lines logged for accepted and refused logins alike.
    for (const std::string& line : log_) EXPECT_EQ(line.find(a.key), std::string::npos) << "no key in the log";
}

// The six logins use up settings().maxConnections. The seventh connection still gets a reply to
// its login, result 3, before it is closed, so its player learns why.
TEST_P(LobbyTest, AtTheConnectionLimitALoginIsAnsweredServerBusy) {
    std::vector<ConnectionId> in;
    for (int i = 0; i < 6; ++i) in.push_back(login("p" + std::to_string(i)));
    Account late = account("late");
    lobby_->connected(100, Port::QuickMatch, now_);
    say(100, message(game::kLogin, {std::to_string(late.index), late.key, "2"}));
    accounts_->flush();
    auto got = out_.take(100);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][1], "3");
    EXPECT_EQ(out_.closed.count(100), 1u);
}

// The newer login wins. Opening a room afterwards shows that closing the older connection didn't
// take the account's session away from the newer one.
TEST_P(LobbyTest, ASecondLoginOfTheSameAccountClosesTheOlderConnection) {
    ConnectionId first = login("twice");
    ConnectionId second = login("twice");
    EXPECT_EQ(out_.closed.count(first), 1u);
    EXPECT_EQ(out_.closed.count(second), 0u);
    say(second, message(game::kQuickMatch, {""}));
    EXPECT_EQ(out_.take(second)[0][0], "49");
}

// Waiting rooms form a queue ordered by when they began to wait, not by when they were made. Ann's
// room is older than Cat's, but it was full when Cat's opened, so it lines up behind it once Ben
// leaves.
TEST_P(LobbyTest, QuickMatchJoinsTheOldestWaitingRoom) {
    auto [a, b] = pair("Ann", "Ben");
    ConnectionId c = login("Cat");
    say(c, message(game::kQuickMatch, {""}));
    EXPECT_EQ(out_.take(c)[0][0], "49") << "no room is waiting, so Cat opens one";
    lobby_->disconnected(b);
    EXPECT_EQ(out_.take(a)[0][0], "57") << "Ann's room waits again, behind Cat's";

    ConnectionId d = login("Dan");
    say(d, message(game::kQuickMatch, {""}));
    auto got = out_.take(d);
    // The joiner gets two messages, the room answer 51 and the maker's profile 56. The maker,
    // already in the room, gets only the joiner's profile.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][0], "51");
    EXPECT_EQ(got[1][0], "56");
    EXPECT_EQ(got[1].back(), "Cat");
    auto cat = out_.take(c);
    ASSERT_EQ(cat.size(), 1u);
    EXPECT_THAT(cat[0], ElementsAre("56", "1", "1000.0", "0", "0", "0", "0", "0", "0", "0", "0", "Dan"));

    ConnectionId e = login("Eve");
    say(e, message(game::kQuickMatch, {""}));
    // Dan took Cat's place in the queue, so the next player must land with Ann. This shows that
    // her room went back into the queue and wasn't lost when Ben left.
    EXPECT_EQ(out_.take(e).back().back(), "Ann");
}

TEST_P(LobbyTest, FriendRoomsAreFoundByTheMakersNicknameWithoutLetterCase) {
    ConnectionId maker = login("Kelo", Port::FriendRooms);
    say(maker, message(game::kRoomMade, {""}));
    EXPECT_EQ(out_.take(maker)[0][0], "79");

    ConnectionId lost = login("lost", Port::FriendRooms);
    say(lost, message(game::kJoinFriend, {"nobody", ""}));
    // Refusals of a friend room carry a reason: 1 when no room goes by that name, 2 further down
    // when the room already has two players. Neither closes the connection, so "lost" can keep
    // trying on the same one.
    EXPECT_THAT(out_.take(lost), ElementsAre(ElementsAre("80", "1")));

    ConnectionId friendId = login("pal", Port::FriendRooms);
    say(friendId, message(game::kJoinFriend, {"kELO", ""}));
    auto got = out_.take(friendId);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0][0], "51");
    EXPECT_EQ(got[1].back(), "Kelo");
    EXPECT_EQ(out_.take(maker)[0].back(), "pal");

    say(lost, message(game::kJoinFriend, {"Kelo", ""}));
    EXPECT_THAT(out_.take(lost), ElementsAre(ElementsAre("80", "2")));

    // The maker leaves: the room passes to the friend, under the friend's name.
    lobby_->disconnected(maker);
    // From here the room answers to "pal" only. The old name must stop working at once, which the
    // next lookup checks, and the new one is again matched without regard to letter case.
    EXPECT_EQ(out_.take(friendId)[0][0], "57");
    say(lost, message(game::kJoinFriend, {"Kelo", ""}));
    EXPECT_THAT(out_.take(lost), ElementsAre(ElementsAre("80", "1")));
    say(lost, message(game::kJoinFriend, {"PAL", ""}));
    EXPECT_EQ(out_.take(lost)[0][0], "51");
    EXPECT_EQ(out_.take(friendId)[0].back(), "lost");
}

TEST_P(LobbyTest, ReadyAndPicksGoToBothWithTheRoleAndUnaffordablePicksAreRefused) {
    auto [maker, joiner] = pair("Ann", "Ben");
    // 3000 coins: Cloud 600 and Bubble 700 fit, then Magnet 500 fits too; at 1200 only Cloud does.
    say(maker, message(game::kReady, {"0", "1", "1", "1", ""}));
    // The ready flag is 0, so picks are shown to both players while the match stays unstarted. The
    // first field is the sender's role, and the sender gets the same message as its opponent.
    EXPECT_THAT(out_.take(joiner), ElementsAre(ElementsAre("66", "1", "0", "1", "1", "1")));
    EXPECT_THAT(out_.take(maker), ElementsAre(ElementsAre("66", "1", "0", "1", "1", "1")));

    lobby_->disconnected(joiner);
    out_.take(maker);
    accountsByNick_["Cal"] = account("Cal");
    // Lowered before Cal logs in, so that the lobby meets the account with 1200 coins from the
    // start.
    ASSERT_TRUE(database_.exec("UPDATE accounts SET coins = 1200 WHERE nickname = 'Cal'"));
    ConnectionId cal = login("Cal");
    say(cal, message(game::kQuickMatch, {""}));
    out_.take(cal);
    out_.take(maker);
    say(cal, message(game::kReady, {"1", "1", "1", "0", ""}));
    // Picks are charged against the balance one after another: 600 leaves 600, which is short of
    // the 700 for the second. That pick comes back as 0, but the first pick and the ready flag
    // stand.
    EXPECT_THAT(out_.take(cal), ElementsAre(ElementsAre("66", "2", "1", "1", "0", "0")));
    out_.take(maker);

    // Ann was never ready before, so this completes the pair: her own 66 is followed by the start
    // message 67.
    say(maker, message(game::kReady, {"1", "0", "0", "0", ""}));
    auto got = out_.take(maker);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1][0], "67");
    int a = std::stoi(got[1][1]), b = std::stoi(got[1][2]);
    EXPECT_TRUE(a >= 1 && a <= 30 && b >= 1 && b <= 30);
    EXPECT_EQ(out_.take(cal).back(), got[1]) << "both get the same two sequence starts";
}

TEST_P(LobbyTest, BoardEventsGoToTheOtherPlayerInOrderWithTheSendersActualRole) {
    auto [maker, joiner] = pair("Ann", "Ben");
    // The second pick is taken here because event 78 with item 2 is sent below, and using an item
    // depends on having picked it.
    start(maker, joiner, {"0", "1", "0"});
    std::vector<std::string> events = {
        message(68, {"9"}), message(69, {"9", "2", "11", "1"}), message(70, {"2", "2", "11", "1", "3", "4"}),
        message(71, {"2", "3", "0", "0", "1", "2"}), message(72, {"2"}), message(73, {"2"}),
        message(74, {"2", "5", "-1"}), message(78, {"2", ""})};
    for (const auto& e : events) say(maker, e);
    // The first field sent is only a claim: Ann writes 9 or 2, and the lobby replaces it with her
    // true role, 1. In 78 that field names the item instead, so it is passed on unchanged.
    EXPECT_THAT(out_.take(joiner),
                ElementsAre(ElementsAre("68", "1"), ElementsAre("69", "1", "2", "11", "1"),
                            ElementsAre("70", "1", "2", "11", "1", "3", "4"), ElementsAre("71", "1", "3", "0", "0", "1", "2"),
                            ElementsAre("72", "1"), ElementsAre("73", "1"), ElementsAre("74", "1", "5", "-1"),
                            ElementsAre("78", "2", "")));
    EXPECT_TRUE(out_.take(maker).empty()) << "nothing echoes back";
    // The same rule from the other side: Ben claims to be 1 and is relayed as 2.
    say(joiner, message(68, {"1"}));
    EXPECT_THAT(out_.take(maker), ElementsAre(ElementsAre("68", "2")));
    // Checked before the repeated item below, which does count against its sender.
    EXPECT_EQ(lobby_->stats().offences, 0u);

    say(maker, message(78, {"2", ""}));
    EXPECT_EQ(out_.closed.count(maker), 1u) << "each picked item once per match";
}

TEST_P(LobbyTest, ATopOutCreditsBothPlayersOnceAndSendsProfilesAndResults) {
    auto [maker, joiner] = pair("Ann", "Ben");
    start(maker, joiner, {"1", "0", "1"}, {"0", "0", "0"});
    // Ann's turns: a chain of 3, then one of 2; Ben clears nothing and tops out.
    for (int clears : {3, 2}) {
        // Each 68 begins a new turn and so a new chain, and the 72s after it lengthen that chain.
        // Turns of 3 and 2 give a longest chain of 3, not 5, which is the 3 handed to matchReward
        // below.
        say(maker, message(68, {"1"}));
        for (int i = 0; i < clears; ++i) say(maker, message(72, {"1"}));
    }
    say(joiner, message(75, {"2"}));
    // The result is now waiting in the held account work. What follows up to the flush arrives in
    // the gap between the end of the match and its commit.
    EXPECT_EQ(accounts_->held(), 1u);
    say(maker, message(68, {"1"}));  // late events of the winner's board are dropped quietly
    say(joiner, message(75, {"2"}));
    accounts_->flush();
    EXPECT_EQ(accounts_->held(), 0u) << "a second top-out changes nothing";
    EXPECT_EQ(lobby_->stats().offences, 0u);

    web::Profile ann = stored("Ann"), ben = stored("Ben");
    auto winReward = web::rules::matchReward(true, 12, 3, 1);
    auto lossReward = web::rules::matchReward(false, 12, 0, 1);
    // The records count wins at 0, losses at 1, draws at 2 and disconnects at 3, as the checks
    // here and in the leaving test show.
    EXPECT_EQ(ann.records[0], 1);
    EXPECT_EQ(ann.winStreak, 1);
    EXPECT_EQ(ann.records[4], 1);
    // Both began at 1000.0, so the winner gains exactly what the loser gives up, 16 points.
    EXPECT_DOUBLE_EQ(ann.rate, 1016.0);
    // Ann's first and third picks, 600 and 500, are paid in the same result that credits her
    // reward. Ben picked nothing and pays nothing.
    EXPECT_EQ(ann.coins, 3000 - 600 - 500 + winReward.finalCoins);
    EXPECT_EQ(ben.records[1], 1);
    EXPECT_DOUBLE_EQ(ben.rate, 984.0);
    EXPECT_EQ(ben.coins, 3000 + lossReward.finalCoins);
    EXPECT_EQ(ben.exp, lossReward.finalExp);
    EXPECT_EQ(count("SELECT COUNT(*) FROM online_matches"), 1);

    auto toAnn = out_.take(maker);
    // Her own profile comes first, then Ben's, then the result panel, so the panel appears over
    // balances that are already up to date. Field 4 is the rate and field 9 the coins.
    ASSERT_EQ(toAnn.size(), 3u);
    EXPECT_EQ(toAnn[0][0], "58");
    EXPECT_EQ(toAnn[0][1], "1");
    EXPECT_EQ(toAnn[0][4], "1016.0");
    EXPECT_EQ(toAnn[0][9], std::to_string(ann.coins));
    EXPECT_EQ(toAnn[1][1], "2");
    EXPECT_EQ(toAnn[1][4], "984.0");
    EXPECT_THAT(toAnn[2], ElementsAre("75", "3", std::to_string(winReward.baseCoins), std::to_string(winReward.chainCoins),
                                      std::to_string(winReward.finalCoins), std::to_string(winReward.baseExp),
                                      std::to_string(winReward.chainExp), std::to_string(winReward.finalExp)));
    EXPECT_EQ(out_.take(joiner).back()[0], "75");

    // Ready states were cleared: the next match needs both to be ready again.
    say(maker, message(game::kReady, {"1", "0", "0", "0", ""}));
    // A single message means her 66 came back without a 67 behind it.
    EXPECT_EQ(out_.take(maker).size(), 1u);
}

// The blocks share one lobby, so each empties its room before the next begins. Otherwise a player
// left waiting would be paired with the next block's maker.
TEST_P(LobbyTest, LeavingInEveryPhaseTellsTheOtherAndCountsADisconnectOnlyMidMatch) {
    {  // waiting alone: the room goes
        ConnectionId alone = login("solo", Port::FriendRooms);
        say(alone, message(game::kRoomMade, {""}));
        lobby_->disconnected(alone);
        ConnectionId seeker = login("seek", Port::FriendRooms);
        say(seeker, message(game::kJoinFriend, {"solo", ""}));
        EXPECT_THAT(out_.take(seeker), ElementsAre(ElementsAre("80", "1")));
        lobby_->disconnected(seeker);
    }
    {  // before the match
        auto [a, b] = pair("Ann", "Ben");
        lobby_->disconnected(a);
        EXPECT_THAT(out_.take(b), ElementsAre(ElementsAre("57")));
        // Ben's room is waiting again after Ann left. If he stayed, Cat's quick match would join
        // him instead of opening a room for Dan.
        lobby_->disconnected(b);
    }
    {  // mid-match: a disconnect for the leaver, a draw for the one who stays
        auto [a, b] = pair("Cat", "Dan");
        start(a, b, {"1", "0", "0"});
        lobby_->disconnected(a);
        // Mid-match the departure is announced at once, before the result is committed. In the
        // last block it has to wait for the result.
        EXPECT_THAT(out_.take(b), ElementsAre(ElementsAre("57")));
        accounts_->flush();
        web::Profile cat = stored("Cat"), dan = stored("Dan");
        EXPECT_EQ(cat.records[3], 1);
        // The pick is still paid for when its owner drops out, and there is no reward to set
        // against it: 3000 - 600 = 2400.
        EXPECT_EQ(cat.coins, 3000 - 600);
        EXPECT_LT(cat.rate, 1000.0);
        EXPECT_EQ(dan.records[2], 1);
        EXPECT_DOUBLE_EQ(dan.rate, 1000.0);
        auto toDan = out_.take(b);
        ASSERT_EQ(toDan.size(), 1u) << "Dan's own profile, and no result panel";
        EXPECT_EQ(toDan[0][0], "58");
        EXPECT_EQ(toDan[0][1], "1") << "the room passed to Dan";
        // Dan's client may still send board events it had under way when Cat dropped. They have no
        // receiver now, but mustn't be treated as an offence.
        say(b, message(72, {"1"}));
        EXPECT_EQ(out_.closed.count(b), 0u) << "Dan's board drains after the drop";
        lobby_->disconnected(b);
    }
    {  // after the end, before the result is out: the result comes first, then the departure
        auto [a, b] = pair("Eve", "Fay");
        start(a, b);
        say(b, message(75, {"2"}));
        lobby_->disconnected(b);
        // Fay's departure is held back while the result is pending, since Eve's client should see
        // the end of the match before it sees an empty seat.
        EXPECT_TRUE(out_.take(a).empty());
        accounts_->flush();
        auto toEve = out_.take(a);
        // Eve gets only her own profile, as Fay is gone, then the panel and at last the departure.
        ASSERT_EQ(toEve.size(), 3u);
        EXPECT_EQ(toEve[0][0], "58");
        EXPECT_EQ(toEve[1][0], "75");
        EXPECT_EQ(toEve[2][0], "57");
        EXPECT_EQ(stored("Fay").records[1], 1) << "the match had ended: a loss, not a disconnect";
        EXPECT_EQ(stored("Fay").records[3], 0);
    }
    // Cat against Dan and Eve against Fay. Ann and Ben parted before their match began, so they
    // leave no row. The one room left is Eve's.
    EXPECT_EQ(count("SELECT COUNT(*) FROM online_matches"), 2);
    EXPECT_EQ(lobby_->stats().rooms, 1u);
}

// Every case must close its connection and add exactly one offence. The running match between Ann
// and Ben is the control: it has to survive all of them.
TEST_P(LobbyTest, HostileInputDropsOnlyItsSender) {
    struct Case {
        const char* what;
        std::string bytes;
        bool loggedIn;
    } cases[] = {
        {"a frame past 256 bytes", std::string(300, 'x'), true},
        {"a ready before login", message(66, {"1", "0", "0", "0", ""}), false},
        {"a quick match before login", message(50, {""}), false},
        {"a board event outside a match", message(68, {"1"}), true},
        {"a start message from a client", message(67, {"1", "1"}), true},
        {"a profile message from a client", message(58, {"1"}), true},
        {"an unknown type", message(99, {}), true},
        {"a field that is no number", message(66, {"1", "x", "0", "0", ""}), true},
        {"a second login", message(20, {"1", "k", "2"}), true},
        {"a frame without a type", std::string("\x02\x31\x03"), true},
        {"a friend room on the quick-match port", message(79, {""}), true},
    };
    auto [a, b] = pair("Ann", "Ben");
    start(a, b);
    std::uint64_t offences = 0;
    int n = 0;
    for (const Case& c : cases) {
        ConnectionId id;
        if (c.loggedIn) {
            // A new nickname each time, because logging in again with the same account closes the
            // older connection and would blur what closed it.
            id = login("h" + std::to_string(n++));
        } else {
            id = nextId_++;
            lobby_->connected(id, Port::QuickMatch, now_);
        }
        say(id, c.bytes);
        EXPECT_EQ(out_.closed.count(id), 1u) << c.what;
        EXPECT_EQ(lobby_->stats().offences, ++offences) << c.what;
        // Reports the closed connection as gone, so the eleven cases don't add up, beside Ann and
        // Ben, against the limit of six.
        lobby_->disconnected(id);
    }
    say(a, message(68, {"1"}));
    EXPECT_THAT(out_.take(b), ElementsAre(ElementsAre("68", "1"))) << "the match next door plays on";
}

TEST_P(LobbyTest, FloodsAndSilenceAreCut) {
    ConnectionId flooder = login("flood");
    std::string burst;
    // Keep-alives are valid messages, so only their number can be the reason for the cut. All
    // sixty arrive at the same now_, with no time passing in between.
    for (int i = 0; i < 60; ++i) burst += message(game::kKeepAlive, {""});
    say(flooder, burst);
    EXPECT_EQ(out_.closed.count(flooder), 1u);

    ConnectionId pinging = login("ping");
    ConnectionId quiet = login("quiet");
    ConnectionId halfOpen = nextId_++;
    lobby_->connected(halfOpen, Port::QuickMatch, now_);
    // Four steps of 10 seconds make 40 in all. "ping" is never silent for longer than one step,
    // while "quiet" completes no message and halfOpen never logs in for the whole span. Each tick
    // follows the step's messages, so a ping counts before the silence is judged.
    for (int s = 0; s < 40; s += 10) {
        now_ += 10000;
        say(pinging, message(game::kKeepAlive, {""}));
        say(quiet, std::string("\x0a\x02"));  // a message that never ends is no sign of life
        lobby_->tick(now_);
    }
    EXPECT_EQ(out_.closed.count(pinging), 0u);
    EXPECT_EQ(out_.closed.count(quiet), 1u);
    EXPECT_EQ(out_.closed.count(halfOpen), 1u);
}

// Runs each test above once for every storage backend, so the lobby's results must come out the
// same on all of them.
INSTANTIATE_TEST_SUITE_P(Backends, LobbyTest, storetest::kBackends, storetest::backendName);

}  // namespace
}  // namespace gametest
