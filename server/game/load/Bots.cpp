// The simulated players of kelo-game-load on one asio thread.
#include "Bots.h"

#include "MessageType.h"

#include "Reply.h"

#include <asio/connect.hpp>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <asio/read.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include <unistd.h>

#include <chrono>
#include <deque>
#include <memory>
#include <random>

namespace load {
namespace {

using asio::ip::tcp;

// Drives pairs of simulated clients through login, room and ready state into play, then times
// their messages. A limited number of pairs sets up at once; a pair that reaches play or fails
// makes room for the next. When the bots have settled, a byte goes out on one pipe and a byte on
// the other starts warm-up and measurement. A timer wheel spreads the sends over 200 slots.
// Handlers run on the one thread inside io_.run(), so the shared state needs no locks.
constexpr int kWheelSlots = 200;         // 200 ticks of 1 ms: each bot sends once every 0.2 s
constexpr auto kTick = std::chrono::milliseconds(1);
constexpr std::int64_t kPingMicros = 10'000'000;
constexpr std::size_t kPairsInSetup = 100;  // pairs connecting and logging in at the same time

// Fractions below a microsecond are cut off, so 0.5 becomes 500000.
std::chrono::microseconds seconds(double s) { return std::chrono::microseconds(static_cast<std::int64_t>(s * 1e6)); }

// Taken from the steady clock, so a change of the system time cannot distort a latency.
std::int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string message(int type, const std::vector<std::string>& fields) {
    return web::encodeReply(static_cast<char>(type), fields);
}

// A maker goes through MakingRoom and a joiner through Joining; both then pass Waiting and
// Readying to Playing. Echo bots jump from Connecting to Playing. Dead is final.
enum class Stage { Connecting, LoggingIn, MakingRoom, Joining, Waiting, Readying, Playing, Dead };

// One client and its connection. Handlers and the opponent hold plain pointers to it, so a Bot
// must stay at its address until the run is over.
struct Bot {
    explicit Bot(asio::io_context& io) : socket(io) {}
    tcp::socket socket;
    const BotAccount* account = nullptr;
    Bot* opponent = nullptr;
    bool maker = false;
    Stage stage = Stage::Connecting;
    std::array<char, 2048> buffer;
    std::string pending;
    // New bytes collect in unsent while inFlight belongs to the running write and must not change.
    std::string unsent, inFlight;
    bool writing = false;
    std::deque<std::int64_t> sentAt;  // relay: what the opponent is still to receive; echo: own
    std::int64_t nextPing = 0;
    int events = 0;
    bool roomReady = false;  // maker: the room exists, the joiner may ask for it
};

class Bots {
public:
    Bots(const BotRun& run, BotReport& report, int readyFd, int goFd)
        : run_(run), report_(report), ticker_(io_), goPipe_(io_, goFd), readyFd_(readyFd) {
        endpoint_ = tcp::endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(run.port));
        // An odd last account has no partner and is left out.
        std::size_t pairs = run.accounts.size() / 2;
        for (std::size_t i = 0; i < 2 * pairs; ++i) {
            // Even positions are makers and the next odd one is the joiner, the order launchNext
            // relies on.
            bots_.push_back(std::make_unique<Bot>(io_));
            bots_.back()->account = &run.accounts[i];
            bots_.back()->maker = i % 2 == 0;
        }
        for (std::size_t p = 0; p < pairs; ++p) {
            bots_[2 * p]->opponent = bots_[2 * p + 1].get();
            bots_[2 * p + 1]->opponent = bots_[2 * p].get();
        }
    }

    void run() {
        for (std::size_t p = 0; p < std::min(kPairsInSetup, bots_.size() / 2); ++p) launchNext();
        // Arms the first timer before the loop starts; the loop ends when the measured window
        // calls io_.stop().
        tick();
        io_.run();
    }

private:
    void launchNext() {
        if (nextPair_ * 2 >= bots_.size()) return;
        Bot* a = bots_[2 * nextPair_].get();
        Bot* b = bots_[2 * nextPair_ + 1].get();
        ++nextPair_;
        connect(a);
        connect(b);
    }

    void connect(Bot* bot) {
        bot->socket.async_connect(endpoint_, [this, bot](const asio::error_code& ec) {
            if (ec) return fail(bot);
            bot->socket.set_option(tcp::no_delay(true));
            read(bot);
            // An echo server has no login or rooms, so the bot plays as soon as it is connected.
            if (run_.echo) return playing(bot);
            bot->stage = Stage::LoggingIn;
            send(bot, message(game::kLogin, {std::to_string(bot->account->index), bot->account->key, "2"}));
        });
    }

