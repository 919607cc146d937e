// kelo-game-load: simulated matches against kelo-game over loopback at the game's pace, with a raw
// loopback echo of the same clients and message sizes as the baseline, in the same run.
#include "Bots.h"
#include "ProcessCpu.h"

#include "AccountStore.h"
#include "Secrets.h"
#include "Sqlite.h"

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures a game server under load and compares it with a bare echo on the same machine. main
// creates the bots' accounts in a temporary database, forks an echo server, runs a phase against
// it, then does the same with the real server started on that database. runPhase splits the pairs
// over forked workers, starts them together through pipes and merges the reports they send back.
// The echo phase comes first and its server is stopped before the relay phase, so the two do not
// compete for the processor.
const char* kUsage =
    "usage: kelo-game-load [--matches N] [--seconds S] [--warmup S] [--workers W] [--echo-threads T]\n"
    "                      [--server PATH]\n"
    "Plays N matches (default 1000) of bot pairs against kelo-game (default: the one beside this tool)\n"
    "and, first, the same clients against a plain loopback echo on T threads (default 4). Reports relay\n"
    "and echo latency, messages per second, the server's CPU and its memory per connection.\n";

struct Options {
    int matches = 1000;
    double seconds = 20;
    double warmup = 3;
    // Zero or less lets main choose the number from the client count.
    int workers = 0;
    int echoThreads = 4;  // enough that the baseline stays raw loopback, never one saturated thread
    std::string server;
};

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Options come in pairs of name and value, so a lone last argument such as --help ends in
        // the usage text.
        if (i + 1 >= argc) return false;
        std::string value = argv[++i];
        if (arg == "--matches") o.matches = std::atoi(value.c_str());
        else if (arg == "--seconds") o.seconds = std::atof(value.c_str());
        else if (arg == "--warmup") o.warmup = std::atof(value.c_str());
        else if (arg == "--workers") o.workers = std::atoi(value.c_str());
        else if (arg == "--echo-threads") o.echoThreads = std::atoi(value.c_str());
        else if (arg == "--server") o.server = value;
        else return false;
    }
    // atoi and atof turn text that is no number into 0, which these checks refuse for matches,
    // seconds and echo threads.
    return o.matches > 0 && o.seconds > 0 && o.warmup >= 0 && o.echoThreads > 0;
}

// The soft open-file limit raised to the hard one; returns the limit now in force.
long raiseOpenFileLimit(long* before) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    *before = static_cast<long>(limit.rlim_cur);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read back instead of assumed: if raising failed, the caller gets the limit that still
    // applies. Child processes inherit it, the game server included.
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

// Accounts for the bots, written in one transaction straight into a fresh database.
std::vector<load::BotAccount> makeAccounts(const std::string& path, int count) {
    // Opened ahead of the plain connection because the inserts below need the accounts table to
    // exist in the new file.
    web::AccountStore schema(path);
    web::Connection db(path, 5000);
    web::WriteTransaction tx(db);
    std::vector<load::BotAccount> accounts;
    for (int i = 0; i < count; ++i) {
        // The plain key stays in memory for the bot's login; the database gets its digest.
        load::BotAccount a{0, "loadkey" + std::to_string(i), "b" + std::to_string(i)};
        auto insert = db.prepare(
            "INSERT INTO accounts (nickname, key_digest, rate, level, coins, result_serial) VALUES (?, ?, 1000.0, 1, 3000, 1)");
        insert.bind(1, a.nickname).bind(2, web::accountKeyDigest(a.key));
        insert.step();
        // The row id is the index the bot later logs in with.
        a.index = db.lastInsertId();
        accounts.push_back(a);
    }
    tx.commit();
    return accounts;
}

long readProcField(pid_t pid, const std::string& file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        // For "VmRSS:   5120 kB" the number after the key is parsed and the unit ignored, giving
        // 5120. A file that cannot be read or a key that is not found gives 0.
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    }
    return 0;
}

long residentKb(pid_t pid) { return readProcField(pid, "status", "VmRSS:"); }

