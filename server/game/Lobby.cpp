// Logins, quick-match and friend rooms, ready and picks, relaying a match and crediting its end.
#include "Lobby.h"

#include "Nickname.h"
#include "Reply.h"

#include <algorithm>
#include <vector>

namespace game {
namespace {

// A connection moves through these in order and does not go back. Bytes are parsed in AwaitLogin
// and LoggedIn, while in Checking they are held unread.
enum class Phase { AwaitLogin, Checking, LoggedIn };
// Crediting lasts from endMatch until matchCredited gets its answer. The room still exists then,
// but maybeStart will not begin another match in it.
enum class MatchState { None, Playing, Crediting };

constexpr int kSequenceStarts = 30;
// Bytes kept while a login is checked: a few messages sent right behind it.
constexpr std::size_t kMaxHeldBytes = 4 * kMaxFrameBytes;  // the start messages' sequence indexes run 1..30

// The fields each board event carries after its type: the sender's role, then its values.
int boardEventFields(int type) {
    // The count takes in the type field itself, since boardEvent compares it with fields.size():
    // kMove's 5 is the type, the role and three values. For handle, -1 means the type is not a
    // board event.
    switch (type) {
        case kRelease: case kClear: case kGravity: case kTopOut: return 2;
        case kMove: return 5;
        case kLock: case kLockDropped: return 7;
        case kGarbage: return 4;
        default: return -1;
    }
}

std::string number(std::int64_t v) { return std::to_string(v); }

}  // namespace

// The order must match the texts in offenceText, which are looked up by position.
enum class Lobby::Offence { FrameTooLong, Malformed, UnknownType, OutOfOrder, Flood, ItemRefused };

namespace {
// Takes a plain int because the enum is private to Lobby and a free function cannot name it. There
// is no range check, so a new Offence needs a new text here.
const char* offenceText(int o) {
    static const char* texts[] = {"frame too long", "malformed message", "unknown message type",
                                  "message out of order", "too many messages", "item not granted"};
    return texts[o];
}
}  // namespace

// One connection, from connected() until leave() erases it. A room of 0 means it sits in none.
struct Lobby::Player {
    Port port = Port::QuickMatch;
    Phase phase = Phase::AwaitLogin;
    bool overLimit = false;
    // Set to a fresh number at each login check, so that an answer arriving late can be told from
    // the one awaited.
    std::uint64_t generation = 0;
    FrameReader frames;
    Millis lastHeard = 0;
    // Allowance for the message rate: each complete frame costs one, and time refills it up to
    // messageBurst.
    double tokens = 0;
    Millis tokensAt = 0;
    web::Profile profile;
    std::uint64_t room = 0;
    std::string heldBytes;  // what came while the login was being checked, read once it is answered
};

// A player of 0 marks an empty seat, so no connection may have the id 0.
struct Lobby::Seat {
    ConnectionId player = 0;
    bool ready = false;
    std::array<bool, kItemCount> picks{};
    bool afterMatch = false;  // late board events of the last match are dropped quietly
};

// While a room is in rooms_, seat 0 is taken: vacate moves the one who stays into it and removes
// the room once both seats are empty.
struct Lobby::Room {
    std::uint64_t id = 0;
    Port kind = Port::QuickMatch;
    std::array<Seat, 2> seats;  // by role: the maker, the one who joined
    std::string friendKey;
    // The room's key in waiting_, or 0 while it is not queued for an opponent.
    std::uint64_t waitingTicket = 0;
    MatchState match = MatchState::None;
    std::uint64_t matchNumber = 0;
    // The match being played or credited, by role at its start.
    std::array<MatchSide, 2> sides;
    // Clears counted since the sender's last release, by role.
    std::array<int, 2> chainNow{};
    std::array<std::array<bool, kItemCount>, 2> itemsUsed{};
    bool resultPending = false;  // a played-out match whose result has not gone out yet
    bool exitOwed = false;       // a departure to announce once the result is out
};

// The seed alone decides the sequence of start indexes, so the same seed and the same order of
// matches give the same starts.
Lobby::Lobby(Outbox& outbox, AccountService& accounts, web::LogLine log, LobbySettings settings, std::uint32_t seed)
    : outbox_(outbox), accounts_(accounts), log_(std::move(log)), settings_(settings), random_(seed) {}

// Defined here because Player and Room are incomplete in the header, and the maps' unique_ptrs
// need the full types to delete them.
Lobby::~Lobby() = default;

void Lobby::connected(ConnectionId id, Port port, Millis now) {
    auto player = std::make_unique<Player>();
    player->port = port;
    // Counted before this connection is added: with a limit of 10000, the 10001st is the first one
    // over. It is still taken in, so that its login can be answered, and the mark stays even if
    // others leave meanwhile.
    player->overLimit = players_.size() >= settings_.maxConnections;
    player->lastHeard = now;
    player->tokens = settings_.messageBurst;
    player->tokensAt = now;
    players_[id] = std::move(player);
    stats_.connections = players_.size();
}

void Lobby::received(ConnectionId id, std::string_view bytes, Millis now) {
    while (!bytes.empty()) {
        // Looked up afresh for every frame, because handling the one before may have dropped the
        // player and freed it.
        auto it = players_.find(id);
        if (it == players_.end()) return;
        Player& player = *it->second;
        // Reached too when a login frame has more bytes behind it in the same call: handle has
        // just set Checking, so the rest is kept here for loginChecked.
        if (player.phase == Phase::Checking) {
            if (player.heldBytes.size() + bytes.size() > kMaxHeldBytes) return offend(id, player, Offence::Flood);
            player.heldBytes.append(bytes.data(), bytes.size());
            return;
        }
        std::string frame;
        FrameReader::Result r = player.frames.next(bytes, frame);
        if (r == FrameReader::Result::NeedMore) return;
        if (r == FrameReader::Result::TooLong) return offend(id, player, Offence::FrameTooLong);
        // At 20 messages a second, 50 ms add one token: a balance of 0.5 becomes 1.5, the frame
        // passes and 0.5 is left. The cap keeps a long quiet spell from saving up more than one
        // burst.
        player.tokens = std::min(settings_.messageBurst,
                                 player.tokens + (now - player.tokensAt) * settings_.messagesPerSecond / 1000.0);
        player.tokensAt = now;
        if (player.tokens < 1) return offend(id, player, Offence::Flood);
        player.tokens -= 1;
        // Only a complete frame counts as being heard. Partial frames and bytes held during a
        // login check do not put off the silence limit.
        player.lastHeard = now;
        handle(id, player, frame);
    }
}

void Lobby::disconnected(ConnectionId id) {
    auto it = players_.find(id);
    // Without a reason, leave neither logs nor asks the outbox to close a connection that has
    // already ended.
    if (it != players_.end()) leave(id, *it->second, nullptr);
}

void Lobby::tick(Millis now) {
    // Ids are gathered first because leave erases from players_, which would break the loop over
    // it.
    std::vector<ConnectionId> silent;
    for (const auto& [id, player] : players_) {
        // Silence of exactly the limit is still allowed: with 30000, a connection goes at 30001
        // ms.
        if (now - player->lastHeard > settings_.silenceLimit) silent.push_back(id);
    }
    for (ConnectionId id : silent) {
        auto it = players_.find(id);
        if (it != players_.end()) leave(id, *it->second, "silent for too long");
    }
}

void Lobby::handle(ConnectionId id, Player& player, std::string_view frame) {
    if (frame.empty() || frame[0] == '\x02' || frame.find('\0') != std::string_view::npos) {
        return offend(id, player, Offence::Malformed);
    }
    std::vector<std::string_view> fields = splitFields(frame);
    // Goes through unsigned char so that bytes from 0x80 up do not turn negative where char is
    // signed.
    int type = static_cast<unsigned char>(frame[0]);
    if (fields[0].size() != 1) return offend(id, player, Offence::Malformed);
    bool loggedIn = player.phase == Phase::LoggedIn;
    bool inRoom = player.room != 0;
    switch (type) {
        case kKeepAlive:
            // Allowed in any phase. Its work is done already: received has renewed lastHeard and
            // charged a token.
            return;
        case kLogin:
            if (player.phase != Phase::AwaitLogin) return offend(id, player, Offence::OutOfOrder);
            if (fields.size() != 4) return offend(id, player, Offence::Malformed);
            return login(id, player, fields);
        case kQuickMatch:
            if (!loggedIn || inRoom || player.port != Port::QuickMatch) return offend(id, player, Offence::OutOfOrder);
            return quickMatch(id, player);
        case kRoomMade:
            if (!loggedIn || inRoom || player.port != Port::FriendRooms) return offend(id, player, Offence::OutOfOrder);
            return makeRoom(id, player);
        case kJoinFriend:
            if (fields.size() != 2) return offend(id, player, Offence::Malformed);
            if (!loggedIn || inRoom || player.port != Port::FriendRooms) return offend(id, player, Offence::OutOfOrder);
            return joinFriend(id, player, fields[1]);
        case kReady:
            if (fields.size() != 5) return offend(id, player, Offence::Malformed);
            // Being in a room implies being logged in, since the three messages that lead to a
            // room require it.
            if (!inRoom) return offend(id, player, Offence::OutOfOrder);
            return ready(id, player, fields);
        case kItemUsed:
            if (fields.size() != 2) return offend(id, player, Offence::Malformed);
            return itemUsed(id, player, fields);
        default:
            if (boardEventFields(type) < 0) return offend(id, player, Offence::UnknownType);
            return boardEvent(id, player, type, fields);
    }
}

void Lobby::login(ConnectionId id, Player& player, const std::vector<std::string_view>& fields) {
    // The answer goes out before leave, because leave ends with outbox_.close, which lets sent
    // bytes go first.
    auto refuse = [&](int result, const char* why) {
        send(id, kLogin, {number(result)});
        leave(id, player, why);
    };
    if (fields[3] != kProtocolVersion) return refuse(kLoginVersionTooOld, "login with another protocol version");
    if (player.overLimit) return refuse(kLoginServerBusy, "login refused at the connection limit");
    auto index = parseInteger(fields[1]);
    if (!index || *index <= 0 || fields[2].empty() || fields[2].size() > 64) {
        return refuse(kLoginNotAuthorised, "login refused");
    }
    // Phase and generation are set before the call, so the answer finds them in place even if it
    // comes before checkLogin returns.
    player.phase = Phase::Checking;
    player.generation = nextGeneration_++;
    std::uint64_t generation = player.generation;
    // The callback carries the id and generation, not the player, who may be gone when the answer
    // arrives.
    accounts_.checkLogin(*index, std::string(fields[2]),
                         [this, id, generation](LoginAnswer answer) { loginChecked(id, generation, std::move(answer)); });
}

void Lobby::loginChecked(ConnectionId id, std::uint64_t generation, LoginAnswer answer) {
    auto it = players_.find(id);
    if (it == players_.end() || it->second->generation != generation || it->second->phase != Phase::Checking) {
        // The connection left during the check. leave reports a logout only for LoggedIn players,
        // so an accepted login has to be handed back here.
        if (answer.kind == LoginAnswer::Kind::Accepted) accounts_.loggedOut(answer.profile.id);
        return;
    }
    Player& player = *it->second;
    if (answer.kind == LoginAnswer::Kind::StorageFailed) {
        send(id, kLogin, {number(kLoginServerBusy)});
        return leave(id, player, "login failed: database unavailable");
    }
    if (answer.kind == LoginAnswer::Kind::LoggedInElsewhere) {
        send(id, kLogin, {number(kLoginServerBusy)});
        return leave(id, player, "login refused: account logged in on another game server");
    }
    if (answer.kind == LoginAnswer::Kind::NotAuthorised) {
        send(id, kLogin, {number(kLoginNotAuthorised)});
        return leave(id, player, "login refused");
    }
    const web::Profile& p = answer.profile;
    auto older = byAccount_.find(p.id);
    if (older != byAccount_.end() && older->second != id) {
        // The newer window wins: the older one is most likely a connection its owner has left behind.
        ConnectionId olderId = older->second;
        auto olderPlayer = players_.find(olderId);
        if (olderPlayer != players_.end()) leave(olderId, *olderPlayer->second, "account logged in again");
    }
    // Comes after the older connection has left, since leave removes the account's entry while it
    // still points to that connection.
    byAccount_[p.id] = id;
    // Must be set before the held bytes are replayed, or received would only hold them again.
    player.phase = Phase::LoggedIn;
    player.profile = p;
    log_("connection " + number(id) + " logged in as account " + number(p.id));
    send(id, kLogin, {number(kLoginAccepted), number(p.level), web::formatRate(p.rate), number(p.records[0]),
                      number(p.records[1]), number(p.records[2]), number(p.records[3]), number(p.winStreak),
                      number(p.itemLevels[0]), number(p.itemLevels[1]), number(p.itemLevels[2]), p.nickname});
    if (!player.heldBytes.empty()) {
        std::string held;
        // Moved into a local string because a held message may get the player dropped, which would
        // free heldBytes while it is being read.
        held.swap(player.heldBytes);
        // lastHeard equals tokensAt here, so no time passes and no tokens are added: held messages
        // are paid from what was left after the login.
        received(id, held, player.lastHeard);
    }
}

void Lobby::quickMatch(ConnectionId id, Player& player) {
    if (!waiting_.empty()) {
        // Tickets only grow and the map is sorted by them, so the first entry is the room that has
        // waited longest.
        auto oldest = waiting_.begin();
        Room& room = *rooms_.at(oldest->second);
        return seat(id, player, room);
    }
    auto room = std::make_unique<Room>();
    room->id = nextRoom_++;
    room->kind = Port::QuickMatch;
    room->seats[0].player = id;
    player.room = room->id;
    // The reference stays good after the move below, as only the pointer moves into rooms_ and not
    // the Room itself.
    Room& made = *room;
    rooms_[made.id] = std::move(room);
    openWaiting(made);
    stats_.rooms = rooms_.size();
    send(id, kQuickWaiting, {});
}

void Lobby::makeRoom(ConnectionId id, Player& player) {
    std::string key = web::foldNickname(player.profile.nickname);
    auto room = std::make_unique<Room>();
    room->id = nextRoom_++;
    room->kind = Port::FriendRooms;
    room->seats[0].player = id;
    room->friendKey = key;
    player.room = room->id;
    // If another room already holds this folded nickname, the newer one takes over the key. vacate
    // and removeRoom therefore check the room id before they erase a key.
    friendRooms_[key] = room->id;
    rooms_[room->id] = std::move(room);
    stats_.rooms = rooms_.size();
    log_("account " + number(player.profile.id) + " made a friend room");
    send(id, kRoomMade, {});
}

void Lobby::joinFriend(ConnectionId id, Player& player, std::string_view nickname) {
    auto found = friendRooms_.find(web::foldNickname(nickname));
    // Both refusals leave the player connected and outside any room, free to try again.
    if (found == friendRooms_.end()) return send(id, kJoinFriend, {number(kNoSuchRoom)});
    Room& room = *rooms_.at(found->second);
    if (room.seats[1].player != 0) return send(id, kJoinFriend, {number(kRoomFull)});
    seat(id, player, room);
}

// Shared by quick match and friend rooms, and called only when seat 1 is empty. It ends the wait,
// fills the seat and shows each player the other's profile.
void Lobby::seat(ConnectionId id, Player& player, Room& room) {
    if (room.waitingTicket) {
        waiting_.erase(room.waitingTicket);
        room.waitingTicket = 0;
    }
    room.seats[1] = Seat{};
    room.seats[1].player = id;
    player.room = room.id;
    // Both panels start unready when an opponent enters.
    room.seats[0].ready = false;
    ConnectionId maker = room.seats[0].player;
    log_("account " + number(player.profile.id) + " joined room " + number(room.id));
    send(id, kRoomJoined, {});
    sendProfileTo(id, players_.at(maker)->profile);
    sendProfileTo(maker, player.profile);
}

void Lobby::sendProfileTo(ConnectionId to, const web::Profile& p) {
    // Same fields in the same order as an accepted login after its result number. Coins and
    // experience are not shown to the opponent.
    send(to, kOpponentIn, {number(p.level), web::formatRate(p.rate), number(p.records[0]), number(p.records[1]),
                           number(p.records[2]), number(p.records[3]), number(p.winStreak), number(p.itemLevels[0]),
                           number(p.itemLevels[1]), number(p.itemLevels[2]), p.nickname});
}

void Lobby::ready(ConnectionId id, Player& player, const std::vector<std::string_view>& fields) {
    // All four fields are parsed before anything changes, so a malformed message leaves the seat
    // as it was.
    std::array<std::optional<int>, 4> values;
    for (int i = 0; i < 4; ++i) {
        values[i] = parseInteger(fields[1 + i]);
        if (!values[i]) return offend(id, player, Offence::Malformed);
    }
    Room& room = *rooms_.at(player.room);
    // The game's item buttons may answer during a match; its picks then wait for the next one.
    if (room.match != MatchState::None) return;
    int s = seatOf(room, id);
    if (s < 0) return;
    Seat& seat = room.seats[s];
    seat.ready = *values[0] == 1;
    // The seat keeps what affordablePicks returns for the player's coins, and broadcastReady shows
    // that to both players, the sender included.
    seat.picks = online::affordablePicks({*values[1] != 0, *values[2] != 0, *values[3] != 0}, player.profile.coins);
    // Sent before maybeStart, so both players see the last ready state ahead of the match start.
    broadcastReady(room, s);
    maybeStart(room);
}

void Lobby::broadcastReady(Room& room, int s) {
    const Seat& seat = room.seats[s];
    std::vector<std::string> fields = {number(s + 1), seat.ready ? "1" : "0", seat.picks[0] ? "1" : "0",
                                       seat.picks[1] ? "1" : "0", seat.picks[2] ? "1" : "0"};
    for (const Seat& to : room.seats) {
        if (to.player) send(to.player, kReady, fields);
    }
}

void Lobby::maybeStart(Room& room) {
    if (room.match != MatchState::None) return;
    for (const Seat& s : room.seats) {
        if (!s.player || !s.ready) return;
    }
    room.match = MatchState::Playing;
    ++room.matchNumber;
    for (int i = 0; i < 2; ++i) {
        Seat& s = room.seats[i];
        s.afterMatch = false;
        // A snapshot of account and picks: crediting and item checks use it, so they still work
        // after a player leaves or the seat's picks are cleared. The Draw is a placeholder that
        // endMatch overwrites.
        room.sides[i] = MatchSide{players_.at(s.player)->profile.id, online::Outcome::Draw, 0, s.picks};
        room.chainNow[i] = 0;
        room.itemsUsed[i] = {};
    }
    // Both ends are included, so an index is 1 to 30. Both players are sent the same pair.
    std::uniform_int_distribution<int> start(1, kSequenceStarts);
    int a = start(random_);
    int b = start(random_);
    ++stats_.matches;
    log_("room " + number(room.id) + " match " + number(room.matchNumber) + " started");
    for (const Seat& s : room.seats) send(s.player, kMatchStart, {number(a), number(b)});
}

void Lobby::boardEvent(ConnectionId id, Player& player, int type, const std::vector<std::string_view>& fields) {
    if (static_cast<int>(fields.size()) != boardEventFields(type)) return offend(id, player, Offence::Malformed);
    std::vector<int> values;
    for (std::size_t i = 1; i < fields.size(); ++i) {
        auto v = parseInteger(fields[i]);
        if (!v) return offend(id, player, Offence::Malformed);
        values.push_back(*v);
    }
    Room* room = roomOf(player);
    if (!room) return offend(id, player, Offence::OutOfOrder);
    int s = seatOf(*room, id);
    if (s < 0) return;
    if (room->match != MatchState::Playing) {
        if (room->seats[s].afterMatch) return;  // the board and its queue play on after the end
        return offend(id, player, Offence::OutOfOrder);
    }
    // The sender has lost. The message is not relayed: both players get their kTopOut with the
    // rewards from matchCredited.
    if (type == kTopOut) return endMatch(*room, s, false);
    if (type == kRelease) {
        // Three clears and then a release make chainNow 3: maxChain rises to 3 if it was lower,
        // and counting starts again from 0.
        room->sides[s].maxChain = std::max(room->sides[s].maxChain, room->chainNow[s]);
        room->chainNow[s] = 0;
    } else if (type == kClear) {
        ++room->chainNow[s];
    }
    // The role is the sender's seat, whatever the sender wrote.
    std::vector<std::string> out = {number(s + 1)};
    // Starts at 1 to skip values[0], the role the sender wrote, which is replaced by the seat
    // number above.
    for (std::size_t i = 1; i < values.size(); ++i) out.push_back(number(values[i]));
    ++stats_.relayed;
    // While a match is Playing both seats are taken, because leave ends the match when one
    // empties.
    send(room->seats[1 - s].player, static_cast<char>(type), out);
}

void Lobby::itemUsed(ConnectionId id, Player& player, const std::vector<std::string_view>& fields) {
    auto item = parseInteger(fields[1]);
    // Items are numbered from 1 on the wire and from 0 in the arrays: item 1 is picks[0].
    if (!item || *item < 1 || *item > kItemCount) return offend(id, player, Offence::Malformed);
    Room* room = roomOf(player);
    if (!room) return offend(id, player, Offence::OutOfOrder);
    int s = seatOf(*room, id);
    if (s < 0) return;
    if (room->match != MatchState::Playing) {
        if (room->seats[s].afterMatch) return;
        return offend(id, player, Offence::OutOfOrder);
    }
    // Each picked item once per match.
    bool& used = room->itemsUsed[s][*item - 1];
    // Checked against the picks fixed at the start of the match. A second use of the same item
    // counts as an offence and drops the connection.
    if (!room->sides[s].picks[*item - 1] || used) return offend(id, player, Offence::ItemRefused);
    used = true;
    ++stats_.relayed;
    send(room->seats[1 - s].player, kItemUsed, {number(*item), ""});
}

// `loser` is an index into sides, the role at the start of the match, which may differ from the
// seat once vacate has swapped them. When the loser dropped out, the other side is given a Draw
// rather than a Win.
void Lobby::endMatch(Room& room, int loser, bool dropped) {
    for (int i = 0; i < 2; ++i) {
        MatchSide& side = room.sides[i];
        // Counts a chain that was still running when the match ended, with no release to close it.
        side.maxChain = std::max(side.maxChain, room.chainNow[i]);
        side.outcome = i == loser ? (dropped ? online::Outcome::Disconnect : online::Outcome::Loss)
                                  : (dropped ? online::Outcome::Draw : online::Outcome::Win);
    }
    room.match = MatchState::Crediting;
    room.resultPending = !dropped;
    for (Seat& s : room.seats) {
        s.ready = false;
        s.picks = {};
        s.afterMatch = s.player != 0;
    }
    --stats_.matches;
    // Ids are captured instead of the room, which may be removed before the answer comes.
    std::uint64_t roomId = room.id;
    std::uint64_t matchNumber = room.matchNumber;
    // Done last, when the room's state is complete, since the callback works on that state.
    accounts_.creditMatch(MatchRecord{room.sides}, [this, roomId, matchNumber](MatchCredit credit) {
        matchCredited(roomId, matchNumber, std::move(credit));
    });
}

void Lobby::matchCredited(std::uint64_t roomId, std::uint64_t matchNumber, MatchCredit credit) {
    // Counted before the room is looked up: the match was credited even if both players have left
    // since.
    if (credit.credited) {
        ++stats_.credited;
    } else {
        log_("room " + number(roomId) + " match " + number(matchNumber) + " not credited: database unavailable");
    }
    auto found = rooms_.find(roomId);
    if (found == rooms_.end() || found->second->matchNumber != matchNumber) return;
    Room& room = *found->second;
    room.match = MatchState::None;
    // Participants still seated, by their side of the match and their seat now.
    std::vector<std::pair<int, int>> present;
    for (int i = 0; i < 2; ++i) {
        auto conn = byAccount_.find(room.sides[i].account);
        if (conn == byAccount_.end()) continue;
        // An account that has logged in again or moved to another room is not in a seat here and
        // gets no result. A newcomer in the seat is not in sides and gets none either.
        int s = seatOf(room, conn->second);
        if (s < 0) continue;
        Player& p = *players_.at(conn->second);
        // All profiles are renewed before the loop below sends them, so both players see the new
        // values.
        if (credit.credited) p.profile = credit.profiles[i];
        present.emplace_back(i, s);
    }
    // Everyone present is told about everyone present, themselves included: two players make four
    // messages, one player makes one.
    for (auto [toSide, toSeat] : present) {
        for (auto [aboutSide, aboutSeat] : present) {
            const web::Profile& p = players_.at(room.seats[aboutSeat].player)->profile;
            send(room.seats[toSeat].player, kProfileAfter,
                 {number(aboutSeat + 1), number(p.level), number(p.exp), web::formatRate(p.rate), number(p.records[0]),
                  number(p.records[1]), number(p.records[2]), number(p.records[3]), number(p.coins),
                  number(p.winStreak), number(p.records[4]), p.nickname});
        }
    }
    if (room.resultPending) {
        for (auto [side, s] : present) {
            const online::Result& r = credit.results[side];
            // Without a credit the chain comes from the room's own count, held to kMaxChain.
            int chain = credit.credited ? r.maxChain : std::min(room.sides[side].maxChain, web::rules::kMaxChain);
            send(room.seats[s].player, kTopOut,
                 {number(chain), number(r.reward.baseCoins), number(r.reward.chainCoins), number(r.reward.finalCoins),
                  number(r.reward.baseExp), number(r.reward.chainExp), number(r.reward.finalExp)});
        }
    }
    room.resultPending = false;
    if (room.exitOwed) {
        room.exitOwed = false;
        for (const Seat& s : room.seats) {
            if (s.player) send(s.player, kOpponentOut, {});
        }
    }
    maybeStart(room);
}

// The single way out for a connection. The player is destroyed before it returns, so callers must
// not touch the reference afterwards.
void Lobby::leave(ConnectionId id, Player& player, const char* why) {
    if (why) log_("connection " + number(id) + " closed: " + why);
    if (player.phase == Phase::LoggedIn) {
        accounts_.loggedOut(player.profile.id);
        auto mine = byAccount_.find(player.profile.id);
        // The entry is removed only if it is still this connection's, so that another connection's
        // login to the same account stays in place.
        if (mine != byAccount_.end() && mine->second == id) byAccount_.erase(mine);
    }
    if (Room* room = roomOf(player)) {
        // Seat and match state are read before vacate, which may swap the seats or remove the
        // room.
        int s = seatOf(*room, id);
        bool playing = room->match == MatchState::Playing;
        vacate(id, player);
        // The room still exists here: a match being played has both seats taken, so vacate left
        // one player in it. With the leaver already out, only the one who stays is marked
        // afterMatch.
        if (playing) endMatch(*room, s, true);
    }
    players_.erase(id);
    stats_.connections = players_.size();
    if (why) outbox_.close(id);
}

void Lobby::vacate(ConnectionId id, Player& player) {
    Room& room = *rooms_.at(player.room);
    int s = seatOf(room, id);
    player.room = 0;
    if (s < 0) return;
    room.seats[s] = Seat{};
    if (s == 0) std::swap(room.seats[0], room.seats[1]);  // the room passes to the one who stays
    Seat& stayer = room.seats[0];
    if (!stayer.player) return removeRoom(room);
    stayer.ready = false;
    stayer.picks = {};
    // The result of a played-out match is still on its way, so the notice waits and matchCredited
    // sends it after the result.
    if (room.resultPending) {
        room.exitOwed = true;
    } else {
        send(stayer.player, kOpponentOut, {});
    }
    if (room.kind == Port::FriendRooms) {
        auto old = friendRooms_.find(room.friendKey);
        if (old != friendRooms_.end() && old->second == room.id) friendRooms_.erase(old);
        // Friends now find the room under the nickname of the player who stayed.
        room.friendKey = web::foldNickname(players_.at(stayer.player)->profile.nickname);
        friendRooms_[room.friendKey] = room.id;
    } else {
        // The room gets a new ticket and so joins the back of the queue.
        openWaiting(room);
    }
}

void Lobby::openWaiting(Room& room) {
    room.waitingTicket = nextTicket_++;
    waiting_[room.waitingTicket] = room.id;
}

void Lobby::removeRoom(Room& room) {
    if (room.waitingTicket) waiting_.erase(room.waitingTicket);
    auto key = friendRooms_.find(room.friendKey);
    if (key != friendRooms_.end() && key->second == room.id) friendRooms_.erase(key);
    // Destroys the room, so the reference is dead from here on.
    rooms_.erase(room.id);
    stats_.rooms = rooms_.size();
}

void Lobby::offend(ConnectionId id, Player& player, Offence offence) {
    // Counted before leave, which closes the connection: every offence costs the sender its
    // connection.
    ++stats_.offences;
    leave(id, player, offenceText(static_cast<int>(offence)));
}

void Lobby::send(ConnectionId id, char type, const std::vector<std::string>& fields) {
    outbox_.send(id, web::encodeReply(type, fields));
}

Lobby::Room* Lobby::roomOf(const Player& player) {
    if (!player.room) return nullptr;
    auto it = rooms_.find(player.room);
    return it == rooms_.end() ? nullptr : it->second.get();
}

int Lobby::seatOf(const Room& room, ConnectionId id) const {
    // Gives 0 or 1, the role less one, as roles on the wire are sent as 1 and 2.
    for (int i = 0; i < 2; ++i) {
        if (room.seats[i].player == id) return i;
    }
    return -1;
}

}  // namespace game
