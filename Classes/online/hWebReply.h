// Reading a web service reply the same way in every handler: the failure checks, the cut, the fields
// and the code byte, and numbers read as the C library reads them.
#pragma once

#include <cstddef>
#include <string>

#include "engine/HttpClient.h"
#include "online/hSocket.h"

class hWebReply {
public:
    // None: no response object (nothing to do). Failed: show the failure message. Read: act on `code`.
    enum class Status { None, Failed, Read };

    // The reply's text is taken into a buffer of this size: at most 1023 bytes and a terminator.
    static constexpr std::size_t kBufferSize = 1024;
    static constexpr char kSeparator = 0x02;
    static constexpr char kEnd = 0x03;
    // The code bytes the service answers with (the byte values, not digits).
    static constexpr int kRefused = 4;
    static constexpr int kDone = 5;
    static constexpr int kRejected = 6;

    // A response as the HTTP client hands it over; null stands for no response at all.
    static hWebReply Read(const engine::HttpResponse* response);
    // The body of a request that succeeded.
    static hWebReply ReadBody(const char* data, std::size_t size);

    Status status = Status::None;
    // The first byte of field 0 as an unsigned value; 0 when field 0 is empty.
    int code = 0;
    // The body as taken: its first 1023 bytes at most, ending before its first zero byte.
    std::string text;
    // The text cut at every 0x02; the field that ends the reply still holds the 0x03 and what follows.
    hSocket::Fields fields;
    // How many of `fields` the text filled (at most 30; bytes after the 30th field are ignored).
    int fieldCount = 0;

    // Field `i` as text; empty beyond the fields.
    const std::string& Text(int i) const;
    // Field `i` as a decimal integer: leading white space and a sign allowed, reading stops at the
    // first other byte, no digits give 0; values beyond the int range stop at its ends.
    int Int(int i) const;
    // Field `i` as a decimal fraction (as strtod reads it, so "1247.8" and "1e3" both read).
    float Float(int i) const;
    // Field `i` as a decimal fraction truncated toward zero ("1500.9" gives 1500), kept in the int range.
    int Truncated(int i) const;
};
