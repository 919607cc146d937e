// Fuzz target for the web service's request handling: random paths and queries through the real
// endpoints against a temporary database, with valid signatures filled in so the fuzzer gets past
// them. The database passes its integrity check, and no refused request changes it.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "Endpoints.h"
#include "HttpRequest.h"
#include "Reply.h"
#include "Signature.h"
#include "md5/MD5.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

const char* const kEndpoints[] = {"newuser", "userup", "usersingle", "useregg"};

// The signer in Service and the md5 step below both take their texts from this pair, so a
// signature computed here matches what the endpoints were set up with. For "userup" the signed
// text is wrapped as P-userup-...-S-userup.
std::string textsPrefix(const std::string& endpoint) { return "P-" + endpoint + "-"; }
std::string textsSuffix(const std::string& endpoint) { return "-S-" + endpoint; }

// One temporary database with the endpoints running on it, plus a separate SQLite connection for
// looking at the result. Going through its own connection, the checker sees what was committed,
// not the store's work in progress.
struct Service {
    Service() {
        char pattern[] = "/tmp/kelo-fuzz-web-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the pattern has to be a writable array.
        check(mkdtemp(pattern) != nullptr);
        dir = pattern;
        path = dir + "/accounts.sqlite3";
        store = std::make_unique<web::AccountStore>(path);
        web::Signer signer;
        for (const char* e : kEndpoints) signer.setTexts(e, textsPrefix(e), textsSuffix(e));
        endpoints = std::make_unique<web::Endpoints>(*store, signer, web::GameServers{"127.0.0.1", 1, "127.0.0.1", 2});
        // The fuzzer could hardly guess a working key, so the keys and ids of three real accounts
        // are kept for pickValue to hand out.
        for (const char* nick : {"alpha", "beta", "gamma"}) {
            auto r = store->registerNickname(nick);
            check(r.created);
            keys.push_back(r.key);
            indices.push_back(std::to_string(r.profile.id));
        }
        check(sqlite3_open(path.c_str(), &reader) == SQLITE_OK);
        sqlite3_busy_timeout(reader, 5000);
    }
    ~Service() {
        // The reader closes first, the endpoints go before the store they were built on, and the
        // folder is removed once the connections are gone.
        sqlite3_close(reader);
        endpoints.reset();
        store.reset();
        std::filesystem::remove_all(dir);
    }

    // Every row of both tables as one text, to tell whether a request changed anything.
    std::string contents() {
        std::string out;
        // SQLite promises no row order without ORDER BY, and two snapshots of the same rows must
        // give the same text.
        for (const char* sql : {"SELECT * FROM accounts ORDER BY id", "SELECT * FROM accepted_signatures ORDER BY 1, 2"}) {
            sqlite3_stmt* st = nullptr;
            check(sqlite3_prepare_v2(reader, sql, -1, &st, nullptr) == SQLITE_OK);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const unsigned char* v = sqlite3_column_text(st, c);
                    // An SQL NULL comes back as a null pointer; the marker also keeps it distinct
                    // from an empty string.
                    out += v ? reinterpret_cast<const char*>(v) : "<null>";
                    out += '|';
                }
                out += '\n';
            }
            sqlite3_finalize(st);
        }
        return out;
    }

    bool intact() {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(reader, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK);
        // A sound database answers with the single row "ok", so the first row decides. Its text
        // must be compared before the finalize frees it.
        bool ok = sqlite3_step(st) == SQLITE_ROW &&
                  std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
        return ok;
    }

    std::string dir, path;
    std::unique_ptr<web::AccountStore> store;
    std::unique_ptr<web::Endpoints> endpoints;
    std::vector<std::string> keys, indices;
    sqlite3* reader = nullptr;
};

// Built on the first run and shared by all later ones, so accounts and accepted signatures pile up
// from input to input.
Service& service() {
    static Service s;
    return s;
}

