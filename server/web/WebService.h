// The HTTP front of the web service: GET requests on loopback, answered by Endpoints.
#pragma once

#include "Endpoints.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
}

namespace web {

class WebService {
public:
    using Log = std::function<void(const std::string& line)>;

    // `log` receives one line per request (method, path, status, note) and never a query string.
    WebService(Endpoints& endpoints, Log log, int threads = 8);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Binds 127.0.0.1:`port` (0: any free port). Returns the port, or -1 when it cannot bind.
    int bindLoopback(int port);
    // Serves until stop(); requests already being answered are finished first. False on failure.
    // Returns at once when stop() came first.
    bool run();
    // Makes run() return; callable from any thread, before, during or after run().
    void stop();

private:
    Endpoints& endpoints_;
    Log log_;
    std::unique_ptr<httplib::Server> server_;
    std::mutex runMutex_;
    bool stopRequested_ = false;
    bool runStarted_ = false;
    std::atomic<bool> runEnded_{false};
};

}  // namespace web