    void fail(Bot* bot) {
        if (bot->stage == Stage::Dead) return;
        bool settingUp = bot->stage != Stage::Playing;
        // Set before the socket closes: the aborted read and write still call their handlers,
        // which must find the bot dead and not count it twice.
        bot->stage = Stage::Dead;
        ++report_.failed;
        asio::error_code ignored;
        bot->socket.close(ignored);
        if (settingUp) {
            // A pair that cannot meet gives its place in the setup to the next pair.
            Bot* other = bot->opponent;
            // The nested call counts the partner, finds this bot dead and launches the next pair,
            // so this call returns without doing so again.
            if (!run_.echo && other->stage != Stage::Dead && other->stage != Stage::Playing) return fail(other);
            launchNext();
        }
        checkAllSettled();
    }

    void playing(Bot* bot) {
        bot->stage = Stage::Playing;
        bot->nextPing = micros() + kPingMicros;
        ++report_.playing;
        // The maker of each pair reports for both: once both play, the next pair may start.
        if (run_.echo ? bot->maker : (bot->opponent->stage == Stage::Playing)) launchNext();
        checkAllSettled();
    }

    void checkAllSettled() {
        // Later failures come through here too; signalled_ keeps the ready byte from being written
        // twice.
        if (signalled_ || report_.playing + report_.failed < bots_.size()) return;
        signalled_ = true;
        char byte = 1;
        (void)!::write(readyFd_, &byte, 1);
        goPipe_.async_read_some(asio::buffer(&go_, 1), [this](const asio::error_code&, std::size_t) { start(); });
    }

    void start() {
        // The handler holds the shared pointer to its own timer; without it the timer would be
        // destroyed on return and the wait cancelled.
        auto warmup = std::make_shared<asio::steady_timer>(io_, seconds(run_.warmupSeconds));
        warmup->async_wait([this, warmup](const asio::error_code&) {
            measuring_ = true;
            auto end = std::make_shared<asio::steady_timer>(io_, seconds(run_.measureSeconds));
            end->async_wait([this, end](const asio::error_code&) { io_.stop(); });
        });
    }

    void read(Bot* bot) {
        bot->socket.async_read_some(asio::buffer(bot->buffer), [this, bot](const asio::error_code& ec, std::size_t n) {
            if (bot->stage == Stage::Dead) return;
            if (ec) return fail(bot);
            bot->pending.append(bot->buffer.data(), n);
            std::size_t end;
            // One read may carry several frames or part of one. An unfinished tail stays in
            // pending until the next read completes it.
            while ((end = bot->pending.find('\x03')) != std::string::npos) {
                std::string frame = bot->pending.substr(0, end);
                bot->pending.erase(0, end + 1);
                if (!frame.empty()) onMessage(bot, frame);
            }
            if (bot->stage != Stage::Dead) read(bot);
        });
    }

    void onMessage(Bot* bot, const std::string& frame) {
        int type = static_cast<unsigned char>(frame[0]);
        if (run_.echo) return timed(bot->sentAt);
        switch (bot->stage) {
            case Stage::LoggingIn:
                // The result follows the type byte and one further byte; "2" is kLoginAccepted.
                if (type != game::kLogin || frame.substr(2, 1) != "2") return fail(bot);
                if (bot->maker) {
                    bot->stage = Stage::MakingRoom;
                    send(bot, message(game::kRoomMade, {""}));
                } else {
                    bot->stage = Stage::Joining;
                    // Either side may be first. If the room exists the joiner asks now; otherwise
                    // it stays in Joining and the maker's kRoomMade reply triggers the request.
                    if (bot->opponent->roomReady) join(bot);
                }
                return;
            case Stage::MakingRoom:
                if (type != game::kRoomMade) return;
                bot->roomReady = true;
                bot->stage = Stage::Waiting;
                if (bot->opponent->stage == Stage::Joining) join(bot->opponent);
                return;
            case Stage::Joining:
            case Stage::Waiting:
                if (type == game::kJoinFriend) return fail(bot);
                if (type != game::kOpponentIn) return;
                bot->stage = Stage::Readying;
                send(bot, message(game::kReady, {"1", "0", "0", "0", ""}));
                return;
            case Stage::Readying:
                if (type == game::kMatchStart) playing(bot);
                return;
            case Stage::Playing:
                // What arrives here was sent by the opponent, so its queue holds the matching send
                // time.
                if (type >= game::kRelease && type <= game::kGarbage) timed(bot->opponent->sentAt);
                return;
            default:
                return;
        }
    }

