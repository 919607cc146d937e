// The TCP front of the game server: two loopback ports on one asio thread, each connection's bytes
// handed to the Lobby and its answers written back.
#pragma once

#include "Lobby.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include <memory>
#include <string>
#include <unordered_map>

namespace game {

class GameServer : public Outbox {
public:
    GameServer(asio::io_context& io, AccountService& accounts, web::LogLine log, LobbySettings settings,
               std::uint32_t seed);
    ~GameServer() override;

    // Binds 127.0.0.1:`portA` (quick match) and :`portB` (friend rooms), 0 meaning any free port,
    // and starts accepting. False when a port cannot be bound; `error` says which and why.
    bool listen(int portA, int portB, std::string* error);
    int portA() const { return portA_; }
    int portB() const { return portB_; }
    // Stops accepting and closes every connection; matches in progress are not credited.
    void stop();

    Lobby::Stats stats() const { return lobby_.stats(); }

    void send(ConnectionId id, std::string bytes) override;
    void close(ConnectionId id) override;

private:
    struct Session;

    void accept(asio::ip::tcp::acceptor& acceptor, Port port);
    void read(const std::shared_ptr<Session>& session);
    void write(const std::shared_ptr<Session>& session);
    void drop(const std::shared_ptr<Session>& session, bool tellLobby);
    void tick();
    Millis now() const;

    asio::io_context& io_;
    web::LogLine log_;
    LobbySettings settings_;
    Lobby lobby_;
    asio::ip::tcp::acceptor acceptorA_, acceptorB_;
    asio::steady_timer ticker_;
    std::unordered_map<ConnectionId, std::shared_ptr<Session>> sessions_;
    ConnectionId nextId_ = 1;
    int portA_ = 0, portB_ = 0;
    bool stopped_ = false;
};

}  // namespace game
