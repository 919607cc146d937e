// A scripted client of the game server: a blocking loopback socket that sends bytes and reads whole
// messages, with a deadline on every read.
#pragma once

#include "GameServerHarness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace gametest {

class TcpClient {
public:
    explicit TcpClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<unsigned short>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    }
    ~TcpClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    bool connected() const { return connected_; }
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The next whole message, its end byte included; empty when none came within `timeoutMs` or the
    // server closed the connection (then closed() says so).
    std::string read(int timeoutMs = 5000) {
        while (true) {
            auto end = pending_.find('\x03');
            if (end != std::string::npos) {
                std::string message = pending_.substr(0, end + 1);
                pending_.erase(0, end + 1);
                return message;
            }
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return {};
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                closed_ = true;
                return {};
            }
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // The next message as fields ([0] the type as a number), padded with empty ones to 13 so a
    // missing message fails a comparison rather than the test program.
    Fields readFields(int timeoutMs = 5000) {
        auto got = messagesIn(read(timeoutMs));
        Fields fields = got.empty() ? Fields{} : got[0];
        if (fields.size() < 13) fields.resize(13);
        return fields;
    }
    // True once the server has closed the connection (reads until then, up to `timeoutMs`).
    bool waitForClose(int timeoutMs = 5000) {
        while (!closed_) {
            if (read(timeoutMs).empty() && !closed_) return false;
        }
        return true;
    }
    bool closed() const { return closed_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string pending_;
};

}  // namespace gametest
