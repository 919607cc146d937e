// The web service's HTTP front: request heads and queries read within their limits, refusals logged,
// keep-alive and pipelining, and slow or idle clients that hold nothing up.
#include "WebServiceHarness.h"

#include "HttpRequest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace webtest {
namespace {

using web::HeadParse;
using web::parseHead;
using web::parseQuery;

// Every case is a buffer as it might stand after some reads. The unfinished long ones must be
// refused at once, without waiting for the end of the line or head, so a client cannot make the
// service buffer without limit.
TEST(HttpHead, RequestsAreReadOrRefusedByTheirFirstBytes) {
    const web::HttpLimits limits;
    const struct {
        const char* what;
        std::string bytes;
        HeadParse::Status status;
        int refusal;
    } cases[] = {
        {"a whole GET", "GET /a?b=1 HTTP/1.1\r\nHost: x\r\n\r\n", HeadParse::Complete, 0},
        {"no blank line yet", "GET /a HTTP/1.1\r\nHost: x\r\n", HeadParse::Incomplete, 0},
        {"half a request line", "GET /a", HeadParse::Incomplete, 0},
        {"another method", "POST /a HTTP/1.1\r\n\r\n", HeadParse::Refused, 405},
        {"a body", "GET /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", HeadParse::Refused, 400},
        {"a chunked body", "GET /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HeadParse::Refused, 400},
        {"no version", "GET /a\r\n\r\n", HeadParse::Refused, 400},
        {"HTTP/2 text", "GET /a HTTP/2.0\r\n\r\n", HeadParse::Refused, 400},
        {"a header without colon", "GET /a HTTP/1.1\r\nHost x\r\n\r\n", HeadParse::Refused, 400},
        {"a target that is no path", "GET a HTTP/1.1\r\n\r\n", HeadParse::Refused, 400},
        {"a long request line, unfinished", "GET /" + std::string(5000, 'a'), HeadParse::Refused, 414},
        {"a long request line", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", HeadParse::Refused, 414},
        {"a large head", "GET / HTTP/1.1\r\n" + std::string(9000, 'h') + ": v\r\n\r\n", HeadParse::Refused, 431},
        {"a large head, unfinished", "GET / HTTP/1.1\r\nX: " + std::string(9000, 'v'), HeadParse::Refused, 431},
    };
    for (const auto& c : cases) {
        HeadParse p = parseHead(c.bytes, limits);
        // The refusal is the HTTP status to answer with, and stays 0 for heads that are complete
        // or still incomplete.
        EXPECT_EQ(p.status, c.status) << c.what;
        EXPECT_EQ(p.refusal, c.refusal) << c.what;
    }
}

TEST(HttpHead, PathQueryAndKeepAliveOfACompleteHead) {
    const web::HttpLimits limits;
    // Two heads in one buffer, as a pipelining client sends them. The first is 30 bytes long, so
    // consumed must be 30 for the second parse to begin exactly at "GET /b".
    std::string two = "GET /app%2Fx?id=1 HTTP/1.1\r\n\r\nGET /b HTTP/1.0\r\n\r\n";
    HeadParse first = parseHead(two, limits);
    ASSERT_EQ(first.status, HeadParse::Complete);
    // The path is decoded, %2F becoming a slash, while the query stays raw for parseQuery.
    EXPECT_EQ(first.request.path, "/app/x");
    EXPECT_EQ(first.request.rawQuery, "id=1");
    EXPECT_TRUE(first.request.keepAlive) << "HTTP/1.1 keeps the connection by default";
    HeadParse second = parseHead(std::string_view(two).substr(first.consumed), limits);
    ASSERT_EQ(second.status, HeadParse::Complete);
    EXPECT_EQ(second.request.path, "/b");
    EXPECT_FALSE(second.request.keepAlive) << "HTTP/1.0 closes by default";
    // "Close" with a capital must work as well: the header's value is compared without regard to
    // case.
    EXPECT_FALSE(parseHead("GET / HTTP/1.1\r\nConnection: Close\r\n\r\n", limits).request.keepAlive);
    EXPECT_TRUE(parseHead("GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", limits).request.keepAlive);
}

TEST(HttpQuery, PairsSplitAtTheFirstEqualsSignAndKeepDuplicates) {
    // Six pairs come out: id twice, nick, enc, flag and empty. The empty piece between the two &
    // signs makes none.
    auto q = parseQuery("id=1&id=1&nick=a%2Bb+c&enc=x=y&flag&&empty=");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->count("id"), 2u) << "an identical duplicate stays a duplicate, so it can be refused";
    // A plus sign becomes a space and %2B a plus sign, so the value must be decoded in one pass:
    // decoding %2B first and plus signs afterwards would give "a b c".
    EXPECT_EQ(q->find("nick")->second, "a+b c");
    EXPECT_EQ(q->find("enc")->second, "x=y") << "a later '=' belongs to the value";
    EXPECT_EQ(q->find("flag")->second, "");
    EXPECT_EQ(q->find("empty")->second, "");
    EXPECT_EQ(q->size(), 6u);
    // A % without two hex digits after it makes the whole query invalid, in a name as much as in a
    // value. An empty query, in contrast, is valid and has no pairs.
    for (const char* broken : {"a=%", "a=%4", "a=%zz", "%g=1"}) EXPECT_FALSE(parseQuery(broken)) << broken;
    EXPECT_TRUE(parseQuery("")->empty());
}

// A raw TCP client that sends what the test gives it and reads whatever comes back.
class RawClient {
public:
    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // MSG_NOSIGNAL keeps a send to a closed connection from ending the test program with SIGPIPE.
    // The result is dropped on purpose, since some tests write to connections the service may
    // already have closed.
    void send(const std::string& bytes) { (void)!::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Reads until the server closes or `seconds` pass; true when it closed.
    bool readUntilClosed(double seconds, std::string* got = nullptr) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            // Waits in steps of 20 ms, so the deadline is checked again even when nothing arrives.
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // Both an orderly close (0) and a reset (negative) count as closed by the server.
            if (n <= 0) return true;
            if (got) got->append(buffer, static_cast<std::size_t>(n));
        }
        return false;
    }
    // Reads until `count` replies have fully arrived (by their Content-Length) or `seconds` pass.
    std::string readReplies(int count, double seconds) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (replies(got) < count && std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            // When the connection ends early, the caller gets what had arrived by then.
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return got;
    }

private:
    // Counts the places where "HTTP/1.1 " stands, so a reply counts as soon as the start of its
    // status line is in. Moving on by one character after a match keeps find from returning the
    // same place again.
    static int replies(const std::string& text) {
        int n = 0;
        std::size_t at = 0;
        while ((at = text.find("HTTP/1.1 ", at)) != std::string::npos) {
            ++n;
            ++at;
        }
        return n;
    }
    int fd_ = -1;
    bool connected_ = false;
};

// Short deadlines, so a slow client's fate shows within the test.
class HttpFrontTest : public WebServiceTest {
protected:
    // Set in the constructor because gtest runs it before SetUp. The time for a head is well below
    // the idle time, so the slow clients go first and the idle ones are still connected while they
    // are tested.
    HttpFrontTest() {
        serviceOptions_.headTimeout = std::chrono::milliseconds(400);
        serviceOptions_.idleTimeout = std::chrono::milliseconds(1500);
    }
    bool logged(const std::string& part) {
        auto lines = logLines();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

TEST_F(HttpFrontTest, SlowAndIdleClientsDoNotHoldUpOthers) {
    Account a = registerAccount("patient");
    // More trickling clients than the service has workers, and many idle kept-alive connections.
    std::vector<std::unique_ptr<RawClient>> idle, slow;
    // These clients connect and send nothing at all, so it is the idle time that ends them.
    for (int i = 0; i < 200; ++i) idle.push_back(std::make_unique<RawClient>(port()));
    for (int i = 0; i < 16; ++i) {
        slow.push_back(std::make_unique<RawClient>(port()));
        // The request line stops in the middle of the query with no line end, so the head stays
        // incomplete and the 400 ms for a head apply.
        slow.back()->send("GET /app/kelo/userinfo.php?id=");
    }
    for (const auto& c : idle) ASSERT_TRUE(c->connected());
    // Connects after the 216 others, so its answer shows that they take up neither the workers nor
    // the accepting of connections.
    GameClient other(port());
    Reply r = other.userInfo(a);
    EXPECT_EQ(r.code, 5) << "a normal request is answered while the others hang on";
    // A request head that does not finish within its deadline ends its connection.
    for (const auto& c : slow) {
        // While the loop waits for one client, the service may drop the next ones too; their byte
        // then goes nowhere, which send() allows.
        c->send("1");
        EXPECT_TRUE(c->readUntilClosed(5.0)) << "a trickling client is dropped at its deadline";
    }
    EXPECT_TRUE(logged("request refused 408 request head too slow"));
    EXPECT_TRUE(idle.front()->readUntilClosed(5.0)) << "an idle connection is closed after the idle time";
}

// The first three requests are refused from the head alone and logged as "request refused". The
// last two have a valid head and fail on their query, so their log lines name the page instead.
TEST_F(HttpFrontTest, RefusedRequestsAreAnsweredAndLogged) {
    const struct {
        std::string request;
        const char* status;
        const char* logLine;
    } cases[] = {
        {"GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", "HTTP/1.1 414", "request refused 414"},
        {"GET / HTTP/1.1\r\nX: " + std::string(9000, 'v') + "\r\n\r\n", "HTTP/1.1 431", "request refused 431"},
        {"DELETE /app/kelo/userinfo.php HTTP/1.1\r\n\r\n", "HTTP/1.1 405", "request refused 405"},
        {"GET /app/kelo/userinfo.php?id=1&id=1&key=k HTTP/1.1\r\n\r\n", "HTTP/1.1 400", "userinfo.php 400"},
        {"GET /app/kelo/userinfo.php?id=%zz HTTP/1.1\r\n\r\n", "HTTP/1.1 400", "userinfo.php 400 malformed query"},
    };
    for (const auto& c : cases) {
        RawClient client(port());
        client.send(c.request);
        std::string reply;
        // Collects the reply for at most 0.3 s, less than the 400 ms allowed for a head. Whether
        // the connection was closed is not checked, so the result is ignored.
        client.readUntilClosed(0.3, &reply);
        // Compares only the beginning of the reply. An empty reply simply differs and fails the
        // check with the expected log line in its message.
        EXPECT_EQ(reply.compare(0, std::string(c.status).size(), c.status), 0) << c.logLine << ": " << reply.substr(0, 40);
        EXPECT_TRUE(logged(c.logLine)) << c.logLine;
    }
}

TEST_F(HttpFrontTest, PipelinedRequestsOnOneConnectionAreAnsweredInOrder) {
    Account a = registerAccount("piper");
    RawClient client(port());
    std::string info = "GET /app/kelo/userinfo.php?id=" + a.index + "&key=" + a.key + " HTTP/1.1\r\n\r\n";
    // All three requests go out in one send. The middle one asks for an unknown page, so its 404
    // marks the place between two otherwise equal requests.
    client.send(info + "GET /nowhere HTTP/1.1\r\n\r\n" + info);
    std::string got = client.readReplies(3, 5.0);
    // The first 200 is searched from the front and the last from the back. If only one had come,
    // first and third would be the same position and one of the two order checks would fail.
    std::size_t first = got.find("HTTP/1.1 200"), second = got.find("HTTP/1.1 404"), third = got.rfind("HTTP/1.1 200");
    ASSERT_NE(first, std::string::npos) << got;
    ASSERT_NE(second, std::string::npos) << got;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
}

}  // namespace
}  // namespace webtest
