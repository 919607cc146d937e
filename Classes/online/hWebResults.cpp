// Reading the fields of each code-5 reply into its record.
#include "online/hWebResults.h"

// Copies a reply's fields by position into typed records. Field 0 holds the code byte, so the data
// starts at field 1. Absent fields become empty text or 0, and the reply's status is not looked at
// here.
hWebProfile hWebProfile::From(const hWebReply& r) {
    hWebProfile p;
    p.userIndex = r.Text(1);
    p.userKey = r.Text(2);
    p.nickname = r.Text(3);
    p.rate = r.Float(4);
    p.record1 = r.Int(5);
    p.record2 = r.Int(6);
    p.record3 = r.Int(7);
    p.record4 = r.Int(8);
    p.level = r.Int(9);
    p.exp = r.Int(10);
    p.coins = r.Int(11);
    p.winStreak = r.Int(12);
    p.record5 = r.Int(13);
    p.cloudLevel = r.Int(14);
    p.bubbleLevel = r.Int(15);
    p.magnetLevel = r.Int(16);
    p.serverHostA = r.Text(17);
    p.serverPortA = r.Int(18);
    p.serverHostB = r.Text(19);
    p.serverPortB = r.Int(20);
    p.resultSerial = r.Int(21);
    return p;
}

hWebUpgrade hWebUpgrade::From(const hWebReply& r) {
    // The braces fill the members in declaration order, so reordering the struct would move values
    // silently.
    return {r.Truncated(1), r.Int(2), r.Int(3), r.Int(4)};
}

hWebReport hWebReport::From(const hWebReply& r) {
    return {r.Int(1), r.Int(2), r.Int(3), r.Int(4), r.Int(5), r.Int(6), r.Int(7), r.Int(8)};
}

hWebGift hWebGift::From(const hWebReply& r) { return {r.Truncated(1)}; }
