// The HTTP client against real servers on loopback: replies, failures, time-outs, several requests
// in flight, https certificate checks, and exactly one completion per request on the main thread.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "TempDir.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

const std::string kBinaryBody("\x05" "12\x02" "kelo\x02\0zero\x03", 14);

// Bytes `at` .. `at + n` of an endless pattern that shows a byte lost, doubled or moved.
std::string pattern(size_t at, size_t n) {
    std::string out(n, '\0');
    for (size_t i = 0; i < n; ++i) out[i] = char((at + i) * 7 + (at + i) / 251);
    return out;
}

// A server with the routes the tests ask for, listening on a free loopback port on its own thread.
class LoopbackServer {
public:
    explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
        server_->Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kBinaryBody, "application/octet-stream");
        });
        server_->Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server_->Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/ok");
        });
        // A body of <n> patterned bytes, its length announced or (chunked) not.
        server_->Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(pattern(0, std::stoul(req.get_param_value("n"))), "application/octet-stream");
        });
        server_->Get("/chunked", [](const httplib::Request& req, httplib::Response& res) {
            const size_t total = std::stoul(req.get_param_value("n"));
            res.set_chunked_content_provider("application/octet-stream", [total](size_t at, httplib::DataSink& sink) {
                if (at >= total) {
                    sink.done();
                    return true;
                }
                const std::string piece = pattern(at, std::min<size_t>(16384, total - at));
                return sink.write(piece.data(), piece.size());
            });
        });
        // Answers "reply <n>" after <ms> milliseconds.
        server_->Get("/delay", [](const httplib::Request& req, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
            res.set_content("reply " + req.get_param_value("n"), "text/plain");
        });
        // Holds the reply until the test lets it go (or ten seconds pass).
        server_->Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
    }
    ~LoopbackServer() {
        releaseSlow();
        server_->stop();
        thread_.join();
    }
    void releaseSlow() {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    bool listening() const { return port_ > 0; }
    std::string url(const std::string& path, const char* scheme = "http") const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// A loopback port nobody listens on.
int closedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        client().setTimeout(15);
        client().setCaFile("");
        ASSERT_TRUE(server.listening());
    }
    void TearDown() override {
        client().shutdown();
        client().setTimeout(15);
        client().setCaFile("");
        Director::getInstance()->reset();
    }
    HttpClient& client() { return *HttpClient::getInstance(); }

    // Sends a GET whose completion is recorded with the thread it ran on.
    void send(const std::string& url, const std::string& tag) {
        client().get(url, tag, [this](HttpClient* from, const HttpResponse& r) {
            EXPECT_EQ(from, &client());
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            done.push_back(r);
        });
    }
    // Runs frames of the fixed-step clock until `count` completions arrived or `seconds` of real
    // time passed; the network is real, so only real time can bound the wait.
    bool pumpUntil(size_t count, double seconds = 20) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (done.size() < count && Clock::now() < end) {
            Director::getInstance()->stepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done.size() >= count;
    }
    // Keeps the frames running a while so a second completion of any request would show.
    void pumpFor(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            Director::getInstance()->stepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    static std::string body(const HttpResponse& r) { return std::string(r.data.begin(), r.data.end()); }

    LoopbackServer server{std::make_unique<httplib::Server>()};
    std::vector<HttpResponse> done;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, ASuccessfulReplyBringsTheBodyBytesAndTheTag) {
    send(server.url("/ok"), "UserInfo");
    ASSERT_TRUE(pumpUntil(1));
    pumpFor(0.2);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].succeeded);
    EXPECT_EQ(done[0].responseCode, 200);
    EXPECT_EQ(done[0].tag, "UserInfo");
    EXPECT_EQ(body(done[0]), kBinaryBody);
    EXPECT_EQ(done[0].errorBuffer, "");
}

TEST_F(HttpClientTest, CompletionsWaitForTheMainThreadsFrames) {
    send(server.url("/ok"), "t");
    // Long enough for the reply to have arrived on the worker; without frames nothing is delivered.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(done.empty());
    Director::getInstance()->stepFrame();
    EXPECT_EQ(done.size(), 1u);
}

struct ReplySize {
    const char* name;
    const char* route;
    size_t bytes;
};

class HttpClientReplySize : public HttpClientTest, public ::testing::WithParamInterface<ReplySize> {};

TEST_P(HttpClientReplySize, RepliesUpToTheLimitArriveWholeAndLongerOnesFailWithNothingKept) {
    const ReplySize& c = GetParam();
    send(server.url(std::string(c.route) + "?n=" + std::to_string(c.bytes)), "size");
    ASSERT_TRUE(pumpUntil(1));
    pumpFor(0.1);
    ASSERT_EQ(done.size(), 1u);
    if (c.bytes <= HttpClient::kMaxReplyBytes) {
        EXPECT_TRUE(done[0].succeeded) << done[0].errorBuffer;
        EXPECT_TRUE(body(done[0]) == pattern(0, c.bytes));
        return;
    }
    EXPECT_FALSE(done[0].succeeded);
    EXPECT_TRUE(done[0].data.empty());
    EXPECT_EQ(done[0].errorBuffer, "reply larger than 64 KB");
}

