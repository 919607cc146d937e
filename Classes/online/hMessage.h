// The game server's messages: their type codes, building one, and reading its fields with every value
// held to a range, since everything from the network is hostile until read.
#pragma once

#include <climits>
#include <initializer_list>
#include <string>
#include <string_view>

class hMessage {
public:
    // Framing bytes: before each field, and at the end of a message.
    static constexpr char kField = 0x02;
    static constexpr char kEnd = 0x03;

    // Type codes. The socket events (11-13) never travel; they stand in the screen's queue beside messages.
    static constexpr int kKeepAlive = 10;
    static constexpr int kSockConnect = 11, kSockClosed = 12, kSockError = 13;
    static constexpr int kLogin = 20;
    static constexpr int kRoomWaiting = 49, kQuickMatch = 50, kRoomJoined = 51;
    static constexpr int kUserJoin = 56, kUserExit = 57, kUserInfo = 58;
    static constexpr int kReady = 66, kGameGo = 67;
    static constexpr int kResult = 75;  // from the server the match result; from the client the top-out
    static constexpr int kMakeRoom = 79, kJoinFriend = 80;

    // Login results.
    static constexpr int kNotAuthorised = 1, kAccepted = 2, kServerBusy = 3, kVersionTooOld = 4;
    // The protocol version the login carries.
    static constexpr int kProtocolVersion = 2;
    // Reasons of a failed join.
    static constexpr int kNoSuchRoom = 1, kRoomFull = 2;

    // A name is cut to what a plate and a panel show.
    static constexpr size_t kNameCharacters = 12;

    // The bytes of a message: the type byte, each field after 0x02, then 0x03. A last field "" gives
    // the 0x02 0x03 ending several client messages have.
    static std::string Build(int type, std::initializer_list<std::string_view> fields);
    // Hands a built message to the transport, its length counted up to the end byte.
    static void Send(const std::string& message);

    // A field read as a decimal integer from its start (0 when it does not start with one), saturated
    // rather than overflowing, then held to [lo, hi].
    static int Int(std::string_view field, int lo = INT_MIN, int hi = INT_MAX);
    // A field read as a real number; not a finite number reads as 0; held to [lo, hi].
    static float Real(std::string_view field, float lo, float hi);
    // A name with every broken UTF-8 byte and control character dropped, cut to kNameCharacters.
    static std::string Name(std::string_view field);

    // The stored account may be sent only when the index is digits and the key hexadecimal digits,
    // each of a sane length: anything else could forge frames in the login.
    static bool IsAccountIndex(std::string_view index);
    static bool IsAccountKey(std::string_view key);
};
