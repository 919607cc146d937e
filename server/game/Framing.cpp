// Frames and fields of the game server's messages.
#include "Framing.h"

#include <charconv>
#include <cstdint>

namespace game {

// Turns a byte stream into frames, frames into fields and fields into integers. An unfinished
// frame waits in pending_ across calls, so a message may arrive in any number of pieces. The
// fields are views into the frame and last only as long as its text.
FrameReader::Result FrameReader::next(std::string_view& bytes, std::string& frame) {
    auto end = bytes.find('\x03');
    std::size_t take = end == std::string_view::npos ? bytes.size() : end;
    // The 1 is the end byte: 255 bytes of content fit, 256 do not.
    if (pending_.size() + take + 1 > kMaxFrameBytes) return Result::TooLong;
    pending_.append(bytes.data(), take);
    if (end == std::string_view::npos) {
        bytes = {};
        return Result::NeedMore;
    }
    bytes.remove_prefix(end + 1);
    frame.swap(pending_);
    pending_.clear();
    return Result::Frame;
}

std::vector<std::string_view> splitFields(std::string_view frame) {
    std::vector<std::string_view> fields;
    while (!frame.empty()) {
        auto sep = frame.find('\x02');
        // "A", 0x02, 0x02, "B", 0x02 gives "A", "" and "B".
        fields.push_back(frame.substr(0, sep));
        if (sep == std::string_view::npos) break;
        frame.remove_prefix(sep + 1);
    }
    return fields;
}

std::optional<int> parseInteger(std::string_view text) {
    std::string_view digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    // Ten digits are enough for any 32-bit value and cannot overflow the 64-bit one below; the
    // range check then refuses 2147483648 but takes -2147483648.
    if (digits.empty() || digits.size() > 10) return std::nullopt;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.size() != text.size()) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace game
