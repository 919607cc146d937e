// hMessage: building the game server's messages and reading their fields.
#include "online/hMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Utf8.h"
#include "online/hSocket.h"

namespace {

constexpr size_t kIndexDigits = 18;
constexpr size_t kMaxKeyDigits = 128;

// The cast matters because the ctype tests are undefined for negative char values. Empty text
// passes, so callers check for that themselves.
bool allOf(std::string_view text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(), [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
}

}  // namespace

// Fields are copied unescaped, so none may contain 0x02 or 0x03. Type 20 with "7" and "" gives the
// bytes 14 02 37 02 03 in hexadecimal.
std::string hMessage::Build(int type, std::initializer_list<std::string_view> fields) {
    std::string message(1, char(type));
    for (std::string_view f : fields) {
        message += kField;
        message += f;
    }
    message += kEnd;
    return message;
}

void hMessage::Send(const std::string& message) { hSocket::get()->send(message.data(), unsigned(message.size())); }

int hMessage::Int(std::string_view field, int lo, int hi) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    long long value = 0;
    // Stops at the first other character, so "12ab" reads as 12. The cap of 2^40 lies beyond int
    // but leaves room for another times ten, so long digit runs end at lo or hi.
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (field[i] - '0'), 1LL << 40);
    if (negative) value = -value;
    return int(std::clamp<long long>(value, lo, hi));
}

float hMessage::Real(std::string_view field, float lo, float hi) {
    // strtod needs a terminated string, which a view doesn't promise; the copy also limits the
    // text to 64 bytes.
    const std::string text(field.substr(0, 64));
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value)) return std::clamp(0.0f, lo, hi);
    return float(std::clamp<double>(value, lo, hi));
}

std::string hMessage::Name(std::string_view field) {
    std::string clean = engine::utf8Sanitized(field);
    // Bytes below 0x20 and 0x7F are never part of a longer UTF-8 character, so erasing them leaves
    // the rest intact. Cutting comes last, so dropped characters don't count towards the limit.
    std::erase_if(clean, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return std::string(engine::utf8Prefix(clean, kNameCharacters));
}

bool hMessage::IsAccountIndex(std::string_view index) {
    return !index.empty() && index.size() <= kIndexDigits && allOf(index, std::isdigit);
}

bool hMessage::IsAccountKey(std::string_view key) {
    return !key.empty() && key.size() <= kMaxKeyDigits && allOf(key, std::isxdigit);
}
