// The message types of the game server's protocol and the values its fields carry.
#pragma once

namespace game {

// The first byte of every message, in both directions.
enum MessageType : int {
    kKeepAlive = 10,
    kLogin = 20,          // client: index, key, version; server: result and the profile
    kQuickWaiting = 49,   // server: a quick-match room was opened, waiting for an opponent
    kQuickMatch = 50,     // client: join or open a quick-match room
    kRoomJoined = 51,     // server: the player joined a room
    kOpponentIn = 56,     // server: the opponent's profile
    kOpponentOut = 57,    // server: the opponent left
    kProfileAfter = 58,   // server: one player's profile after a match
    kReady = 66,          // both: ready state and item picks
    kMatchStart = 67,     // server: the two sequence starts
    kRelease = 68,        // board events 68..74 are relayed from one player to the other
    kMove = 69,
    kLock = 70,
    kLockDropped = 71,
    kClear = 72,
    kGravity = 73,
    kGarbage = 74,
    kTopOut = 75,         // client: its board topped out; server: this player's result
    kItemUsed = 78,
    kRoomMade = 79,       // client: make a friend room; server: made
    kJoinFriend = 80,     // client: join by nickname; server: joining failed
};

// Field [1] of the login reply.
enum LoginResult : int {
    kLoginNotAuthorised = 1,
    kLoginAccepted = 2,
    kLoginServerBusy = 3,
    kLoginVersionTooOld = 4,
};

// Field [1] of the failed-join reply.
enum JoinFailure : int {
    kNoSuchRoom = 1,
    kRoomFull = 2,
};

// The only protocol version the server speaks.
inline constexpr const char* kProtocolVersion = "2";

// Room roles, written into the messages about one player: the maker and the one who joined.
inline constexpr int kRoleMaker = 1;
inline constexpr int kRoleJoiner = 2;

// Items by their number on the wire minus one.
inline constexpr int kItemCount = 3;

}  // namespace game
