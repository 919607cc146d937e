// The asynchronous HTTP front: accepting, reading heads under deadlines, answering on the serving
// threads and writing the replies, with keep-alive and a clean stop.
#include "HttpServer.h"

#include <asio.hpp>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace web {

using asio::ip::tcp;

namespace {

// Accepts connections on one strand and serves each of them on a strand of its own, all on one
// io_context that the threads in run() drive. A connection goes from waiting for bytes through
// parsing a head and calling the handler to writing the reply, and starts over when the reply
// keeps it open. Its single timer carries either the idle or the head deadline. On a stop, waiting
// connections close at once and busy ones after their reply; the last to go releases the work
// guard, which lets run() return.
std::string responseBytes(int status, const std::string& body, bool keepAlive) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    out += "Content-Type: text/plain; charset=utf-8\r\nCache-Control: no-store\r\n";
    out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    out += body;
    return out;
}

class Connection;

}  // namespace

struct HttpServer::Impl {
    Impl(Handler h, Refusal r, Options o) : handler(std::move(h)), refusal(std::move(r)), options(o) {}

    void accept();
    void closeIdle();
    void opened(const std::shared_ptr<Connection>& connection);
    void closed(Connection* connection);

    Handler handler;
    Refusal refusal;
    Options options;
    // Declared ahead of the strand, acceptor and timer, which take its executor and must be
    // destroyed before it.
    asio::io_context io;
    asio::strand<asio::io_context::executor_type> acceptStrand{io.get_executor()};  // the acceptor's steps and the stop
    tcp::acceptor acceptor{acceptStrand};
    asio::steady_timer acceptRetry{acceptStrand};
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
    std::atomic<bool> stopping{false};

    std::mutex connectionsMutex;  // the map and keepRunning, from any serving thread
    // Weak, so the map never keeps a connection alive: the handlers pending on it do, through the
    // shared pointer they hold.
    std::unordered_map<Connection*, std::weak_ptr<Connection>> connections;

    // Orders run() against stop(): whichever takes it first leaves a flag that the other sees.
    std::mutex runMutex;
    bool stopRequested = false;
    bool runStarted = false;
};

namespace {

// One client. Every handler of a connection runs on its strand, so its fields need no lock.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // The socket arrives already bound to its strand and the timer borrows that executor, so
    // socket_ has to be declared before timer_.
    Connection(HttpServer::Impl& server, tcp::socket socket)
        : server_(server), socket_(std::move(socket)), timer_(socket_.get_executor()) {}

    // From any thread: starts serving on the connection's strand.
    void begin() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->start(); });
    }

    // From any thread: closes the connection unless it is answering a request (which then closes
    // after its reply, the server stopping).
    void closeUnlessBusy() {
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_) self->close();
        });
    }

private:
    void start() {
        asio::error_code ignored;
        socket_.set_option(tcp::no_delay(true), ignored);  // a reply must not wait for the client's delayed ack
        // Lets read_some return would_block instead of holding a serving thread when readiness was
        // reported but no bytes are there.
        socket_.non_blocking(true, ignored);
        arm(server_.options.idleTimeout);
        waitForBytes();
    }

    // Closing the socket ends a pending wait with an error, and that handler calls close() again;
    // closed_ makes the second call do nothing, so the server is told once.
    void close() {
        if (closed_) return;
        closed_ = true;
        asio::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        timer_.cancel();
        server_.closed(this);
    }

    // Waits for readiness only; the read buffer exists just while readAvailable() runs, so an idle
    // connection ties up neither a buffer nor a thread.
    void waitForBytes() {
        socket_.async_wait(tcp::socket::wait_read, [self = shared_from_this()](const asio::error_code& ec) {
            if (ec) return self->close();
            self->readAvailable();
        });
    }

    void readAvailable() {
        char chunk[4096];
        asio::error_code ec;
        std::size_t n = socket_.read_some(asio::buffer(chunk), ec);
        if (ec == asio::error::would_block) return waitForBytes();
        if (ec) return close();
        // The head deadline starts with the first bytes of a request and later ones do not move
        // it: with 5000 ms, a client sending one byte a second is still cut off after five
        // seconds.
        bool requestBegins = input_.empty();
        input_.append(chunk, n);
        if (requestBegins) arm(server_.options.headTimeout);
        process();
    }

    // Looks at what has arrived: waits for more, refuses, or answers a complete request.
    void process() {
        HeadParse head = parseHead(input_, server_.options.limits);
        if (head.status == HeadParse::Incomplete) return waitForBytes();
        if (head.status == HeadParse::Refused) {
            if (server_.refusal) server_.refusal(head.refusal, head.note);
            input_.clear();
            return send(responseBytes(head.refusal, "", false), false);
        }
        // Bytes beyond this head stay in input_ as the start of the next request, which next()
        // takes up after the reply.
        input_.erase(0, head.consumed);
        busy_ = true;
        // cancel() cannot recall a timer handler that is already queued; the new generation number
        // makes such a handler do nothing.
        ++timerGeneration_;
        timer_.cancel();
        HttpServer::Reply reply = server_.handler(head.request);
        send(responseBytes(reply.status, reply.body, head.request.keepAlive), head.request.keepAlive);
    }

    void send(std::string bytes, bool keepAlive) {
        busy_ = true;
        // The buffer given to async_write only points at the bytes, so they have to live in the
        // connection until the write completes.
        output_ = std::move(bytes);
        asio::async_write(socket_, asio::buffer(output_),
                          [self = shared_from_this(), keepAlive](const asio::error_code& ec, std::size_t) {
                              self->busy_ = false;
                              if (ec || !keepAlive || self->server_.stopping) return self->close();
                              self->next();
                          });
    }

    // After a reply on a kept-alive connection: a request already read in full, or wait for one.
    void next() {
        output_.clear();
        if (!input_.empty()) {
            arm(server_.options.headTimeout);
            return process();
        }
        arm(server_.options.idleTimeout);
        waitForBytes();
    }

    void arm(std::chrono::milliseconds after) {
        unsigned generation = ++timerGeneration_;
        timer_.expires_after(after);
        timer_.async_wait([self = shared_from_this(), generation](const asio::error_code& ec) {
            if (ec || generation != self->timerGeneration_ || self->busy_) return;
            // Bytes in input_ mean a head was begun, which is reported as 408; a connection with
            // nothing read closes unreported. Neither is sent a reply.
            if (!self->input_.empty() && self->server_.refusal) self->server_.refusal(408, "request head too slow");
            self->close();
        });
    }

    HttpServer::Impl& server_;
    tcp::socket socket_;
    asio::steady_timer timer_;
    std::string input_;
    std::string output_;
    unsigned timerGeneration_ = 0;
    bool busy_ = false;
    bool closed_ = false;
};

}  // namespace