// A value the fuzzer picks: a small number, an account's key or index, or any bytes.
std::string pickValue(FuzzedDataProvider& in, Service& s) {
    // Both ends of the range are included, hence the size() - 1 below. Once the input is used up
    // this yields 0, and the value becomes "0".
    switch (in.ConsumeIntegralInRange(0, 4)) {
        case 0: return std::to_string(in.ConsumeIntegralInRange(0, 40));
        case 1: return s.keys[in.ConsumeIntegralInRange<std::size_t>(0, s.keys.size() - 1)];
        case 2: return s.indices[in.ConsumeIntegralInRange<std::size_t>(0, s.indices.size() - 1)];
        case 3: return std::to_string(in.ConsumeIntegral<int64_t>());
        default: return in.ConsumeRandomLengthString(24);
    }
}

// The query keys of each endpoint in the order the game sends them, the signed ones first.
struct Shape {
    const char* path;
    const char* endpoint;                 // signature texts; null for none
    std::vector<const char*> signedKeys;  // values joined into the signed text
    const char* signatureKey;
};

const Shape kShapes[] = {
    {"/app/kelo/userinfo.php", nullptr, {"id", "key"}, nullptr},
    {"/app/kelo/newuser.php", "newuser", {"nick"}, "key"},
    {"/app/kelo/userup.php", "userup", {"type", "lv", "key"}, "enc"},
    {"/app/kelo/usersingle.php", "usersingle", {"sn", "res", "lv", "mc", "key"}, "enc"},
    {"/app/kelo/useregg.php", "useregg", {"key"}, "enc"},
};

// Escapes every byte, letters too, so a value holding & or = cannot split the query: '=' becomes
// %3D. The unsigned char keeps bytes above 127 from giving a negative index.
std::string encode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        out += '%';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Service& s = service();
    FuzzedDataProvider in(data, size);
    std::string path, raw;
    if (in.ConsumeIntegralInRange(0, 7) == 0) {
        // Anything at all as the path and the raw query.
        path = in.ConsumeRandomLengthString(64);
        raw = in.ConsumeRandomLengthString(256);
    } else {
        const Shape& shape = kShapes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kShapes) - 1)];
        path = shape.path;
        std::string signedText;
        for (const char* key : shape.signedKeys) {
            std::string value = pickValue(in, s);
            signedText += value;
            raw += std::string(raw.empty() ? "" : "&") + key + "=" + encode(value);
            // Now and then a key appears twice with the same value, while the signed text holds it
            // once.
            if (in.ConsumeIntegralInRange(0, 15) == 0) raw += std::string("&") + key + "=" + encode(value);
        }
        if (shape.signatureKey) {
            // With type 1, lv 2 and key K, userup signs P-userup-12K-S-userup: the values are
            // joined in the shape's order with nothing between them.
            std::string signature = in.ConsumeBool() ? md5(textsPrefix(shape.endpoint) + signedText + textsSuffix(shape.endpoint))
                                                     : in.ConsumeRandomLengthString(40);
            raw += std::string("&") + shape.signatureKey + "=" + encode(signature);
        }
        // These bytes are not escaped, so they can lengthen the last value or begin further
        // parameters.
        if (in.ConsumeIntegralInRange(0, 7) == 0) raw += in.ConsumeRandomLengthString(32);
    }

    std::string before = s.contents();
    auto query = web::parseQuery(raw);
    if (!query) return 0;
    web::Answer answer = s.endpoints->handle(path, *query);
    // A 200 reply whose first byte is another code still counts as a refusal, and must leave both
    // tables as they were.
    bool accepted = answer.status == 200 && !answer.body.empty() && answer.body[0] == web::kCodeOk;
    if (!accepted) check(s.contents() == before);
    check(answer.status == 200 || answer.status == 400 || answer.status == 403 || answer.status == 404);
    static unsigned runs = 0;
    // The integrity check reads through the whole database, so it runs on every 256th handled
    // request.
    if (++runs % 256 == 0) check(s.intact());
    return 0;
}
