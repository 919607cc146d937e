// Cutting a client's byte stream into messages, and reading their fields.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The longest message a client may send, its end byte included: the game builds them in 256 bytes.
inline constexpr std::size_t kMaxFrameBytes = 256;

// Collects bytes until an end byte 0x03 completes a frame; never holds more than one frame's worth.
class FrameReader {
public:
    enum class Result { Frame, NeedMore, TooLong };
    // Takes `bytes` in and returns the next frame via `frame` (without its 0x03), as many times as
    // frames are complete; `bytes` is consumed as it goes.
    Result next(std::string_view& bytes, std::string& frame);

private:
    std::string pending_;
};

// A message's fields split at 0x02 as the game splits them: field 0 is the type byte, consecutive
// separators give empty fields, a separator at the very end gives none.
std::vector<std::string_view> splitFields(std::string_view frame);

// A whole decimal integer as "%d" writes it (an optional minus sign, digits, 32 bits); nothing else.
std::optional<int> parseInteger(std::string_view text);

}  // namespace game