void HttpServer::Impl::accept() {
    acceptor.async_accept(asio::make_strand(io), [this](const asio::error_code& ec, tcp::socket socket) {
        // An accept that completed just before the stop may be handled after it; its socket is
        // then dropped.
        if (stopping) return;
        if (ec) {
            // Out of descriptors or a similar passing failure: try again shortly rather than spin.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](const asio::error_code& e) {
                if (!e && !stopping) accept();
            });
            return;
        }
        auto connection = std::make_shared<Connection>(*this, std::move(socket));
        opened(connection);
        accept();
    });
}

void HttpServer::Impl::opened(const std::shared_ptr<Connection>& connection) {
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        if (connections.size() >= options.maxConnections) return;  // dropped: its socket closes with it
        connections.emplace(connection.get(), connection);
    }
    connection->begin();
}

void HttpServer::Impl::closeIdle() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex);
        for (auto& [raw, weak] : connections) {
            if (auto c = weak.lock()) open.push_back(std::move(c));
        }
        // With no connection left, no closed() call will come to release the work guard, so it
        // happens here.
        if (connections.empty()) keepRunning.reset();
    }
    for (auto& c : open) c->closeUnlessBusy();
}

void HttpServer::Impl::closed(Connection* connection) {
    std::lock_guard<std::mutex> lock(connectionsMutex);
    connections.erase(connection);
    if (stopping && connections.empty()) keepRunning.reset();
}

HttpServer::HttpServer(Handler handler, Refusal refusal, Options options)
    : impl_(std::make_unique<Impl>(std::move(handler), std::move(refusal), options)) {}

// stop() only posts the shutdown and does not wait for it, so run() must have returned before the
// server is destroyed.
HttpServer::~HttpServer() { stop(); }

int HttpServer::bindLoopback(int port) {
    try {
        tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
        impl_->acceptor.open(endpoint.protocol());
        impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
        impl_->acceptor.bind(endpoint);
        impl_->acceptor.listen(asio::socket_base::max_listen_connections);
        // Asks the socket, since with port 0 the system picked the number.
        return impl_->acceptor.local_endpoint().port();
    } catch (const asio::system_error&) {
        asio::error_code ignored;
        impl_->acceptor.close(ignored);
        return -1;
    }
}

bool HttpServer::run() {
    {
        std::lock_guard<std::mutex> lock(impl_->runMutex);
        if (impl_->stopRequested) return true;
        impl_->runStarted = true;
        impl_->keepRunning = std::make_unique<asio::executor_work_guard<asio::io_context::executor_type>>(
            impl_->io.get_executor());
    }
    impl_->accept();
    std::vector<std::thread> more;
    // The caller is itself a serving thread: 8 configured means 7 started here.
    for (int i = 1; i < impl_->options.threads; ++i) more.emplace_back([this] { impl_->io.run(); });
    impl_->io.run();
    for (auto& t : more) t.join();
    return true;
}

void HttpServer::stop() {
    std::lock_guard<std::mutex> lock(impl_->runMutex);
    if (impl_->stopRequested) return;
    impl_->stopRequested = true;
    if (!impl_->runStarted) return;
    // The acceptor and the retry timer belong to the accept strand, so closing them is posted
    // there; stopping is set first because the aborted accept checks it.
    asio::post(impl_->acceptStrand, [impl = impl_.get()] {
        impl->stopping = true;
        asio::error_code ignored;
        impl->acceptor.close(ignored);
        impl->acceptRetry.cancel();
        impl->closeIdle();
    });
}

}  // namespace web
