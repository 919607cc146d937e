// Fuzzes hSocket::Split: the fields, joined again with the separator, give back the text up to the
// cut after the thirtieth field, and no field holds the separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "online/hSocket.h"

namespace {

std::string_view withoutTrailing(std::string_view s, char sep) {
    while (!s.empty() && s.back() == sep) s.remove_suffix(1);
    return s;
}

}  // namespace

// The first byte is the separator, the rest the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const char sep = char(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const hSocket::Fields fields = hSocket::Split(text, data[0]);

    // The text as far as the thirtieth separator: what the thirty fields can hold.
    std::string_view kept = text;
    size_t at = 0;
    for (int seen = 0; seen < hSocket::kSplitFields; ++seen) {
        at = kept.find(sep, at);
        if (at == std::string_view::npos) break;
        if (seen == hSocket::kSplitFields - 1) kept = kept.substr(0, at);
        ++at;
    }

    std::string joined;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].find(sep) != std::string::npos) std::abort();
        if (i) joined += sep;
        joined += fields[i];
    }
    // Fields past the last one present are empty, so trailing separators carry no information.
    if (withoutTrailing(joined, sep) != withoutTrailing(kept, sep)) std::abort();
    return 0;
}
