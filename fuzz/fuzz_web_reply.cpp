// Fuzz target for the web reply reader: any bytes, no read out of bounds, and a reply that reads
// gives at most 30 fields whose join is the text up to where the fields stop.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "online/hWebReply.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const hWebReply reply = hWebReply::ReadBody(reinterpret_cast<const char*>(data), size);
    const std::string& text = reply.text;
    check(text.size() < hWebReply::kBufferSize);
    check(text.find('\0') == std::string::npos);
    check(text == std::string(reinterpret_cast<const char*>(data), text.size()));

    const std::size_t end = text.find(hWebReply::kEnd);
    const bool readable = end != std::string::npos && end != 0;
    check(reply.status == (readable ? hWebReply::Status::Read : hWebReply::Status::Failed));
    if (!readable) return 0;

    check(reply.fieldCount >= 1 && reply.fieldCount <= 30);
    std::string joined;
    for (int i = 0; i < reply.fieldCount; ++i) joined += (i ? "\x02" : "") + reply.Text(i);
    for (int i = reply.fieldCount; i < 30; ++i) check(reply.Text(i).empty());
    // The fields stop at the 30th, and a separator at the very end adds none.
    check(text.compare(0, joined.size(), joined) == 0);
    const std::string rest = text.substr(joined.size());
    if (reply.fieldCount < 30) check(rest.empty() || rest == "\x02");
    else check(rest.empty() || rest[0] == hWebReply::kSeparator);

    check(reply.code == (reply.Text(0).empty() ? 0 : static_cast<unsigned char>(reply.Text(0)[0])));
    // Every field read as each kind of number, for the sanitizers to watch.
    volatile long sink = 0;
    for (int i = 0; i < 30; ++i) sink = sink + reply.Int(i) % 7 + reply.Truncated(i) % 7 + (reply.Float(i) > 0);
    return 0;
}
