// An HTTP/1.1 server for GET requests on loopback. Connections are served asynchronously by a few
// threads, each connection's steps in order on its own strand, so slow or idle clients hold no
// thread; a request head must arrive within a deadline and an idle connection is closed after another.
#pragma once

#include "HttpRequest.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace web {

class HttpServer {
public:
    struct Options {
        HttpLimits limits;
        std::chrono::milliseconds headTimeout{5000};   // from a request's first byte to its blank line
        std::chrono::milliseconds idleTimeout{30000};  // a kept-alive connection with no request
        std::size_t maxConnections = 16384;            // more are closed as soon as they are accepted
        int threads = 8;                               // threads that serve connections and run the handler
    };
    struct Reply {
        int status = 200;
        std::string body;
    };
    // Runs on a serving thread for each complete request, from several threads at once; it may block
    // briefly (the database), holding that thread meanwhile.
    using Handler = std::function<Reply(const HttpRequest& request)>;
    // A request refused before the handler (status, why); from a serving thread.
    using Refusal = std::function<void(int status, const std::string& note)>;

    HttpServer(Handler handler, Refusal refusal, Options options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds 127.0.0.1:`port` (0: any free port). Returns the port, or -1 when it cannot bind.
    int bindLoopback(int port);
    // Serves on the calling thread and `threads` − 1 more until stop(); answers being worked out are
    // still sent. Returns at once when stop() came first.
    bool run();
    // Makes run() return; callable from any thread, before, during or after run().
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace web
