// The request head and query readers: plain functions over bytes, so they are tested without sockets.
#include "HttpRequest.h"

#include <algorithm>
#include <cctype>

namespace web {
namespace {

// Turns raw request bytes into a parsed head and decoded query values. parseHead works on whatever
// has been read so far and answers Incomplete until the blank line arrives, so it can be called
// again with a longer buffer; it keeps no state between calls. It decodes the path but leaves the
// query raw, for parseQuery to split and decode. The small helpers here handle letter case,
// blanks, comma lists and hex digits for both.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Looks for a whole element of a comma-separated list, ignoring case in the list only, so the
// token must be given in lower case. "Keep-Alive, Close" is cut into "keep-alive" and " close",
// and the blank is trimmed before comparing.
bool hasToken(std::string_view list, std::string_view token) {
    std::string all = lower(list);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        if (trim(std::string_view(all).substr(start, comma - start)) == token) return true;
        start = comma + 1;
    }
    return false;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leaves consumed at 0 and the request at its defaults, so nothing from a half-read head gets out
// with a refusal.
HeadParse refuse(int status, std::string note) {
    HeadParse out;
    out.status = HeadParse::Refused;
    out.refusal = status;
    out.note = std::move(note);
    return out;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // The bounds checks make an escape cut off by the end, such as "%4", count as broken.
            // "%2B" gives 2 * 16 + 11 = 43, a '+', which is stored directly and so never becomes a
            // space.
            int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return std::nullopt;
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(plusIsSpace && c == '+' ? ' ' : c);
        }
    }
    return out;
}

std::optional<Query> parseQuery(std::string_view raw) {
    Query query;
    std::size_t start = 0;
    while (start <= raw.size()) {
        std::size_t amp = raw.find('&', start);
        if (amp == std::string_view::npos) amp = raw.size();
        // Splitting comes before decoding, so an encoded "%26" or "%3D" stays part of the key or
        // value. "a=1&&b" gives a as "1" and b as empty; the empty piece between the two '&' is
        // skipped.
        std::string_view pair = raw.substr(start, amp - start);
        start = amp + 1;
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        auto key = percentDecode(pair.substr(0, eq), true);
        // Without the test for npos, eq + 1 would wrap to 0 and a key without '=' would become its
        // own value.
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), true);
        if (!key || !value) return std::nullopt;
        query.emplace(std::move(*key), std::move(*value));
    }
    return query;
}

HeadParse parseHead(std::string_view bytes, const HttpLimits& limits) {
    std::size_t lineEnd = bytes.find("\r\n");
    if (lineEnd == std::string_view::npos) {
        // The limits also apply while the end is still missing, or a sender that never finishes
        // its line could make the caller buffer without bound.
        if (bytes.size() > limits.maxRequestLine) return refuse(414, "request line too long");
        return {};
    }
    if (lineEnd > limits.maxRequestLine) return refuse(414, "request line too long");
    std::size_t headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) {
        if (bytes.size() > limits.maxHead) return refuse(431, "request head too large");
        return {};
    }
    // The four bytes of the closing blank line count towards the limit.
    if (headEnd + 4 > limits.maxHead) return refuse(431, "request head too large");

    std::string_view line = bytes.substr(0, lineEnd);
    std::size_t sp1 = line.find(' ');
    // Exactly two spaces are accepted. A missing first one is carried over into sp2, so that no
    // search starts from npos + 1.
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    if (sp1 == std::string_view::npos || sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos) {
        return refuse(400, "malformed request line");
    }
    std::string_view method = line.substr(0, sp1);
    std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = line.substr(sp2 + 1);
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return refuse(400, "unknown HTTP version");
    if (target.empty() || target[0] != '/') return refuse(400, "malformed request target");

    HeadParse out;
    // The version sets the default, persistent for 1.1 and not for 1.0; a Connection header may
    // change it below.
    out.request.keepAlive = version == "HTTP/1.1";
    std::size_t at = lineEnd + 2;
    // The last header ends at headEnd, so each search finds its line break. For "GET / HTTP/1.1"
    // with no headers, lineEnd and headEnd are both 14, at starts at 16 and the loop is skipped;
    // consumed becomes 18.
    while (at < headEnd) {
        std::size_t end = bytes.find("\r\n", at);
        std::string_view header = bytes.substr(at, end - at);
        at = end + 2;
        std::size_t colon = header.find(':');
        if (colon == std::string_view::npos || colon == 0) return refuse(400, "malformed header");
        std::string name = lower(header.substr(0, colon));
        std::string_view value = trim(header.substr(colon + 1));
        if (name == "connection") {
            if (hasToken(value, "close")) out.request.keepAlive = false;
            if (hasToken(value, "keep-alive")) out.request.keepAlive = true;
        } else if (name == "transfer-encoding" || (name == "content-length" && value != "0")) {
            return refuse(400, "request with a body");
        }
    }
    // Checked after the headers, so a POST that announces a body gets 400 and one without gets
    // 405.
    if (method != "GET") return refuse(405, "method not allowed");

    std::size_t question = target.find('?');
    // The target is cut at '?' before decoding, so "%3F" can be part of the path; a '+' in the
    // path stays a plus.
    auto path = percentDecode(target.substr(0, question), false);
    if (!path) return refuse(400, "malformed request target");
    out.request.method = std::string(method);
    out.request.path = std::move(*path);
    if (question != std::string_view::npos) out.request.rawQuery = std::string(target.substr(question + 1));
    out.status = HeadParse::Complete;
    // Tells the caller how many bytes to drop; whatever follows them in the buffer belongs to the
    // next request.
    out.consumed = headEnd + 4;
    return out;
}

// A status added to a refusal or an answer needs a case here too, or it goes out as "Unknown".
const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 414: return "URI Too Long";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Unknown";
    }
}

}  // namespace web
