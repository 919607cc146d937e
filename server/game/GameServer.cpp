// Accepting, reading, writing and closing the game server's connections.
#include "GameServer.h"

#include <asio/post.hpp>
#include <asio/write.hpp>

#include <array>
#include <chrono>

namespace game {
namespace {

using asio::ip::tcp;

// Unsent answers a peer may leave unread before it is taken for gone.
constexpr std::size_t kMaxUnsentBytes = 64 * 1024;
// Connections past the limit are still accepted so their login can be told "busy"; this many more
// and new ones are closed at once, so a flood cannot take every descriptor.
constexpr std::size_t kBusyMargin = 64;
// A connection the lobby closed gets this long to take its last answers.
constexpr Millis kCloseGrace = 5000;

}  // namespace

// Moves bytes between the sockets and the lobby. An accepted connection becomes a Session, found
// by id in sessions_ and kept alive by its pending handlers; what it reads goes to the lobby,
// which answers through send() and close() using the id. Output gathers in `unsent` while
// `inFlight` is being written, so a running write's buffer never changes. drop() is the one way
// out of sessions_. There are no locks, so the io_context must run on a single thread.
struct GameServer::Session {
    explicit Session(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    ConnectionId id = 0;
    std::array<char, 512> buffer;
    std::string unsent;
    std::string inFlight;
    bool writing = false;
    bool closing = false;  // the lobby is done with it: close once written
    Millis closingSince = 0;
};

GameServer::GameServer(asio::io_context& io, AccountService& accounts, web::LogLine log, LobbySettings settings,
                       std::uint32_t seed)
    : io_(io), log_(log), settings_(settings), lobby_(*this, accounts, log, settings, seed), acceptorA_(io),
      acceptorB_(io), ticker_(io) {}

GameServer::~GameServer() = default;

// A steady clock, so setting the system time cannot stretch or cut short a timeout.
Millis GameServer::now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Listens on loopback only. Port 0 lets the system choose, which is why the bound port is read
// back. Each step runs only if the one before succeeded, so `error` describes the first failure;
// it may be null.
bool GameServer::listen(int portA, int portB, std::string* error) {
    auto bind = [&](tcp::acceptor& acceptor, int port, int& bound) {
        asio::error_code ec;
        tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
        acceptor.open(at.protocol(), ec);
        if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
        if (!ec) acceptor.bind(at, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
            return false;
        }
        bound = acceptor.local_endpoint().port();
        return true;
    };
    if (!bind(acceptorA_, portA, portA_) || !bind(acceptorB_, portB, portB_)) return false;
    accept(acceptorA_, Port::QuickMatch);
    accept(acceptorB_, Port::FriendRooms);
    tick();
    return true;
}

// Takes one connection, then calls itself for the next. The Session is made first because
// async_accept needs a socket to fill.
void GameServer::accept(tcp::acceptor& acceptor, Port port) {
    auto session = std::make_shared<Session>(io_);
    acceptor.async_accept(session->socket, [this, &acceptor, port, session](const asio::error_code& ec) {
        if (stopped_) return;
        if (ec) {
            // Out of descriptors, most likely: wait a moment rather than spin on the error.
            auto pause = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(100));
            // The handler holds `pause` itself; otherwise the timer would be destroyed on return
            // and the wait cancelled.
            pause->async_wait([this, &acceptor, port, pause](const asio::error_code&) {
                if (!stopped_) accept(acceptor, port);
            });
            return;
        }
        // With a limit of 100, up to 164 sessions are held and the next connection is closed
        // without the lobby hearing of it.
        if (sessions_.size() >= settings_.maxConnections + kBusyMargin) {
            asio::error_code ignored;
            session->socket.close(ignored);
        } else {
            asio::error_code ignored;
            session->socket.set_option(tcp::no_delay(true), ignored);
            session->id = nextId_++;
            // Entered before the lobby is told, since send() and close() ignore an id that is not
            // in the map.
            sessions_[session->id] = session;
            lobby_.connected(session->id, port, now());
            read(session);
        }
        accept(acceptor, port);
    });
}

void GameServer::read(const std::shared_ptr<Session>& session) {
    session->socket.async_read_some(asio::buffer(session->buffer),
                                    [this, session](const asio::error_code& ec, std::size_t n) {
                                        // Also reached when drop() has closed the socket under a
                                        // pending read; the lobby needs no further news then.
                                        if (session->closing || !session->socket.is_open()) return;
                                        if (ec) return drop(session, true);
                                        // The view points into the session's buffer, which the
                                        // next read overwrites, so it is good for this call only.
                                        lobby_.received(session->id, std::string_view(session->buffer.data(), n), now());
                                        if (!session->closing) read(session);
                                    });
}

void GameServer::send(ConnectionId id, std::string bytes) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    auto session = it->second;
    // Counts only what waits behind the current write: 65000 bytes waiting and 600 more make
    // 65600, over the limit of 65536.
    if (session->unsent.size() + bytes.size() > kMaxUnsentBytes) {
        // Called from inside the lobby: it learns of the loss once its current work is done.
        log_("connection " + std::to_string(id) + " closed: not reading its messages");
        drop(session, false);
        asio::post(io_, [this, id] { lobby_.disconnected(id); });
        return;
    }
    session->unsent += bytes;
    // A running write picks up the new bytes when it completes. Two at once on one socket could
    // mix their output.
    if (!session->writing) write(session);
}

