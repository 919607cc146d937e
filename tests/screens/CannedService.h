// A loopback HTTP server that answers every web request with a body the test chose, and keeps what it was asked.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

class CannedService {
public:
    CannedService() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            targets_.push_back(req.target);
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return !holding_; });
            res.status = status_;
            res.set_content(body_, "application/octet-stream");
            ++answered_;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~CannedService() {
        release();
        server_.stop();
        thread_.join();
    }

    // The next answers: `body` with HTTP `status`.
    void answer(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(mutex_);
        body_ = body;
        status_ = status;
    }
    // Requests wait unanswered until release().
    void hold() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = true;
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        holding_ = false;
        released_.notify_all();
    }
    // Path and query of every request so far, as sent.
    std::vector<std::string> targets() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    // Requests answered so far.
    int answered() {
        std::lock_guard<std::mutex> lock(mutex_);
        return answered_;
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    std::string body_ = "\x05\x03";
    int status_ = 200;
    int answered_ = 0;
    std::vector<std::string> targets_;
};

}  // namespace webtest
