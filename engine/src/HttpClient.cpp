// HTTP GET through libcurl's multi interface on one worker thread; completions go to the main thread.
#include "engine/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <thread>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {
namespace {

// One request as the game made it; the callback is only ever destroyed on the main thread.
struct Request {
    std::string url;
    std::string tag;
    std::shared_ptr<HttpCallback> callback;
    long timeoutMs = 0;
    std::string caFile;
};

}  // namespace

// A worker and what it alone works through. `stop` and `queue` are guarded by the client's mutex.
struct HttpClient::Worker {
    std::thread thread;
    CURLM* multi = nullptr;
    bool stop = false;
    std::vector<std::unique_ptr<Request>> queue;
};

namespace {

// Transfers in flight on the worker.
struct Transfer {
    std::unique_ptr<Request> request;
    CURL* easy = nullptr;
    std::vector<char> body;
    char error[CURL_ERROR_SIZE] = {};
};

size_t appendBody(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<std::vector<char>*>(user);
    body->insert(body->end(), data, data + size * count);
    return size * count;
}

// The part of a URL that may be logged: its path only. The host names a service whose address
// is a setting, the query carries signatures and keys, and credentials or fragments are private.
std::string loggable(const std::string& url) {
    std::string out = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = out.find("://");
    const size_t slash = out.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return slash == std::string::npos ? std::string("/") : out.substr(slash);
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    // A static, not a leak: its destructor stops the worker when the program exits.
    static HttpClient client;
    return &client;
}

HttpClient::HttpClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

HttpClient::~HttpClient() {
    shutdown();
    curl_global_cleanup();
}

void HttpClient::setTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeoutSeconds_ = seconds;
}

double HttpClient::getTimeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeoutSeconds_;
}

void HttpClient::setCaFile(const std::string& pemFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    caFile_ = pemFile;
}

void HttpClient::get(const std::string& url, const std::string& tag, HttpCallback callback) {
    auto request = std::make_unique<Request>();
    request->url = url;
    request->tag = tag;
    request->callback = std::make_shared<HttpCallback>(std::move(callback));
    std::lock_guard<std::mutex> lock(mutex_);
    // At least a millisecond: curl reads 0 as "no limit".
    request->timeoutMs = std::max(1L, long(timeoutSeconds_ * 1000));
    request->caFile = caFile_;
    if (!worker_) {
        worker_ = std::make_unique<Worker>();
        worker_->multi = curl_multi_init();
        worker_->queue.push_back(std::move(request));
        worker_->thread = std::thread(run, this, worker_.get());
        return;
    }
    worker_->queue.push_back(std::move(request));
    curl_multi_wakeup(worker_->multi);
}

void HttpClient::shutdown() {
    std::unique_ptr<Worker> worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        worker = std::move(worker_);
        if (!worker) return;
        worker->stop = true;
        curl_multi_wakeup(worker->multi);
    }
    worker->thread.join();
    curl_multi_cleanup(worker->multi);
}

namespace {

// Hands the outcome to the main thread; the callback travels with it and dies there.
void complete(HttpClient* client, std::unique_ptr<Request> request, HttpResponse response) {
    if (!response.succeeded) {
        // curl's own words may name the host, so the log gives its error code's text instead.
        logLine(LogLevel::Warning, "http", "GET %s (%s) failed: %s", loggable(request->url).c_str(),
                request->tag.c_str(), response.logReason.c_str());
    }
    std::shared_ptr<HttpCallback> callback = std::move(request->callback);
    Director::getInstance()->runOnMainThread(
        [client, callback = std::move(callback), response = std::move(response)]() {
            if (*callback) (*callback)(client, response);
        });
}

CURL* startTransfer(Transfer& t) {
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    const Request& r = *t.request;
    curl_easy_setopt(easy, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, r.timeoutMs);
    // Only the web's two schemes: a URL from a setting must not reach files or other services.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, r.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.body);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.error);
    return easy;
}

HttpResponse responseOf(Transfer& t, CURLcode result) {
    HttpResponse response;
    response.tag = t.request->tag;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.responseCode);
    response.succeeded = result == CURLE_OK && response.responseCode >= 200 && response.responseCode < 300;
    response.data = std::move(t.body);
    if (result != CURLE_OK) {
        response.errorBuffer = t.error[0] ? t.error : curl_easy_strerror(result);
        response.logReason = curl_easy_strerror(result);
    } else if (!response.succeeded) {
        response.errorBuffer = "HTTP status " + std::to_string(response.responseCode);
        response.logReason = response.errorBuffer;
    }
    return response;
}

HttpResponse failure(const std::string& tag, const char* why) {
    HttpResponse response;
    response.tag = tag;
    response.errorBuffer = why;
    response.logReason = why;
    return response;
}

}  // namespace

void HttpClient::run(HttpClient* client, Worker* worker) {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    while (true) {
        std::vector<std::unique_ptr<Request>> incoming;
        bool stop;
        {
            std::lock_guard<std::mutex> lock(client->mutex_);
            incoming.swap(worker->queue);
            stop = worker->stop;
        }
        if (stop) {
            for (auto& r : incoming) {
                const std::string tag = r->tag;
                complete(client, std::move(r), failure(tag, "cancelled"));
            }
            break;
        }
        for (auto& r : incoming) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(r);
            t->easy = startTransfer(*t);
            if (!t->easy || curl_multi_add_handle(worker->multi, t->easy) != CURLM_OK) {
                if (t->easy) curl_easy_cleanup(t->easy);
                const std::string tag = t->request->tag;
                complete(client, std::move(t->request), failure(tag, "could not start the request"));
                continue;
            }
            CURL* easy = t->easy;
            active.emplace(easy, std::move(t));
        }
        int running = 0;
        curl_multi_perform(worker->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(worker->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            const CURLcode result = msg->data.result;
            std::unique_ptr<Transfer> t = std::move(it->second);
            active.erase(it);
            curl_multi_remove_handle(worker->multi, t->easy);
            HttpResponse response = responseOf(*t, result);
            curl_easy_cleanup(t->easy);
            complete(client, std::move(t->request), std::move(response));
        }
        curl_multi_poll(worker->multi, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, t] : active) {
        curl_multi_remove_handle(worker->multi, easy);
        curl_easy_cleanup(easy);
        const std::string tag = t->request->tag;
        complete(client, std::move(t->request), failure(tag, "cancelled"));
    }
}

}  // namespace engine