void GameServer::write(const std::shared_ptr<Session>& session) {
    if (session->unsent.empty()) {
        if (session->closing) drop(session, false);
        return;
    }
    session->writing = true;
    session->inFlight.swap(session->unsent);
    session->unsent.clear();
    asio::async_write(session->socket, asio::buffer(session->inFlight),
                      [this, session](const asio::error_code& ec, std::size_t) {
                          session->writing = false;
                          session->inFlight.clear();
                          if (!session->socket.is_open()) return;
                          // A session that is closing was given up by the lobby itself, so its
                          // write error is not reported back.
                          if (ec) return drop(session, !session->closing);
                          write(session);
                      });
}

// Lets queued answers leave first: write() drops the session once nothing is unsent, at once if it
// is idle. From here on, incoming bytes are ignored.
void GameServer::close(ConnectionId id) {
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return;
    auto session = it->second;
    session->closing = true;
    session->closingSince = now();
    if (!session->writing) write(session);
}

// A second call finds nothing to erase and returns, so the lobby hears of a loss once at most.
// Callers must hold their own shared_ptr, not a reference to the map's, which the erase destroys.
void GameServer::drop(const std::shared_ptr<Session>& session, bool tellLobby) {
    if (sessions_.erase(session->id) == 0) return;
    asio::error_code ignored;
    session->socket.shutdown(tcp::socket::shutdown_both, ignored);
    session->socket.close(ignored);
    if (tellLobby) lobby_.disconnected(session->id);
}

void GameServer::tick() {
    Millis t = now();
    lobby_.tick(t);
    // Collected first, because drop() erases from the map being walked.
    std::vector<std::shared_ptr<Session>> stuck;
    for (const auto& [id, session] : sessions_) {
        if (session->closing && t - session->closingSince > kCloseGrace) stuck.push_back(session);
    }
    for (const auto& session : stuck) drop(session, false);
    ticker_.expires_after(std::chrono::seconds(1));
    ticker_.async_wait([this](const asio::error_code& ec) {
        // Cancelling sets `ec`, but a handler already due can still arrive without an error, hence
        // the second test.
        if (!ec && !stopped_) tick();
    });
}

void GameServer::stop() {
    // Set first, so that accept and timer handlers still to run do not start new work.
    stopped_ = true;
    asio::error_code ignored;
    acceptorA_.close(ignored);
    acceptorB_.close(ignored);
    ticker_.cancel();
    // A copy, since drop() erases from sessions_ during the loop. The lobby is not told of these
    // closings.
    auto all = sessions_;
    for (const auto& [id, session] : all) drop(session, false);
}

}  // namespace game
