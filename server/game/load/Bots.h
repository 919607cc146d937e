// The load tool's simulated players: pairs that meet in friend rooms and then play at the game's
// pace (a board event every 0.2 s each, a keep-alive every 10 s), timing every relayed message.
// Against an echo server the same clients send the same bytes and time the echo instead.
#pragma once

#include "Histogram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace load {

struct BotAccount {
    std::int64_t index;
    std::string key;
    std::string nickname;
};

struct BotRun {
    int port = 0;
    bool echo = false;                  // time echoes from a plain echo server instead of relays
    std::vector<BotAccount> accounts;   // two per match: maker, joiner
    double warmupSeconds = 3;
    double measureSeconds = 20;
};

struct BotReport {
    Histogram latency;
    std::uint64_t received = 0;  // timed messages within the measured window
    std::uint32_t playing = 0;   // bots that reached play
    std::uint32_t failed = 0;    // bots whose connection failed or was closed
};

// Runs the bots of `run` on one thread until the measured window ends; fills `report`.
// Writes one byte to `readyFd` once every bot plays (or failed), waits for one byte on `goFd`, then
// warms up and measures.
void runBots(const BotRun& run, BotReport& report, int readyFd, int goFd);

}  // namespace load
