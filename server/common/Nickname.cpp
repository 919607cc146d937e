// Nickname checks: well-formed UTF-8, the game's length rule, no blanks or invisible characters.
#include "Nickname.h"

#include <cstdint>

namespace web {
namespace {

// Decodes one UTF-8 character at `i`, advancing it; -1 for an ill-formed sequence.
std::int32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    int length;
    std::int32_t cp;
    if (lead < 0x80) { length = 1; cp = lead; }
    else if (lead >= 0xc2 && lead <= 0xdf) { length = 2; cp = lead & 0x1f; }
    else if (lead >= 0xe0 && lead <= 0xef) { length = 3; cp = lead & 0x0f; }
    else if (lead >= 0xf0 && lead <= 0xf4) { length = 4; cp = lead & 0x07; }
    else return -1;
    if (i + length > s.size()) return -1;
    for (int k = 1; k < length; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xc0) != 0x80) return -1;
        cp = (cp << 6) | (c & 0x3f);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const std::int32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return -1;
    i += length;
    return cp;
}

// Characters a player could not see or tell apart, and those the game strips from its input box.
bool forbidden(std::int32_t cp) {
    return cp <= 0x20 || cp == 0x7f || cp == '&' || (cp >= 0x80 && cp <= 0xa0) || cp == 0xad ||
           cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200f) || (cp >= 0x2028 && cp <= 0x202f) ||
           (cp >= 0x205f && cp <= 0x206f) || cp == 0x3000 || cp == 0x3164 || cp == 0xfeff ||
           (cp >= 0xfff0 && cp <= 0xffff);
}

}  // namespace

bool nicknameAcceptable(std::string_view nickname) {
    int characters = 0;
    bool plain = true;
    for (std::size_t i = 0; i < nickname.size();) {
        std::int32_t cp = nextCodePoint(nickname, i);
        if (cp < 0 || forbidden(cp)) return false;
        if (cp < 33 || cp > 126) plain = false;
        ++characters;
    }
    if (characters == 0 || characters > kNicknameMaxCharacters) return false;
    return nickname.size() >= (plain ? 2u : 4u);
}

std::string foldNickname(std::string_view nickname) {
    std::string folded(nickname);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

}  // namespace web