// A plain echo server: every byte read is written back, the connections spread over `threads`.
void echoServer(int portPipe, int threads) {
    std::vector<std::unique_ptr<asio::io_context>> ios;
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> busy;
    for (int i = 0; i < threads; ++i) {
        ios.push_back(std::make_unique<asio::io_context>(1));
        // The guard keeps run() from returning on a context that has no connections yet.
        busy.push_back(asio::make_work_guard(*ios.back()));
    }
    // Port 0 lets the system pick a free port, which is then passed to the parent through the pipe
    // as a raw int.
    asio::ip::tcp::acceptor acceptor(*ios[0], {asio::ip::address_v4::loopback(), 0});
    int port = acceptor.local_endpoint().port();
    (void)!write(portPipe, &port, sizeof port);
    // Lives as long as a pending handler holds its shared pointer. When a read or write fails, no
    // new operation is started, the last reference goes and the socket closes.
    struct Conn : std::enable_shared_from_this<Conn> {
        explicit Conn(asio::ip::tcp::socket s) : socket(std::move(s)) {}
        asio::ip::tcp::socket socket;
        std::array<char, 2048> buffer;
        void read() {
            auto self = shared_from_this();
            socket.async_read_some(asio::buffer(buffer), [self](const asio::error_code& ec, std::size_t n) {
                if (ec) return;
                // The next read starts after this write is complete, because both use the same
                // buffer.
                asio::async_write(self->socket, asio::buffer(self->buffer, n),
                                  [self](const asio::error_code& e, std::size_t) {
                                      if (!e) self->read();
                                  });
            });
        }
    };
    std::size_t next = 0;
    std::function<void()> accept = [&] {
        // Connections go round the contexts in turn: with four threads, the first and the fifth
        // share context 0.
        acceptor.async_accept(*ios[next++ % ios.size()], [&](const asio::error_code& ec, asio::ip::tcp::socket socket) {
            if (!ec) {
                socket.set_option(asio::ip::tcp::no_delay(true));
                auto conn = std::make_shared<Conn>(std::move(socket));
                // Started on the connection's own thread, which alone touches it from then on.
                asio::post(conn->socket.get_executor(), [conn] { conn->read(); });
            }
            accept();
        });
    };
    accept();
    std::vector<std::thread> running;
    // Starts at 1 because the calling thread runs context 0 itself, which makes `threads` threads
    // in total.
    for (std::size_t i = 1; i < ios.size(); ++i) running.emplace_back([&io = *ios[i]] { io.run(); });
    // Does not return in normal running, so the acceptor and the accept function captured by
    // reference stay valid. The parent ends this process with a signal.
    ios[0]->run();
}

// The parent's ends of the three pipes to one worker: it reads ready and result, and writes go.
struct Worker {
    pid_t pid;
    int ready, go, result;
};

struct Outcome {
    // On the heap because the histogram's counters alone take 4 MB.
    std::unique_ptr<load::BotReport> report = std::make_unique<load::BotReport>();
    double serverCpu = 0;
    long rssIdleKb = 0, rssLoadedKb = 0;
};

