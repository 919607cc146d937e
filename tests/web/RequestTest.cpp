// Requests as the web service receives them: paths, query keys in order, encoding, signatures, tags.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "LogCapture.h"
#include "WebTestSupport.h"
#include "engine/ConfigFile.h"
#include "engine/Director.h"
#include "online/hWeb.h"

namespace {

using engine::ConfigFile;

// Texts whose digests below were worked out with md5sum, not with the game's MD5.
const char* kSettings =
    "web.url = http://127.0.0.1:8470/\n"
    "sig.newuser.prefix = PRE\n"
    "sig.newuser.suffix = SUF\n"
    "sig.userup.prefix = U\n"
    "sig.userup.suffix = Z\n"
    "sig.usersingle.prefix = x\n"
    "sig.usersingle.suffix = y\n"
    "sig.useregg.prefix = EGG\n"
    "sig.useregg.suffix = GGE\n";

hWeb web() { return hWeb(ConfigFile::parse(kSettings)); }

struct Built {
    const char* what;
    hWebRequest request;
    const char* url;
    const char* tag;
};

TEST(WebRequest, EachRequestCarriesItsKeysInOrderAndItsTag) {
    const hWeb w = web();
    const Built cases[] = {
        {"user info", w.UserInfo("12", "deadbeef"), "http://127.0.0.1:8470/app/kelo/userinfo.php?id=12&key=deadbeef",
         "UserInfo"},
        {"new user", w.NewUser("Kelo"),
         "http://127.0.0.1:8470/app/kelo/newuser.php?nick=Kelo&key=54f3a0b5d2536d8caa0e470a9337b604", "NewUser"},
        {"upgrade", w.UserUpgrade(1, 4, "deadbeef"),
         "http://127.0.0.1:8470/app/kelo/userup.php?type=1&lv=4&key=deadbeef&enc=c1f778cf49e42af6f8d0e9822749d989",
         "UserUpgrade"},
        {"match report", w.UserSingle(13, 2, 7, 2, "deadbeef"),
         "http://127.0.0.1:8470/app/kelo/usersingle.php?sn=13&res=2&lv=7&mc=2&key=deadbeef"
         "&enc=aad313496fe352496fdd5a8ec85dc78c",
         "UserSingle"},
        {"coin gift", w.UserEgg("deadbeef"),
         "http://127.0.0.1:8470/app/kelo/useregg.php?key=deadbeef&enc=11074846602ff41da2ab76c02576eb0c",
         "UserUpgrade"},
    };
    for (const Built& c : cases) {
        EXPECT_EQ(c.request.url, c.url) << c.what;
        EXPECT_EQ(c.request.tag, c.tag) << c.what;
    }
}

TEST(WebRequest, NicknameIsEncodedWhileItsSignatureCoversTheBytesAsTyped) {
    const struct {
        const char* nickname;
        const char* query;
        const char* signature;
    } cases[] = {
        {"a+b&c", "nick=a%2Bb%26c", "192a63aea1fd21e55fada861adf24617"},
        {"\xED\x95\x9C\xEA\xB8\x80", "nick=%ED%95%9C%EA%B8%80", "787235c07e8d6bb1c6b4b5522b8b694a"},
        {"a b~c.", "nick=a%20b~c.", "ca7387073e94e3a483dccfbbc139795e"},
    };
    for (const auto& c : cases) {
        const std::string url = web().NewUser(c.nickname).url;
        EXPECT_NE(url.find(std::string("?") + c.query + "&key=" + c.signature), std::string::npos)
            << c.nickname << " gave " << url;
    }
}

TEST(WebRequest, PercentEncodingLeavesOnlyUnreservedBytes) {
    const struct {
        std::string text, encoded;
    } cases[] = {
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"+", "%2B"},
        {" ", "%20"},
        {"&=?#%", "%26%3D%3F%23%25"},
        {std::string("\0\x02\x7f\xff", 4), "%00%02%7F%FF"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(hWeb::PercentEncode(c.text), c.encoded);
}

TEST(WebRequest, StoredValuesCannotReshapeTheQuery) {
    // A hand-edited settings file must not smuggle keys into a request.
    const hWebRequest r = web().UserInfo("1&key=x", "k#frag");
    EXPECT_EQ(r.url, "http://127.0.0.1:8470/app/kelo/userinfo.php?id=1%26key%3Dx&key=k%23frag");
}

TEST(WebRequest, MissingSettingsMakeNoUrl) {
    const hWeb noBase(ConfigFile::parse("sig.newuser.prefix = a\nsig.newuser.suffix = b\n"));
    EXPECT_EQ(noBase.UserInfo("1", "k").url, "");
    EXPECT_EQ(noBase.NewUser("Kelo").url, "");

    const hWeb noTexts(ConfigFile::parse("web.url = http://127.0.0.1:1\nsig.userup.prefix = a\n"));
    EXPECT_NE(noTexts.UserInfo("1", "k").url, "") << "the account check needs no signature";
    EXPECT_EQ(noTexts.NewUser("Kelo").url, "");
    EXPECT_EQ(noTexts.UserUpgrade(1, 0, "k").url, "") << "a prefix without its suffix is not enough";
    EXPECT_EQ(noTexts.UserEgg("k").url, "");
    EXPECT_EQ(noTexts.UserEgg("k").tag, "UserUpgrade");
}

TEST(WebRequest, AnUnmadeRequestFailsAtTheNextFrameWithoutTraffic) {
    engine::Director::getInstance()->reset();
    int calls = 0;
    engine::HttpResponse seen;
    hWeb::send(hWebRequest{"", "NewUser"}, [&](engine::HttpClient*, const engine::HttpResponse& r) {
        ++calls;
        seen = r;
    });
    EXPECT_EQ(calls, 0) << "completions come on a later frame, never inside send";
    engine::Director::getInstance()->stepFrame();
    engine::Director::getInstance()->stepFrame();
    ASSERT_EQ(calls, 1);
    EXPECT_FALSE(seen.succeeded);
    EXPECT_EQ(seen.responseCode, 0);
    EXPECT_EQ(seen.tag, "NewUser");
    engine::Director::getInstance()->reset();
}

TEST(WebService, ItsAddressForTheLogHasSchemeHostAndPortOnly) {
    const struct {
        const char* url;
        const char* address;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8470/app/kelo/userinfo.php?id=1&key=secret", "http://127.0.0.1:8470", true},
        {"https://player:hunter2@example.org/app/kelo/?key=k", "https://example.org:443", false},
        {"http://localhost/x#frag", "http://localhost:80", true},
        {"http://[::1]:9000/", "http://[::1]:9000", true},
        {"http://user@[2001:db8::1]/?a=b", "http://[2001:db8::1]:80", false},
        {"not a url", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hWeb::ServiceAddress(c.url), c.address) << c.url;
        EXPECT_EQ(hWeb::OnLoopback(c.url), c.loopback) << c.url;
    }
}

// A loopback port with nothing listening on it.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        return 1;
    ::close(fd);
    return ntohs(addr.sin_port);
}

TEST(WebService, AServiceThatDoesNotAnswerIsNamedInTheLogWithoutItsSecrets) {
    engine::Director::getInstance()->reset();
    const std::string address = "http://127.0.0.1:" + std::to_string(closedPort());
    const hWeb unreachable(ConfigFile::parse("web.url = http://player:hunter2@" + address.substr(7) + "/\n"));
    LogCapture log;
    bool done = false;
    hWeb::send(unreachable.UserInfo("7", "secretkey"), [&](engine::HttpClient*, const engine::HttpResponse& r) {
        EXPECT_FALSE(r.succeeded);
        done = true;
    });
    ASSERT_TRUE(webtest::runFramesUntil([&] { return done; }));
    const auto said = log.with("the web service at " + address + " did not answer");
    ASSERT_EQ(said.size(), 1u) << log.all();
    EXPECT_NE(said[0].find("scripts/play starts it"), std::string::npos) << said[0];
    for (const char* secret : {"hunter2", "player", "secretkey", "id=", "key="})
        EXPECT_EQ(log.all().find(secret), std::string::npos) << secret << " in " << log.all();
    engine::Director::getInstance()->reset();
}

}  // namespace