INSTANTIATE_TEST_SUITE_P(
    Limit, HttpClientReplySize,
    ::testing::Values(ReplySize{"AnnouncedAtTheLimit", "/sized", HttpClient::kMaxReplyBytes},
                      ReplySize{"AnnouncedOneByteMore", "/sized", HttpClient::kMaxReplyBytes + 1},
                      ReplySize{"ChunkedAtTheLimit", "/chunked", HttpClient::kMaxReplyBytes},
                      ReplySize{"ChunkedOneByteMore", "/chunked", HttpClient::kMaxReplyBytes + 1},
                      // Unannounced and far too long: the transfer stops instead of reading it all.
                      ReplySize{"ChunkedGigabyte", "/chunked", size_t(1) << 30}),
    [](const ::testing::TestParamInfo<ReplySize>& p) { return std::string(p.param.name); });

struct Failure {
    const char* name;
    std::function<std::string(const LoopbackServer&)> url;
    long status;
    std::string body;
};

class HttpClientFailure : public HttpClientTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(HttpClientFailure, FailsOnceWithTheStatusAndWhy) {
    send(GetParam().url(server), "UserSingle");
    ASSERT_TRUE(pumpUntil(1));
    pumpFor(0.2);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_FALSE(done[0].succeeded);
    EXPECT_EQ(done[0].responseCode, GetParam().status);
    EXPECT_EQ(done[0].tag, "UserSingle");
    EXPECT_EQ(body(done[0]), GetParam().body);
    EXPECT_NE(done[0].errorBuffer, "");
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HttpClientFailure,
    ::testing::Values(
        Failure{"NotFound", [](const LoopbackServer& s) { return s.url("/missing"); }, 404, "no such page"},
        // A redirect is not followed: the game talks to one service that never moves.
        Failure{"RedirectNotFollowed", [](const LoopbackServer& s) { return s.url("/moved"); }, 302, ""},
        Failure{"ConnectionRefused",
                [](const LoopbackServer&) { return "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok"; }, 0,
                ""},
        Failure{"NoSuchHost", [](const LoopbackServer&) { return std::string("http://no-such-host.invalid/ok"); },
                0, ""},
        Failure{"NotAUrl", [](const LoopbackServer&) { return std::string("::not a url::"); }, 0, ""},
        // Only http and https: a URL from a setting must never read local files.
        Failure{"FileScheme", [](const LoopbackServer&) { return std::string("file:///etc/hostname"); }, 0, ""},
        Failure{"OtherScheme", [](const LoopbackServer& s) { return s.url("/ok", "gopher"); }, 0, ""},
        Failure{"HttpsToAPlainServer", [](const LoopbackServer& s) { return s.url("/ok", "https"); }, 0, ""}),
    [](const ::testing::TestParamInfo<Failure>& p) { return std::string(p.param.name); });

