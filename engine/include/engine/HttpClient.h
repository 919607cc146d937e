// Asynchronous HTTP GET requests on one worker thread, each completing once on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class HttpClient;

// What came back for one request.
struct HttpResponse {
    std::string tag;             // the tag given with the request
    bool succeeded = false;      // a 2xx status arrived with its whole body
    long responseCode = 0;       // the HTTP status; 0 when no response arrived
    std::vector<char> data;      // the body bytes, as received; empty for a reply that was too large
    std::string errorBuffer;     // why it failed, in words; empty on success
    std::string logReason;       // the same without addresses, for logs
};

using HttpCallback = std::function<void(HttpClient* client, const HttpResponse& response)>;

class HttpClient {
public:
    // The largest reply body read: a longer one ends its request as failed. The game's replies are
    // a few hundred bytes; a hostile or broken server must not fill the memory.
    static constexpr size_t kMaxReplyBytes = 64 * 1024;

    // The program's one client, made on first use and stopped at exit.
    static HttpClient* getInstance();

    // Starts a GET of `url` (http or https; certificates checked; redirects not followed; replies up
    // to kMaxReplyBytes).
    // `callback` runs exactly once, on the main thread through the Director's queue, with the
    // response or the failure. Any thread may call; the worker starts on the first request.
    void get(const std::string& url, const std::string& tag, HttpCallback callback);

    // Limit on connect and transfer together, for requests started afterwards (15 s unless set).
    void setTimeout(double seconds);
    double getTimeout() const;
    // Trusts the certificate authorities in `pemFile` instead of the system's (empty: the system's).
    void setCaFile(const std::string& pemFile);

    // Ends every request in flight or waiting (each completes as failed, "cancelled") and stops
    // the worker. A later get() starts it again. Also done at program exit.
    void shutdown();

    ~HttpClient();

private:
    struct Worker;

    HttpClient();
    static void run(HttpClient* client, Worker* worker);

    mutable std::mutex mutex_;
    std::unique_ptr<Worker> worker_;
    double timeoutSeconds_ = 15;
    std::string caFile_;
};

}  // namespace engine
