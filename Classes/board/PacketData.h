// One in-match board event: the message type and up to five values (0 where the event has none).
#pragma once

struct PacketData {
    // The message types of the board events and of the item event.
    static constexpr int kRelease = 68;
    static constexpr int kMove = 69;
    static constexpr int kLock = 70;
    static constexpr int kLockDropped = 71;
    static constexpr int kClear = 72;
    static constexpr int kGravity = 73;
    static constexpr int kGarbage = 74;
    static constexpr int kTopOut = 75;
    static constexpr int kItem = 78;

    int type = 0;
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    int value4 = 0;
    int value5 = 0;

    bool operator==(const PacketData&) const = default;
};
