// Reading an HTTP/1.x request head and its query, within fixed limits, without any I/O.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace web {

// Bounds of what one request may send before it is refused.
struct HttpLimits {
    std::size_t maxRequestLine = 4096;  // longer: 414
    std::size_t maxHead = 8192;         // request line and headers together; longer: 431
};

struct HttpRequest {
    std::string method;
    std::string path;      // percent-decoded
    std::string rawQuery;  // the text after '?', as sent
    bool keepAlive = true;
};

// What the bytes read so far make of the next request.
struct HeadParse {
    enum Status { Incomplete, Complete, Refused };
    Status status = Incomplete;
    std::size_t consumed = 0;  // bytes of the head, when Complete
    HttpRequest request;       // when Complete
    int refusal = 0;           // HTTP status, when Refused
    std::string note;          // why it was refused, for the log
};

// Parses the head at the start of `bytes`. Only GET without a body is served: other methods get
// 405, a body 400, a malformed line 400, a head past the limits 414 or 431.
HeadParse parseHead(std::string_view bytes, const HttpLimits& limits);

// Decoded query values by key; a key given twice stays twice, so the endpoints can refuse it.
using Query = std::multimap<std::string, std::string>;

// Splits at '&', then at each pair's first '=' (a later '=' belongs to the value), and decodes %XX
// and '+' (a space). Nothing when an escape is broken.
std::optional<Query> parseQuery(std::string_view raw);

// %XX decoding, and '+' as a space when `plusIsSpace`; nothing when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);

// The HTTP reason phrase of the statuses the service sends.
const char* reasonPhrase(int status);

}  // namespace web
