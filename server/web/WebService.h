// The HTTP front of the web service: GET requests on loopback, answered by Endpoints.
#pragma once

#include "Endpoints.h"
#include "HttpServer.h"

#include <functional>
#include <string>

namespace web {

class WebService {
public:
    using Log = std::function<void(const std::string& line)>;

    // `log` receives one line per request (method, path, status, note), refused ones included, and
    // never a query string.
    WebService(Endpoints& endpoints, Log log, HttpServer::Options options = {});
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Binds 127.0.0.1:`port` (0: any free port). Returns the port, or -1 when it cannot bind.
    int bindLoopback(int port) { return server_.bindLoopback(port); }
    // Serves until stop(); requests already being answered are finished first. Returns at once when
    // stop() came first.
    bool run() { return server_.run(); }
    // Makes run() return; callable from any thread, before, during or after run().
    void stop() { server_.stop(); }

private:
    HttpServer::Reply answer(const HttpRequest& request);

    Endpoints& endpoints_;
    Log log_;
    HttpServer server_;
};

}  // namespace web
