// Several kelo-game and kelo-web processes on loopback against one shared database, as they would
// run on several machines: web service i hands out the ports of game server i.
#pragma once

#include "ChildProcess.h"
#include "SharedDatabase.h"
#include "WebServiceHarness.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

namespace rehearsal {

using webtest::GamePorts;

class Deployment {
public:
    // Writes the settings file (the test harness's signature texts, so webtest::GameClient signs
    // as the programs check) and starts `servers` game servers, then as many web services.
    Deployment(SharedDatabase& database, const kelo_test::TempDir& dir, int servers) : database_(database) {
        std::ofstream conf(dir.file("kelo.conf"));
        conf << "game.host = 127.0.0.1\n";
        for (const char* endpoint : {"newuser", "userup", "usersingle", "useregg"}) {
            webtest::Texts t = webtest::textsFor(endpoint);
            conf << "sig." << endpoint << ".prefix = " << t.prefix << "\nsig." << endpoint << ".suffix = " << t.suffix << "\n";
        }
        conf.close();
        for (int i = 0; i < servers; ++i) {
            std::vector<std::string> args = database.serverArguments();
            for (const char* a : {"--port-a", "0", "--port-b", "0"}) args.push_back(a);
            games_.push_back(std::make_unique<webtest::Child>(KELO_GAME_PROGRAM, args, dir.path(),
                                                              database.serverEnvironment()));
            GamePorts p = webtest::waitForGamePorts(*games_.back());
            if (p.a == 0) {
                problem_ = "game server " + std::to_string(i) + " did not start: " + games_.back()->readErrors();
                return;
            }
            gamePorts_.push_back(p);
        }
        for (int i = 0; i < servers; ++i) {
            std::vector<std::string> args = database.serverArguments();
            for (const char* a : {"--port", "0"}) args.push_back(a);
            std::vector<std::string> env = database.serverEnvironment();
            env.push_back("KELO_GAME_PORT_A=" + std::to_string(gamePorts_[i].a));
            env.push_back("KELO_GAME_PORT_B=" + std::to_string(gamePorts_[i].b));
            webs_.push_back(std::make_unique<webtest::Child>(KELO_WEB_PROGRAM, args, dir.path(), env));
            int port = webtest::waitForWebPort(*webs_.back());
            if (port == 0) {
                problem_ = "web service " + std::to_string(i) + " did not start: " + webs_.back()->readErrors();
                return;
            }
            webPorts_.push_back(port);
        }
        // Each program logs a line per request: its pipe is read all along, so it never blocks on it.
        draining_ = std::thread([this] {
            while (!stop_) {
                drain();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~Deployment() {
        stop_ = true;
        if (draining_.joinable()) draining_.join();
    }
    Deployment(const Deployment&) = delete;
    Deployment& operator=(const Deployment&) = delete;

    // Empty when every program started; else what went wrong.
    const std::string& problem() const { return problem_; }
    int webPort(int i) const { return webPorts_.at(i); }
    GamePorts gamePorts(int i) const { return gamePorts_.at(i); }
    SharedDatabase& database() { return database_; }

    // Everything the programs wrote to standard error so far, for a failure's message.
    std::string logs() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string out;
        for (std::size_t i = 0; i < games_.size(); ++i) out += "== game " + std::to_string(i) + "\n" + games_[i]->readErrors();
        for (std::size_t i = 0; i < webs_.size(); ++i) out += "== web " + std::to_string(i) + "\n" + webs_[i]->readErrors();
        return out;
    }

private:
    void drain() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& g : games_) g->readErrors();
        for (auto& w : webs_) w->readErrors();
    }

    SharedDatabase& database_;
    std::vector<std::unique_ptr<webtest::Child>> games_, webs_;
    std::vector<GamePorts> gamePorts_;
    std::vector<int> webPorts_;
    std::string problem_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread draining_;
};

}  // namespace rehearsal
