// Wiring the endpoints into cpp-httplib: routes, reply headers, request log lines.
#include "WebService.h"

#include <httplib.h>

#include <sys/socket.h>

#include <thread>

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

WebService::WebService(Endpoints& endpoints, Log log, int threads)
    : endpoints_(endpoints), log_(std::move(log)), server_(std::make_unique<httplib::Server>()) {
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // Every GET path goes to the endpoints, which answer 404 for unknown ones, so each request is
    // logged once, by path alone: a query may hold a key or a signature.
    server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Answer answer = endpoints_.handle(req.path, Query(req.params.begin(), req.params.end()));
        res.status = answer.status;
        res.set_content(answer.body, "text/plain; charset=utf-8");
        res.set_header("Cache-Control", "no-store");
        if (log_) log_(req.method + " " + printable(req.path) + " " + std::to_string(answer.status) + " " + answer.note);
    });
}

WebService::~WebService() { stop(); }

int WebService::bindLoopback(int port) {
    int listening = -1;
    server_->set_socket_options([&listening](socket_t sock) {
        listening = sock;
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int bound = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    // The library listens with a queue of 5; players connecting together beyond that would have
    // their connection retried by TCP a second later, so the queue is widened on the same socket.
    if (bound >= 0 && listening >= 0) ::listen(listening, SOMAXCONN);
    return bound;
}

bool WebService::run() {
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        if (stopRequested_) return true;
        runStarted_ = true;
    }
    bool ok = server_->listen_after_bind();
    runEnded_ = true;
    return ok;
}

void WebService::stop() {
    bool started;
    {
        std::lock_guard<std::mutex> lock(runMutex_);
        stopRequested_ = true;
        started = runStarted_;
    }
    if (!started) return;
    // The server ignores a stop until its loop is up, so wait for that moment (or for its end).
    while (!server_->is_running() && !runEnded_) std::this_thread::yield();
    server_->stop();
}

}  // namespace web
