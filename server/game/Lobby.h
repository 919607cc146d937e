// The game server's rooms as a plain state machine: connections come, send bytes and go; the lobby
// answers through an Outbox. It knows no sockets and no clock of its own, so it is tested alone.
#pragma once

#include "AccountService.h"
#include "Framing.h"
#include "MessageType.h"

#include "ServerSettings.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>

namespace game {

using ConnectionId = std::uint64_t;
using Millis = std::int64_t;  // a monotonic time in milliseconds

// Which listening port a connection came in on.
enum class Port { QuickMatch, FriendRooms };

// Where the lobby's answers go.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void send(ConnectionId id, std::string bytes) = 0;
    // Closes the connection once what was sent to it has left. The lobby has forgotten it already.
    virtual void close(ConnectionId id) = 0;
};

struct LobbySettings {
    std::size_t maxConnections = 10000;  // beyond this a login is answered "server busy"
    Millis silenceLimit = 30000;         // three missed keep-alives
    double messagesPerSecond = 20;       // twice what the game's transport can send
    double messageBurst = 40;
};

class Lobby {
public:
    Lobby(Outbox& outbox, AccountService& accounts, web::LogLine log, LobbySettings settings, std::uint32_t seed);
    ~Lobby();
    Lobby(const Lobby&) = delete;
    Lobby& operator=(const Lobby&) = delete;

    void connected(ConnectionId id, Port port, Millis now);
    void received(ConnectionId id, std::string_view bytes, Millis now);
    // The peer closed or the connection failed; unknown ids (already dropped) are ignored.
    void disconnected(ConnectionId id);
    // Closes connections silent for longer than the limit; call about once a second.
    void tick(Millis now);

    struct Stats {
        std::size_t connections = 0;
        std::size_t rooms = 0;
        std::size_t matches = 0;       // being played
        std::uint64_t offences = 0;    // connections dropped for what they sent
        std::uint64_t relayed = 0;     // board events and item uses passed on
        std::uint64_t credited = 0;    // matches written to the database
    };
    Stats stats() const { return stats_; }

private:
    struct Player;
    struct Room;
    struct Seat;
    enum class Offence;

    void handle(ConnectionId id, Player& player, std::string_view frame);
    void login(ConnectionId id, Player& player, const std::vector<std::string_view>& fields);
    void loginChecked(ConnectionId id, std::uint64_t generation, LoginAnswer answer);
    void quickMatch(ConnectionId id, Player& player);
    void makeRoom(ConnectionId id, Player& player);
    void joinFriend(ConnectionId id, Player& player, std::string_view nickname);
    void seat(ConnectionId id, Player& player, Room& room);
    void ready(ConnectionId id, Player& player, const std::vector<std::string_view>& fields);
    void boardEvent(ConnectionId id, Player& player, int type, const std::vector<std::string_view>& fields);
    void itemUsed(ConnectionId id, Player& player, const std::vector<std::string_view>& fields);
    void maybeStart(Room& room);
    void endMatch(Room& room, int loserSeat, bool dropped);
    void matchCredited(std::uint64_t roomId, std::uint64_t matchNumber, MatchCredit credit);
    void leave(ConnectionId id, Player& player, const char* why);
    void vacate(ConnectionId id, Player& player);
    void offend(ConnectionId id, Player& player, Offence offence);
    void send(ConnectionId id, char type, const std::vector<std::string>& fields);
    void sendProfileTo(ConnectionId to, const web::Profile& profile);
    void broadcastReady(Room& room, int seatIndex);
    void removeRoom(Room& room);
    void openWaiting(Room& room);
    Room* roomOf(const Player& player);
    int seatOf(const Room& room, ConnectionId id) const;

    Outbox& outbox_;
    AccountService& accounts_;
    web::LogLine log_;
    LobbySettings settings_;
    std::mt19937 random_;
    std::unordered_map<ConnectionId, std::unique_ptr<Player>> players_;
    std::unordered_map<std::int64_t, ConnectionId> byAccount_;
    std::unordered_map<std::uint64_t, std::unique_ptr<Room>> rooms_;
    std::unordered_map<std::string, std::uint64_t> friendRooms_;  // folded maker nickname -> room
    std::map<std::uint64_t, std::uint64_t> waiting_;              // ticket (oldest first) -> quick room
    std::uint64_t nextRoom_ = 1;
    std::uint64_t nextTicket_ = 1;
    std::uint64_t nextGeneration_ = 1;
    Stats stats_;
};

}  // namespace game
