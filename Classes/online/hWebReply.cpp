// hWebReply: the six steps of reading a reply, and its numbers.
#include "online/hWebReply.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Turns a raw HTTP response into a status, a code byte and text fields that the number readers
// convert on demand. `Read` sorts out absent and failed responses, then `ReadBody` cuts the body
// and splits it.
hWebReply hWebReply::Read(const engine::HttpResponse* response) {
    if (!response) return {};
    if (!response->succeeded) {
        hWebReply failed;
        failed.status = Status::Failed;
        return failed;
    }
    return ReadBody(response->data.data(), response->data.size());
}

hWebReply hWebReply::ReadBody(const char* data, std::size_t size) {
    hWebReply reply;
    // One byte of the buffer size is left for a terminator: a 5000-byte body keeps 1023.
    const std::size_t taken = size < kBufferSize - 1 ? size : kBufferSize - 1;
    const void* zero = taken ? std::memchr(data, 0, taken) : nullptr;
    reply.text.assign(data, zero ? static_cast<const char*>(zero) - data : taken);

    const std::size_t end = reply.text.find(kEnd);
    // A body without the end mark, or with nothing before it, counts as failed.
    if (end == std::string::npos || end == 0) {
        reply.status = Status::Failed;
        return reply;
    }
    reply.status = Status::Read;
    reply.fields = hSocket::Split(reply.text, kSeparator);
    std::string_view rest = reply.text;
    // Counts as `Split` cuts: "a", separator, "b", separator counts 2, because nothing is left
    // after the last one.
    while (!rest.empty() && reply.fieldCount < hSocket::kSplitFields) {
        ++reply.fieldCount;
        const std::size_t at = rest.find(kSeparator);
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    reply.code = reply.fields[0].empty() ? 0 : static_cast<unsigned char>(reply.fields[0][0]);
    return reply;
}

const std::string& hWebReply::Text(int i) const {
    static const std::string none;
    return i >= 0 && i < hSocket::kSplitFields ? fields[i] : none;
}

int hWebReply::Int(int i) const {
    // "3000000000" fits a long long and is then held at INT_MAX.
    const long long value = std::strtoll(Text(i).c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return int(value);
}

float hWebReply::Float(int i) const { return float(std::strtod(Text(i).c_str(), nullptr)); }

int hWebReply::Truncated(int i) const {
    const double value = std::trunc(std::strtod(Text(i).c_str(), nullptr));
    // NaN fails both range tests below, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    if (value >= double(INT_MAX)) return INT_MAX;
    if (value <= double(INT_MIN)) return INT_MIN;
    return int(value);
}
