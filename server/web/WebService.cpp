// Wiring the endpoints into the HTTP server: the query, the reply, the request log line.
#include "WebService.h"

#include "Reply.h"

namespace web {
namespace {

// The path as it may go into a log line: bytes outside printable ASCII become \xNN.
std::string printable(const std::string& path) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : path.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

}  // namespace

WebService::WebService(Endpoints& endpoints, Log log, HttpServer::Options options)
    : endpoints_(endpoints),
      log_(std::move(log)),
      server_([this](const HttpRequest& request) { return answer(request); },
              [this](int status, const std::string& note) {
                  if (log_) log_("request refused " + std::to_string(status) + " " + note);
              },
              options) {}

// Each request is logged once, by path alone: a query may hold a key or a signature.
HttpServer::Reply WebService::answer(const HttpRequest& request) {
    std::optional<Query> query = parseQuery(request.rawQuery);
    Answer answer = query ? endpoints_.handle(request.path, *query)
                          : Answer{400, encodeReply(kCodeRefused), "malformed query"};
    if (log_) log_(request.method + " " + printable(request.path) + " " + std::to_string(answer.status) + " " + answer.note);
    return {answer.status, std::move(answer.body)};
}

}  // namespace web
