// What the code-5 replies of the web service carry, read field by field.
#pragma once

#include <string>

#include "online/hWebReply.h"

// The profile of the user-info and new-user replies (fields 1 to 21).
struct hWebProfile {
    std::string userIndex;  // 1 (the new-user reply's is the one to keep)
    std::string userKey;    // 2
    std::string nickname;   // 3
    float rate = 0;         // 4
    int record1 = 0, record2 = 0, record3 = 0, record4 = 0;  // 5-8
    int level = 0;          // 9
    int exp = 0;            // 10
    int coins = 0;          // 11
    int winStreak = 0;      // 12
    int record5 = 0;        // 13
    int cloudLevel = 0, bubbleLevel = 0, magnetLevel = 0;  // 14-16
    std::string serverHostA;  // 17
    int serverPortA = 0;      // 18
    std::string serverHostB;  // 19
    int serverPortB = 0;      // 20
    int resultSerial = 0;     // 21

    static hWebProfile From(const hWebReply& reply);
};

// The upgrade reply: the balance after paying and the three item levels.
struct hWebUpgrade {
    int coins = 0;  // a decimal fraction in the reply, truncated toward zero
    int cloudLevel = 0, bubbleLevel = 0, magnetLevel = 0;

    static hWebUpgrade From(const hWebReply& reply);
};

// The match report reply of a match against the computer.
struct hWebReport {
    int resultSerial = 0;  // the serial to send with the next report
    int level = 0, exp = 0, coins = 0;
    int chainCoins = 0, chainExp = 0;  // won, chain bonus included
    int finalCoins = 0, finalExp = 0;  // what the result panel counts up to

    static hWebReport From(const hWebReply& reply);
    // The coins won before the chain bonus: a win (outcome 1) earned 10 per chain step of `maxChain`,
    // a loss 4.
    int baseCoins(int outcome, int maxChain) const { return chainCoins - (outcome == 1 ? 10 : 4) * maxChain; }
    // The experience won before the chain bonus of 2 per chain step.
    int baseExp(int maxChain) const { return chainExp - 2 * maxChain; }
};

// The coin gift reply: the balance with the gift.
struct hWebGift {
    int coins = 0;  // a decimal fraction in the reply, truncated toward zero

    static hWebGift From(const hWebReply& reply);
};