// Runs the bots in `workers` processes against `port`; `server` is measured when given.
Outcome runPhase(const Options& o, const std::vector<load::BotAccount>& accounts, int port, bool echo, pid_t server) {
    Outcome out;
    out.rssIdleKb = residentKb(server);
    std::vector<Worker> workers;
    std::size_t pairs = accounts.size() / 2;
    // Rounded up so no pair is left over: 5 pairs on 4 workers give 2 per worker, shared out as 2,
    // 2 and 1, and the fourth worker is not started.
    std::size_t per = (pairs + o.workers - 1) / o.workers;
    for (int w = 0; w < o.workers; ++w) {
        std::size_t first = w * per, last = std::min(pairs, first + per);
        if (first >= last) break;
        int ready[2], go[2], result[2];
        if (pipe(ready) || pipe(go) || pipe(result)) std::exit(1);
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            close(go[1]);
            close(result[0]);
            load::BotRun run;
            run.port = port;
            run.echo = echo;
            run.warmupSeconds = o.warmup;
            run.measureSeconds = o.seconds;
            run.accounts.assign(accounts.begin() + 2 * first, accounts.begin() + 2 * last);
            auto report = std::make_unique<load::BotReport>();
            load::runBots(run, *report, ready[1], go[0]);
            const char* bytes = reinterpret_cast<const char*>(report.get());
            std::size_t left = sizeof(load::BotReport);
            // The report is far larger than a pipe usually holds, so a single write may send only
            // part of it.
            while (left > 0) {
                ssize_t n = write(result[1], bytes, left);
                if (n <= 0) break;
                bytes += n;
                left -= static_cast<std::size_t>(n);
            }
            // Leaves without flushing the output buffers copied from the parent, whose text would
            // otherwise be printed twice.
            _exit(0);
        }
        // Closed before the next fork, so later workers do not inherit these ends. A worker that
        // dies then shows up as end of file instead of a read that waits forever.
        close(ready[1]);
        close(go[0]);
        close(result[1]);
        workers.push_back({pid, ready[0], go[1], result[0]});
    }
    for (const Worker& w : workers) {
        char byte;
        (void)!read(w.ready, &byte, 1);
    }
    // Taken after the workers have reported, when the clients are connected or have failed, and
    // before measured traffic starts.
    out.rssLoadedKb = residentKb(server);
    // Sent after the last worker is ready, so the workers' warm-up and measured windows run side
    // by side.
    for (const Worker& w : workers) (void)!write(w.go, "g", 1);
    std::this_thread::sleep_for(std::chrono::duration<double>(o.warmup));
    // The sleeps mirror the workers' own timers, which puts the CPU reading over roughly the same
    // window as the latencies.
    double cpuStart = server ? bench::cpuSeconds(server) : 0;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
    double cpuEnd = server ? bench::cpuSeconds(server) : 0;
    // CPU seconds per second of wall time: 5 in a window of 20 give 0.25, and several busy threads
    // can exceed 1.
    out.serverCpu = (cpuEnd - cpuStart) / o.seconds;
    auto part = std::make_unique<load::BotReport>();
    for (const Worker& w : workers) {
        char* bytes = reinterpret_cast<char*>(part.get());
        std::size_t left = sizeof(load::BotReport);
        // Read to the end before waitpid: a worker blocked on a full pipe could not exit, and both
        // sides would wait for each other.
        while (left > 0) {
            ssize_t n = read(w.result, bytes, left);
            if (n <= 0) break;
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
        out.report->latency.merge(part->latency);
        out.report->received += part->received;
        out.report->playing += part->playing;
        out.report->failed += part->failed;
        waitpid(w.pid, nullptr, 0);
        close(w.ready);
        close(w.go);
        close(w.result);
    }
    return out;
}

// Three decimals keep the full microsecond: 1234 becomes "1.234 ms".
std::string millis(std::uint64_t micros) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f ms", static_cast<double>(micros) / 1000.0);
    return text;
}

// A percentile in the histogram's last bucket is only known to be a second or more.
std::string percentileText(const load::Histogram& h, double fraction) {
    std::uint64_t micros = h.percentile(fraction);
    return micros >= load::Histogram::kBuckets - 1 ? "1000 ms or more" : millis(micros);
}

