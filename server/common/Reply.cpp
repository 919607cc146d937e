// Building reply bodies in the game's field format.
#include "Reply.h"

#include <cstdio>

namespace web {

std::string encodeReply(char code, const std::vector<std::string>& fields) {
    std::string body(1, code);
    for (const std::string& field : fields) {
        body.push_back('\x02');
        body += field;
    }
    body.push_back('\x03');
    return body;
}

std::string formatRate(double rate) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", rate);
    return text;
}

}  // namespace web
