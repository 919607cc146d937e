// kelo-web: the reference web service on loopback, or the writer of a fresh settings file.
#include "AccountStore.h"
#include "Endpoints.h"
#include "ServerSettings.h"
#include "StoreSettings.h"
#include "WebService.h"

#include "engine/ConfigFile.h"
#include "engine/Paths.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace {

// Reads the command line and either writes a settings file or starts the web service. main()
// settles the settings, port and database first and gives up with status 1 where they cannot be
// used (2 for bad arguments). It then blocks the stop signals, builds store, endpoints and service
// in the order they depend on each other, and serves on a second thread. The main thread waits for
// a signal, stops the service and joins that thread before those objects go out of scope.
const char* kUsage =
    "usage: kelo-web [--port N] [--db PATH] [--config PATH]\n"
    "       kelo-web --write-default-config [--config PATH]\n"
    "Serves the game's web service on 127.0.0.1. The port defaults to web.port of the settings file\n"
    "(default <settings folder>/kelo.conf), the database to <settings folder>/kelo-web.sqlite3, or to\n"
    "PostgreSQL when db.url = postgresql://... is set.\n"
    "--write-default-config creates the settings file with new signature texts unless it exists.\n";

struct Options {
    // -1 means not given on the command line, so main() falls back to web.port.
    int port = -1;
    std::string database;
    std::string config;
    bool writeDefault = false;
};

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that ends the line without its value falls through to the last else and is
        // refused, so argv[++i] stays in range.
        bool hasValue = i + 1 < argc;
        if (arg == "--write-default-config") {
            o.writeDefault = true;
        } else if (arg == "--port" && hasValue) {
            if (!web::parsePort(argv[++i], o.port)) return false;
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

const web::ServerLog logLine("kelo-web");

// A failed write still counts as success when the load finds a file at the path, so running this
// again keeps the existing settings and returns 0.
int writeDefault(const std::string& path) {
    std::string error;
    if (engine::ConfigFile::writeFreshDefault(path, &error)) {
        std::cout << "kelo-web: wrote " << path << std::endl;
        return 0;
    }
    if (engine::ConfigFile::load(path).fileFound()) {
        std::cout << "kelo-web: kept " << path << std::endl;
        return 0;
    }
    logLine(error);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (options.config.empty()) options.config = engine::ConfigFile::defaultPath();
    if (options.writeDefault) return writeDefault(options.config);

    engine::ConfigFile config = web::loadServerSettings(options.config, logLine);

    std::vector<std::string> missing;
    auto signer = web::Signer::fromConfig(config, &missing);
    // Only logged here; the exit waits until the port has been checked too, so one run names both
    // problems.
    for (const std::string& key : missing) logLine("missing setting " + key);
    web::GameServers servers{config.get("game.host"), config.getInt("game.port_a", 0), config.get("game.host"),
                             config.getInt("game.port_b", 0)};
    // Unlike a missing signature text, a gap here does not prevent the start.
    for (const char* key : {"game.host", "game.port_a", "game.port_b"}) {
        if (!config.has(key)) logLine(std::string("missing setting ") + key + "; profiles will hand out no game server");
    }
    if (options.port < 0) options.port = config.getInt("web.port", -1);
    if (options.port < 0 || options.port > 65535) logLine("no port: give --port or set web.port");
    if (!signer || options.port < 0 || options.port > 65535) return 1;
    if (!options.database.empty() && config.has(web::kDatabaseUrlKey)) {
        logLine("--db names a SQLite file but db.url is set; give one of them");
        return 1;
    }
    if (options.database.empty()) options.database = engine::configDirectory() + "/kelo-web.sqlite3";

    // SIGINT and SIGTERM are taken by sigwait below, in the main thread only: every thread started
    // from here on inherits the blocked mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // SIGUSR1 is the serving thread's wake-up call; it is blocked with the others because its
    // default action would end the process.
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        web::AccountStore store(web::openConfiguredBackend(config, options.database, logLine));
        web::Endpoints endpoints(store, *signer, servers);
        web::WebService service(endpoints, logLine);
        int port = service.bindLoopback(options.port);
        if (port < 0) {
            logLine("cannot listen on 127.0.0.1:" + std::to_string(options.port));
            return 1;
        }
        std::cout << "kelo-web: listening on http://127.0.0.1:" << port << std::endl;

        bool served = true;
        std::thread serving([&] {
            served = service.run();
            kill(getpid(), SIGUSR1);  // wakes the main thread if serving ended on its own
        });
        int signal = 0;
        // After SIGINT or SIGTERM the serving thread still sends SIGUSR1 when run() ends; being
        // blocked, that signal just stays pending.
        sigwait(&stopSignals, &signal);
        if (signal != SIGUSR1) logLine(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
        service.stop();
        serving.join();
        logLine("stopped");
        // Status 1 needs both: serving ended by itself and run() returned false. The join above
        // makes served readable here without a lock.
        return signal == SIGUSR1 && !served ? 1 : 0;
    } catch (const std::exception& e) {
        logLine(std::string("cannot start: ") + e.what());
        return 1;
    }
}
