// The reply body the game reads: a code byte, fields separated by 0x02, ended by 0x03.
#pragma once

#include <string>
#include <vector>

namespace web {

// Result codes, sent as the byte value itself (not a digit character).
inline constexpr char kCodeRefused = 4;  // unknown account, taken nickname, refused request
inline constexpr char kCodeOk = 5;
inline constexpr char kCodeOther = 6;  // nickname with bad characters; gift already taken

// The code as field 0, then `fields`, each after a 0x02, and a final 0x03.
std::string encodeReply(char code, const std::vector<std::string>& fields = {});

// A rating as the game shows it, with one decimal.
std::string formatRate(double rate);

}  // namespace web
