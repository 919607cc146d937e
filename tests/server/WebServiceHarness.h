// A web service on a free loopback port with a fresh database, and a client that speaks to it as the game does.
#pragma once

#include "AccountStore.h"
#include "Endpoints.h"
#include "TestDatabase.h"
#include "WebService.h"

#include "md5/MD5.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace webtest {

// A reply as the game reads it: the code byte, then the fields between 0x02 bytes, the 0x03 cut off.
struct Reply {
    int status = 0;
    std::string body;
    int code = -1;
    std::vector<std::string> fields;  // fields[0] holds the code byte

    const std::string& at(std::size_t i) const {
        static const std::string none;
        return i < fields.size() ? fields[i] : none;
    }
    long long number(std::size_t i) const { return std::atoll(at(i).c_str()); }
};

inline Reply readReply(int status, const std::string& body) {
    Reply r;
    r.status = status;
    r.body = body;
    auto end = body.find('\x03');
    if (end == std::string::npos || end == 0) return r;
    std::string text = body.substr(0, end);
    std::size_t start = 0;
    while (true) {
        auto sep = text.find('\x02', start);
        r.fields.push_back(text.substr(start, sep - start));
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    r.code = static_cast<unsigned char>(r.fields[0].empty() ? 0 : r.fields[0][0]);
    return r;
}

// Percent-encodes every byte outside the unreserved set, as the game sends the nickname.
inline std::string percentEncode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        }
    }
    return out;
}

// The signature texts both sides share in these tests.
struct Texts {
    std::string prefix, suffix;
};
inline Texts textsFor(const std::string& endpoint) { return {"P-" + endpoint + "-", "-S-" + endpoint}; }
inline std::string signature(const std::string& endpoint, const std::string& values) {
    Texts t = textsFor(endpoint);
    return md5(t.prefix + values + t.suffix);
}

struct Account {
    std::string index;
    std::string key;
};

// Requests built the way the game builds them: keys in order, numbers in decimal, signed.
class GameClient {
public:
    explicit GameClient(int port) : http_("127.0.0.1", port) {
        http_.set_url_encode(false);
        http_.set_connection_timeout(10);
        http_.set_read_timeout(30);
    }

    Reply get(const std::string& pathAndQuery) {
        auto result = http_.Get(pathAndQuery.c_str());
        if (!result) return Reply{};
        return readReply(result->status, result->body);
    }
    Reply newUser(const std::string& nick) {
        return get("/app/kelo/newuser.php?nick=" + percentEncode(nick) + "&key=" + signature("newuser", nick));
    }
    Reply userInfo(const Account& a) { return get("/app/kelo/userinfo.php?id=" + a.index + "&key=" + a.key); }
    Reply upgrade(const Account& a, int type, int lv) {
        std::string t = std::to_string(type), l = std::to_string(lv);
        return get("/app/kelo/userup.php?type=" + t + "&lv=" + l + "&key=" + a.key +
                   "&enc=" + signature("userup", t + l + a.key));
    }
    Reply report(const Account& a, long long sn, int res, int lv, int mc) {
        std::string s = std::to_string(sn), r = std::to_string(res), l = std::to_string(lv), m = std::to_string(mc);
        return get("/app/kelo/usersingle.php?sn=" + s + "&res=" + r + "&lv=" + l + "&mc=" + m + "&key=" + a.key +
                   "&enc=" + signature("usersingle", s + r + l + m + a.key));
    }
    Reply gift(const Account& a) {
        return get("/app/kelo/useregg.php?key=" + a.key + "&enc=" + signature("useregg", a.key));
    }

private:
    httplib::Client http_;
};

// Profile reply field numbers the game reads.
enum ProfileField {
    kIndex = 1, kKey = 2, kNickname = 3, kRate = 4, kRecord1 = 5, kLevel = 9, kExp = 10, kCoins = 11,
    kWinStreak = 12, kRecord5 = 13, kCloud = 14, kBubble = 15, kMagnet = 16, kHostA = 17, kPortA = 18,
    kHostB = 19, kPortB = 20, kSerial = 21,
};

// The web service on SQLite; StoreTest runs the same tests on each backend.
class WebServiceTest : public ::testing::Test {
protected:
    virtual storetest::Backend backend() const { return storetest::Backend::Sqlite; }

    void SetUp() override {
        database_ = std::make_unique<storetest::TestDatabase>(backend());
        KELO_OPEN_TEST_DATABASE(*database_);
        store_ = std::make_unique<web::AccountStore>(database_->open());
        web::Signer signer;
        for (const char* endpoint : {"newuser", "userup", "usersingle", "useregg"}) {
            Texts t = textsFor(endpoint);
            signer.setTexts(endpoint, t.prefix, t.suffix);
        }
        endpoints_ = std::make_unique<web::Endpoints>(*store_, signer,
                                                      web::GameServers{"127.0.0.1", 9001, "localhost", 9002});
        service_ = std::make_unique<web::WebService>(*endpoints_, [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(logMutex_);
            log_.push_back(line);
        }, serviceOptions_);
        port_ = service_->bindLoopback(0);
        ASSERT_GT(port_, 0);
        serving_ = std::thread([this] { service_->run(); });
        client_ = std::make_unique<GameClient>(port_);
    }

    void TearDown() override {
        client_.reset();
        if (service_) service_->stop();
        if (serving_.joinable()) serving_.join();
        service_.reset();
        endpoints_.reset();
        store_.reset();
    }

    // Registers `nick` and returns its account; fails the test when registration is refused.
    Account registerAccount(const std::string& nick) {
        Reply r = client_->newUser(nick);
        EXPECT_EQ(r.code, 5) << "registering " << nick;
        return {r.at(kIndex), r.at(kKey)};
    }

    // Sets columns of an account directly, as an operator would, to reach states like level 49.
    void setColumn(const Account& a, const std::string& column, long long value) {
        std::string sql = "UPDATE accounts SET " + column + " = " + std::to_string(value) + " WHERE id = " + a.index;
        EXPECT_TRUE(database_->exec(sql)) << sql;
    }

    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(logMutex_);
        return log_;
    }

    GameClient& client() { return *client_; }
    int port() const { return port_; }

    std::unique_ptr<storetest::TestDatabase> database_;
    web::HttpServer::Options serviceOptions_;  // set by a derived fixture's constructor

private:
    std::unique_ptr<web::AccountStore> store_;
    std::unique_ptr<web::Endpoints> endpoints_;
    std::unique_ptr<web::WebService> service_;
    std::unique_ptr<GameClient> client_;
    std::thread serving_;
    int port_ = 0;
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// The web service's tests of the account rules, run on SQLite and on PostgreSQL.
class StoreTest : public WebServiceTest, public ::testing::WithParamInterface<storetest::Backend> {
protected:
    storetest::Backend backend() const override { return GetParam(); }
};

}  // namespace webtest
