// The web service's replies written into the game-wide record, and the account kept on the device.
#pragma once

#include "online/hWebResults.h"

class hAccount {
public:
    // Profile fields 3 to 21 into hGame; with `identity` (the new-user reply) fields 1 and 2 as well.
    static void WriteProfile(const hWebProfile& profile, bool identity);
    // userIndex under "INDEX" and userKey under "IDKEY", each flushed at once.
    static void StoreIdentity();
    // "INDEX" and "IDKEY" stored as empty texts so the next start registers anew; the fields in
    // memory keep their values.
    static void ForgetStoredAccount();
    // The balance and the three item levels.
    static void WriteUpgrade(const hWebUpgrade& upgrade);
    // The balance with the gift.
    static void WriteGift(const hWebGift& gift);
    // Serial, level, experience and balance; returns the new level when it rose, else 0.
    static int WriteReport(const hWebReport& report);
};
