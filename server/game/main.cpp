// kelo-game: the reference game server on loopback, beside kelo-web and on its database.
#include "AccountWorker.h"
#include "GameServer.h"
#include "MatchLedger.h"

#include "ServerSettings.h"
#include "StoreSettings.h"

#include "engine/ConfigFile.h"
#include "engine/Paths.h"

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <string>

namespace {

// Starts and stops the game server process. Command line options come first, the settings file
// fills in what they leave out, and bad values end the program before the database is opened. Then
// a ledger over the database, a worker on that ledger and a server on the worker are built in that
// order around one asio context. The main thread stays in that context's loop until SIGINT or
// SIGTERM, whose handler winds the parts down. The exit code is 2 for a bad command line, 1 for a
// failed start and 0 after a normal stop.
const char* kUsage =
    "usage: kelo-game [--config PATH] [--db PATH] [--port-a N] [--port-b N]\n"
    "Serves online matches on 127.0.0.1: quick matches on port A, friend rooms on port B. The ports\n"
    "default to game.port_a and game.port_b of the settings file (default <settings folder>/kelo.conf),\n"
    "the database to the web service's, <settings folder>/kelo-web.sqlite3, or PostgreSQL when\n"
    "db.url = postgresql://... is set. Port 0 takes any free port.\n";

// Holds only what the command line said. A port of -1 means not given, because 0 is a valid
// request for any free port; empty strings mean the same for the two paths.
struct Options {
    int portA = -1;
    int portB = -1;
    std::string database;
    std::string config;
};

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that comes last without its value matches no branch below and ends in the
        // refusal, so argv is never read past its end.
        bool hasValue = i + 1 < argc;
        if (arg == "--port-a" && hasValue) {
            if (!web::parsePort(argv[++i], o.portA)) return false;
        } else if (arg == "--port-b" && hasValue) {
            if (!web::parsePort(argv[++i], o.portB)) return false;
        } else if (arg == "--db" && hasValue) {
            o.database = argv[++i];
        } else if (arg == "--config" && hasValue) {
            o.config = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

const web::ServerLog logLine("kelo-game");

// Every connection is a descriptor: take all the hard limit allows.
void raiseOpenFileLimit() {
    rlimit limit{};
    // A failure here or in setrlimit is not fatal: the server goes on with the limit it already
    // has.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// The name under which this server holds logins in a shared database: the machine and its ports, so
// a restart on the same ports takes over its own logins at once; with a port chosen by the system,
// the process too.
std::string serverIdentity(const Options& o) {
    // The zeroed buffer and the size less one keep the name terminated even when gethostname cuts
    // it short.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    // Ports 7000 and 7001 on machine "box" give "box:7000:7001"; with both ports 0, process 4321
    // gives "box:0:0:4321".
    std::string id = std::string(host) + ":" + std::to_string(o.portA) + ":" + std::to_string(o.portB);
    if (o.portA == 0 || o.portB == 0) id += ":" + std::to_string(getpid());
    return id;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (options.config.empty()) options.config = engine::ConfigFile::defaultPath();
    engine::ConfigFile config = web::loadServerSettings(options.config, logLine);
    if (options.portA < 0) options.portA = config.getInt("game.port_a", -1);
    if (options.portB < 0) options.portB = config.getInt("game.port_b", -1);
    bool portsGiven = true;
    // Both ports are checked before giving up, so one run reports each one that is missing or out
    // of range.
    for (auto [port, name] : {std::pair{options.portA, "a"}, std::pair{options.portB, "b"}}) {
        if (port >= 0 && port <= 65535) continue;
        logLine(std::string("no port ") + name + ": give --port-" + name + " or set game.port_" + name);
        portsGiven = false;
    }
    if (!portsGiven) return 1;
    game::LobbySettings settings;
    // Read as a signed int so that a negative setting is caught below; cast straight to size_t, -1
    // would become a huge limit.
    int limit = config.getInt("game.max_connections", static_cast<int>(settings.maxConnections));
    if (limit <= 0) {
        logLine("game.max_connections must be a positive number");
        return 1;
    }
    settings.maxConnections = static_cast<std::size_t>(limit);
    // This must come before the default path is filled in, or every setup with db.url would look
    // like a conflict.
    if (!options.database.empty() && config.has(web::kDatabaseUrlKey)) {
        logLine("--db names a SQLite file but db.url is set; give one of them");
        return 1;
    }
    if (options.database.empty()) options.database = engine::configDirectory() + "/kelo-web.sqlite3";
    raiseOpenFileLimit();

    try {
        // Locals are destroyed in reverse order, so the server goes before the worker, context and
        // ledger it was built on.
        game::MatchLedger ledger(web::openConfiguredBackend(config, options.database, logLine));
        ledger.serveAs(serverIdentity(options));
        asio::io_context io(1);
        game::AccountWorker worker(ledger, io);
        game::GameServer server(io, worker, logLine, settings, std::random_device{}());
        std::string error;
        if (!server.listen(options.portA, options.portB, &error)) {
            logLine(error);
            return 1;
        }
        // The ports are asked of the server, since a requested 0 has become a real number by now;
        // endl flushes the line at once for whoever waits on it.
        std::cout << "kelo-game: listening on 127.0.0.1:" << server.portA() << " and 127.0.0.1:" << server.portB()
                  << std::endl;

        asio::signal_set stopSignals(io, SIGINT, SIGTERM);
        stopSignals.async_wait([&](const asio::error_code& ec, int signal) {
            if (ec) return;
            logLine(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
            server.stop();
            // A match being credited is written whole before the program ends.
            worker.finish();
            io.stop();
        });
        // Blocks here; the signal handler also runs inside this call, on this thread.
        io.run();
        // Covers a loop that ends without the handler as well, so finish may be called twice. The
        // ledger stops serving only after the worker is done with it.
        worker.finish();
        ledger.stopServing();
        logLine("stopped");
        return 0;
    } catch (const std::exception& e) {
        logLine(std::string("cannot start: ") + e.what());
        return 1;
    }
}