void printLatency(const char* name, const Options& o, const load::BotReport& r) {
    const auto& h = r.latency;
    std::printf("%s: %u of %d clients playing, %u failed; %.0f messages/s; latency p50 %s, p99 %s, max %s\n", name,
                r.playing, 2 * o.matches, r.failed, static_cast<double>(r.received) / o.seconds,
                percentileText(h, 0.50).c_str(), percentileText(h, 0.99).c_str(), millis(h.maxMicros).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::cerr << kUsage;
        return 2;
    }
    // Goes two levels up from the tool's path, so build/load/kelo-game-load leads to
    // build/kelo-game.
    if (o.server.empty()) o.server = (std::filesystem::path(argv[0]).parent_path().parent_path() / "kelo-game").string();
    long softBefore = 0;
    long limit = raiseOpenFileLimit(&softBefore);
    std::printf("open-file limit: %ld (soft limit was %ld)\n", limit, softBefore);
    // The server holds one descriptor per client and a few of its own.
    long serverNeeds = 2L * o.matches + 64;
    // 1000 matches need 2064 descriptors; a limit of 1024 has room for 480 matches.
    if (serverNeeds > limit) {
        std::fprintf(stderr, "kelo-game-load: %d matches need %ld descriptors in the server; at most %ld matches fit\n",
                     o.matches, serverNeeds, (limit - 64) / 2);
        return 1;
    }
    // About a thousand clients per worker, at most six workers.
    if (o.workers <= 0) o.workers = static_cast<int>(std::clamp((2L * o.matches + 999) / 1000, 1L, 6L));
    // A write to a pipe or socket whose other end is gone now returns an error instead of ending
    // the process. Set before the forks so the children inherit it.
    signal(SIGPIPE, SIG_IGN);

    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kelo-game-load-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    std::string dir = pattern;
    auto accounts = makeAccounts(dir + "/kelo-web.sqlite3", 2 * o.matches);

    // The baseline: the same clients, the same bytes, against a plain echo.
    int portPipe[2];
    if (pipe(portPipe)) return 1;
    // Forked while this process has a single thread; the echo threads are started in the child.
    pid_t echo = fork();
    if (echo == 0) {
        echoServer(portPipe[1], o.echoThreads);
        _exit(0);
    }
    int echoPort = 0;
    (void)!read(portPipe[0], &echoPort, sizeof echoPort);
    Outcome baseline = runPhase(o, accounts, echoPort, true, echo);
    kill(echo, SIGTERM);
    waitpid(echo, nullptr, 0);

    // The game server, on the bots' database, told to take them all.
    int out[2];
    if (pipe(out)) return 1;
    pid_t server = fork();
    if (server == 0) {
        // The server's standard output goes into the pipe so the parent can read the line that
        // names its ports.
        dup2(out[1], 1);
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 2);
        setenv("KELO_CONFIG_DIR", dir.c_str(), 1);
        // Room for the bots plus 16 more, so 1000 matches allow 2016 connections.
        setenv("KELO_GAME_MAX_CONNECTIONS", std::to_string(2 * o.matches + 16).c_str(), 1);
        std::string db = dir + "/kelo-web.sqlite3";
        execl(o.server.c_str(), o.server.c_str(), "--db", db.c_str(), "--port-a", "0", "--port-b", "0", nullptr);
        // Reached only if execl failed. The pipe then closes without a line and the parent reports
        // that the server did not start.
        _exit(127);
    }
    // With this copy of the write end open, the loop below would not see end of file if the server
    // exits early.
    close(out[1]);
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    int portA = 0, portB = 0;
    if (std::sscanf(line.c_str(), "kelo-game: listening on 127.0.0.1:%d and 127.0.0.1:%d", &portA, &portB) != 2) {
        std::fprintf(stderr, "kelo-game-load: %s did not start\n", o.server.c_str());
        return 1;
    }
    Outcome relay = runPhase(o, accounts, portB, false, server);
    kill(server, SIGTERM);
    // The server has to be gone before its database directory is removed.
    waitpid(server, nullptr, 0);
    std::filesystem::remove_all(dir);

    std::printf("%d matches, %d clients in %d worker processes, %.0f s measured after %.0f s warm-up\n", o.matches,
                2 * o.matches, o.workers, o.seconds, o.warmup);
    printLatency("echo ", o, *baseline.report);
    printLatency("relay", o, *relay.report);
    // At least 1, so an echo run with no samples or a p99 of 0 does not cause a division by zero.
    double echoP99 = static_cast<double>(std::max<std::uint64_t>(1, baseline.report->latency.percentile(0.99)));
    std::printf("relay p99 / echo p99: %.2fx\n", static_cast<double>(relay.report->latency.percentile(0.99)) / echoP99);
    long connections = 2L * o.matches;
    // Memory per connection is the growth from idle to loaded shared over the clients: 60000 KB
    // more with 2000 connections gives 30.0 KB.
    std::printf("server: %.1f%% of one core; memory %.1f KB per connection (resident %ld KB idle, %ld KB with %ld connections)\n",
                100.0 * relay.serverCpu, static_cast<double>(relay.rssLoadedKb - relay.rssIdleKb) / connections,
                relay.rssIdleKb, relay.rssLoadedKb, connections);
    std::printf("echo server (%d threads): %.1f%% of one core\n", o.echoThreads, 100.0 * baseline.serverCpu);
    return 0;
}
