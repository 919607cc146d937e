// UTF-8 helpers for text boxes and fonts: dropping broken bytes, counting, cutting, erasing and decoding characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is broken.
inline size_t utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2;
    else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // beyond U+10FFFF
    } else
        return 0;
    if (s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (i == 1 ? (b < lo || b > hi) : (b < 0x80 || b > 0xBF)) return 0;
    }
    return n;
}

// `s` with every byte that is not part of a well-formed character removed.
inline std::string utf8Sanitized(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const size_t n = utf8SequenceLength(s);
        if (n) out.append(s.substr(0, n));
        s.remove_prefix(n ? n : 1);
    }
    return out;
}

// The number of characters (code points) in well-formed UTF-8 text.
inline size_t utf8Length(std::string_view s) {
    size_t count = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// The first `chars` characters of well-formed UTF-8 text (all of it when it is shorter).
inline std::string_view utf8Prefix(std::string_view s, size_t chars) {
    size_t i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars-- == 0) break;
    return s.substr(0, i);
}

// Removes the last character of well-formed UTF-8 text; false when it was empty.
inline bool utf8PopBack(std::string& s) {
    if (s.empty()) return false;
    size_t i = s.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    s.erase(i);
    return true;
}

// The code points of UTF-8 text; broken bytes are skipped.
inline std::vector<char32_t> utf8CodePoints(std::string_view s) {
    std::vector<char32_t> out;
    while (!s.empty()) {
        const size_t n = utf8SequenceLength(s);
        if (n) {
            const auto b0 = static_cast<unsigned char>(s[0]);
            char32_t c = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
            for (size_t i = 1; i < n; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
            out.push_back(c);
        }
        s.remove_prefix(n ? n : 1);
    }
    return out;
}

}  // namespace engine
