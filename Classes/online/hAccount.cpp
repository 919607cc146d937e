// hAccount: which reply field lands in which hGame field, and the stored identity.
#include "online/hAccount.h"

#include "shell/hGame.h"

// Without identity, userIndex and userKey keep their values while all other fields are
// overwritten, so a plain profile reply can't replace the account.
void hAccount::WriteProfile(const hWebProfile& p, bool identity) {
    hGame* g = hGame::get();
    if (identity) {
        g->userIndex = p.userIndex;
        g->userKey = p.userKey;
    }
    g->nickname = p.nickname;
    g->rate = p.rate;
    g->record1 = p.record1;
    g->record2 = p.record2;
    g->record3 = p.record3;
    g->record4 = p.record4;
    g->level = p.level;
    g->exp = p.exp;
    g->coins = p.coins;
    g->winStreak = p.winStreak;
    g->record5 = p.record5;
    g->cloudLevel = p.cloudLevel;
    g->bubbleLevel = p.bubbleLevel;
    g->magnetLevel = p.magnetLevel;
    g->serverHostA = p.serverHostA;
    g->serverPortA = p.serverPortA;
    g->serverHostB = p.serverHostB;
    g->serverPortB = p.serverPortB;
    g->resultSerial = p.resultSerial;
}

// Reads the identity from hGame, not from a reply, so for a new user WriteProfile must have run
// with identity set first.
void hAccount::StoreIdentity() {
    hGame::StoreText("INDEX", hGame::get()->userIndex);
    hGame::StoreText("IDKEY", hGame::get()->userKey);
}

void hAccount::ForgetStoredAccount() {
    hGame::StoreText("INDEX", "");
    hGame::StoreText("IDKEY", "");
}

void hAccount::WriteUpgrade(const hWebUpgrade& u) {
    hGame* g = hGame::get();
    g->coins = u.coins;
    g->cloudLevel = u.cloudLevel;
    g->bubbleLevel = u.bubbleLevel;
    g->magnetLevel = u.magnetLevel;
}

// The reply carries the whole balance, so it replaces coins instead of being added.
void hAccount::WriteGift(const hWebGift& gift) { hGame::get()->coins = gift.coins; }

int hAccount::WriteReport(const hWebReport& r) {
    hGame* g = hGame::get();
    g->resultSerial = r.resultSerial;
    // Compared before g->level is overwritten below, or no rise would ever be seen. Going from 4
    // to 5 returns 5; an equal or lower level returns 0, yet is still stored.
    const int risen = g->level < r.level ? r.level : 0;
    g->level = r.level;
    g->exp = r.exp;
    g->coins = r.coins;
    return risen;
}