    void join(Bot* joiner) {
        joiner->stage = Stage::Waiting;
        send(joiner, message(game::kJoinFriend, {joiner->opponent->account->nickname, ""}));
    }

    // Takes the oldest send time for the message that arrived, which relies on messages coming
    // back in the order they were sent. The entry is removed during warm-up too, or later messages
    // would be paired with old times.
    void timed(std::deque<std::int64_t>& sentAt) {
        if (sentAt.empty()) return;
        std::int64_t sent = sentAt.front();
        sentAt.pop_front();
        if (!measuring_) return;
        report_.latency.add(static_cast<std::uint64_t>(micros() - sent));
        ++report_.received;
    }

    // One board event in the game's own forms, cycling through the kinds a turn produces.
    std::string boardEvent(Bot* bot) {
        switch (bot->events++ % 5) {
            case 0: return message(game::kRelease, {"1"});
            case 1: return message(game::kMove, {"1", "2", "120", "1"});
            case 2: return message(game::kLock, {"1", "2", "610", "1", "3", "4"});
            case 3: return message(game::kClear, {"1"});
            default: return message(game::kGarbage, {"1", "5", "2"});
        }
    }

    // Each tick serves the slots whose time has come, so a late timer catches up instead of slowing
    // the pace.
    void tick() {
        std::int64_t now = micros();
        if (nextSlotAt_ == 0) nextSlotAt_ = now;
        // If slot time 10000 is served at 12500, the slots for 10000, 11000 and 12000 run now and
        // the timer waits 500 microseconds for 13000.
        while (now >= nextSlotAt_) {
            sendSlot(static_cast<int>(ticks_++ % kWheelSlots), now);
            nextSlotAt_ += std::chrono::duration_cast<std::chrono::microseconds>(kTick).count();
        }
        ticker_.expires_after(std::chrono::microseconds(nextSlotAt_ - now));
        ticker_.async_wait([this](const asio::error_code& ec) {
            if (!ec) tick();
        });
    }

    void sendSlot(int slot, std::int64_t now) {
        // Slot 7 serves bots 7, 207, 407 and so on, so a bot gets one turn in 200 ticks.
        for (std::size_t i = slot; i < bots_.size(); i += kWheelSlots) {
            Bot* bot = bots_[i].get();
            if (bot->stage != Stage::Playing) continue;
            // An opponent still getting ready would ignore the event without removing its send
            // time, and the later pairings would be off.
            if (!run_.echo && bot->opponent->stage != Stage::Playing) continue;
            bot->sentAt.push_back(now);
            send(bot, boardEvent(bot));
            if (now >= bot->nextPing) {
                bot->nextPing = now + kPingMicros;
                // An echo server returns the keep-alive as well, so it needs its own send time. In
                // relay mode it is not timed.
                if (run_.echo) bot->sentAt.push_back(now);
                send(bot, message(game::kKeepAlive, {""}));
            }
        }
    }

    void send(Bot* bot, std::string bytes) {
        bot->unsent += bytes;
        // Two overlapping async_write calls could mix their bytes on the socket, so a running
        // write picks up the new bytes when it completes.
        if (!bot->writing) write(bot);
    }

    void write(Bot* bot) {
        if (bot->unsent.empty() || bot->stage == Stage::Dead) return;
        bot->writing = true;
        // After the swap unsent holds the bytes of the previous write, which the clear throws
        // away.
        bot->inFlight.swap(bot->unsent);
        bot->unsent.clear();
        asio::async_write(bot->socket, asio::buffer(bot->inFlight), [this, bot](const asio::error_code& ec, std::size_t) {
            bot->writing = false;
            if (ec) return fail(bot);
            write(bot);
        });
    }

    const BotRun& run_;
    BotReport& report_;
    // Declared before the timer, the pipe and the bots, so it is destroyed after these objects
    // that depend on it.
    asio::io_context io_{1};
    asio::steady_timer ticker_;
    asio::posix::stream_descriptor goPipe_;
    int readyFd_;
    char go_ = 0;
    tcp::endpoint endpoint_;
    std::vector<std::unique_ptr<Bot>> bots_;
    std::size_t nextPair_ = 0;
    std::uint64_t ticks_ = 0;
    std::int64_t nextSlotAt_ = 0;
    bool signalled_ = false;
    bool measuring_ = false;
};

}  // namespace

void runBots(const BotRun& run, BotReport& report, int readyFd, int goFd) {
    Bots bots(run, report, readyFd, goFd);
    bots.run();
}

}  // namespace load