TEST_F(HttpClientTest, ASlowServerRunsIntoTheTimeout) {
    client().setTimeout(0.3);
    EXPECT_EQ(client().getTimeout(), 0.3);
    const auto start = Clock::now();
    send(server.url("/slow"), "slow");
    ASSERT_TRUE(pumpUntil(1, 8));
    const double waited = std::chrono::duration<double>(Clock::now() - start).count();
    server.releaseSlow();
    EXPECT_FALSE(done[0].succeeded);
    EXPECT_EQ(done[0].responseCode, 0);
    EXPECT_GE(waited, 0.25);
    EXPECT_LT(waited, 5.0);
    pumpFor(0.2);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(HttpClientTest, SeveralRequestsInFlightEachCompleteOnceWithTheirOwnTag) {
    // Five connections at once in all: the test server listens with a backlog of five, and the
    // kernel drops attempts beyond it, to retry them a second later.
    constexpr int kRequests = 4;
    for (int i = 0; i < kRequests; ++i) {
        // Later requests answer sooner, so replies come back out of order.
        send(server.url("/delay?ms=" + std::to_string((kRequests - i) * 100) + "&n=" + std::to_string(i)),
             "tag" + std::to_string(i));
    }
    send(server.url("/missing"), "bad");
    ASSERT_TRUE(pumpUntil(kRequests + 1));
    pumpFor(0.3);
    ASSERT_EQ(done.size(), size_t(kRequests + 1));
    std::map<std::string, int> seen;
    for (const HttpResponse& r : done) {
        ++seen[r.tag];
        if (r.tag == "bad") {
            EXPECT_FALSE(r.succeeded);
            continue;
        }
        EXPECT_TRUE(r.succeeded) << r.tag;
        EXPECT_EQ("tag" + body(r).substr(6), r.tag);
    }
    EXPECT_EQ(seen.size(), size_t(kRequests + 1));
    for (const auto& [tag, count] : seen) EXPECT_EQ(count, 1) << tag;
    // The instant 404 overtook the slowest request sent before it: they were in flight together.
    // (The order among the delayed ones depends on the server's threads under load.)
    const auto at = [&](const std::string& tag) {
        return std::find_if(done.begin(), done.end(), [&](const HttpResponse& r) { return r.tag == tag; }) - done.begin();
    };
    EXPECT_LT(at("bad"), at("tag0"));
}

TEST_F(HttpClientTest, ShutdownCancelsWhatIsInFlightOnceAndTheClientWorksAfter) {
    send(server.url("/slow"), "slow");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let it reach the server
    client().shutdown();
    ASSERT_TRUE(pumpUntil(1, 5));
    EXPECT_FALSE(done[0].succeeded);
    EXPECT_EQ(done[0].tag, "slow");
    EXPECT_EQ(done[0].errorBuffer, "cancelled");
    server.releaseSlow();
    send(server.url("/ok"), "again");
    ASSERT_TRUE(pumpUntil(2));
    pumpFor(0.2);
    ASSERT_EQ(done.size(), 2u);
    EXPECT_TRUE(done[1].succeeded);
}

TEST_F(HttpClientTest, LogsOfFailuresNeverCarryTheServiceAddressQueryStringsOrCredentials) {
    testing::internal::CaptureStderr();
    std::string url = server.url("/missing?sn=1&key=PLAYERKEY&enc=SIGNATURE0123");
    url.insert(url.find("127.0.0.1"), "who:PASSWORD@");
    send(url, "UserInfo");
    const bool arrived = pumpUntil(1);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(arrived);
    EXPECT_NE(log.find("/missing"), std::string::npos) << log;
    EXPECT_NE(log.find("UserInfo"), std::string::npos) << log;
    EXPECT_EQ(log.find("127.0.0.1"), std::string::npos) << "the service's address is a setting: " << log;
    EXPECT_EQ(log.find("PLAYERKEY"), std::string::npos) << log;
    EXPECT_EQ(log.find("SIGNATURE0123"), std::string::npos) << log;
    EXPECT_EQ(log.find("PASSWORD"), std::string::npos) << log;

    // A refused connection: curl's own words would name the host and port.
    testing::internal::CaptureStderr();
    send("http://127.0.0.1:1/app/kelo/userinfo.php?key=PLAYERKEY", "UserInfo");
    const bool refused = pumpUntil(2);
    const std::string refusal = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refusal.find("127.0.0.1"), std::string::npos) << refusal;
}

TEST_F(HttpClientTest, AProgramEndingWithARequestInFlightExitsPromptlyAndCleanly) {
    const std::string command = std::string(HTTP_EXIT) + " '" + server.url("/slow") + "' 2>&1";
    const auto start = Clock::now();
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, child)) output.append(buf, n);
    const int status = pclose(child);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    server.releaseSlow();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << output;
    // The server holds the reply for ten seconds; leaving must not wait for it.
    EXPECT_LT(took, 5.0) << output;
}

// A certificate for 127.0.0.1 signed by its own key, written as PEM files.
struct SelfSigned {
    std::string certFile, keyFile;
};

SelfSigned makeSelfSigned(const kelo_test::TempDir& dir) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    const std::pair<int, const char*> extensions[] = {{NID_subject_alt_name, "IP:127.0.0.1"},
                                                      {NID_basic_constraints, "critical,CA:TRUE"}};
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    SelfSigned out{dir.file("cert.pem"), dir.file("key.pem")};
    FILE* f = fopen(out.certFile.c_str(), "w");
    PEM_write_X509(f, cert);
    fclose(f);
    f = fopen(out.keyFile.c_str(), "w");
    PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr);
    fclose(f);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

class HttpsTest : public HttpClientTest {
protected:
    kelo_test::TempDir dir;
    SelfSigned cert = makeSelfSigned(dir);
    LoopbackServer secure{std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str())};
};

TEST_F(HttpsTest, AnUntrustedCertificateIsRefused) {
    ASSERT_TRUE(secure.listening());
    send(secure.url("/ok", "https"), "secure");
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_FALSE(done[0].succeeded);
    EXPECT_EQ(done[0].responseCode, 0);
    EXPECT_TRUE(done[0].data.empty());
    EXPECT_NE(done[0].errorBuffer.find("certificate"), std::string::npos) << done[0].errorBuffer;
}

TEST_F(HttpsTest, ATrustedCertificateGivesTheReply) {
    ASSERT_TRUE(secure.listening());
    client().setCaFile(cert.certFile);
    send(secure.url("/ok", "https"), "secure");
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_TRUE(done[0].succeeded) << done[0].errorBuffer;
    EXPECT_EQ(body(done[0]), kBinaryBody);
}

TEST_F(HttpsTest, TheCertificateMustNameTheHost) {
    ASSERT_TRUE(secure.listening());
    client().setCaFile(cert.certFile);
    // Same server and trusted certificate, but reached under a name the certificate does not carry.
    std::string url = secure.url("/ok", "https");
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    send(url, "secure");
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_FALSE(done[0].succeeded);
    EXPECT_NE(done[0].errorBuffer.find("certificate"), std::string::npos) << done[0].errorBuffer;
}

}  // namespace
