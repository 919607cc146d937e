// Which nicknames the web service accepts.
#pragma once

#include <string>
#include <string_view>

namespace web {

inline constexpr int kNicknameMaxCharacters = 8;

// A nickname is accepted when it is valid UTF-8 of 1 to 8 characters, at least 2 bytes long when
// every byte is printable ASCII (33..126) and at least 4 bytes otherwise, and holds no control
// character, no space of any kind, no "&" and no invisible format character.
bool nicknameAcceptable(std::string_view nickname);

// The nickname with ASCII letters in lower case: two nicknames are one name when these are equal.
std::string foldNickname(std::string_view nickname);

}  // namespace web
