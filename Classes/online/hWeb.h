// The web service's five requests: URLs with their query keys in order, tags, signatures, and sending.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/ConfigFile.h"
#include "engine/HttpClient.h"

// One request as the HTTP client takes it. An empty `url` means the settings cannot make it.
struct hWebRequest {
    std::string url;
    std::string tag;
};

class hWeb {
public:
    static constexpr const char* kPathPrefix = "/app/kelo/";
    // The tags handed to the HTTP client. The coin gift shares the upgrade's tag.
    static constexpr const char* kTagUserInfo = "UserInfo";
    static constexpr const char* kTagNewUser = "NewUser";
    static constexpr const char* kTagUpgrade = "UserUpgrade";
    static constexpr const char* kTagSingle = "UserSingle";
    // What a request that could not be made reports as its failure.
    static constexpr const char* kNotSetUp = "no web service set up: web.url or a signature text is missing";

    // The settings in kelo.conf of the settings folder, with their environment overrides.
    static hWeb load();
    // The base URL from `web.url` and each signed endpoint's `sig.<endpoint>.prefix` / `.suffix`.
    explicit hWeb(const engine::ConfigFile& config);

    // "userinfo.php?id=&key=": the stored account's check; carries the key itself, no signature.
    hWebRequest UserInfo(const std::string& userIndex, const std::string& userKey) const;
    // "newuser.php?nick=&key=": the nickname percent-encoded, signed over its bytes as typed.
    hWebRequest NewUser(const std::string& nickname) const;
    // "userup.php?type=&lv=&key=&enc=": `type` 1 Cloud, 2 Bubble, 3 Magnet at its current `level`.
    hWebRequest UserUpgrade(int type, int level, const std::string& userKey) const;
    // "usersingle.php?sn=&res=&lv=&mc=&key=&enc=": the report of a match against computer stage `stage`.
    hWebRequest UserSingle(int serial, int result, int stage, int maxChain, const std::string& userKey) const;
    // "useregg.php?key=&enc=": the one-time coin gift; its tag is the upgrade's.
    hWebRequest UserEgg(const std::string& userKey) const;

    // md5(prefix + values + suffix) with `endpoint`'s texts; empty when they are not set.
    std::string Sign(const std::string& endpoint, std::string_view values) const;

    // Hands `request` to the HTTP client; `callback` runs once on the main thread. A request the
    // settings could not make completes as failed at the next frame, without any traffic.
    static void send(const hWebRequest& request, engine::HttpCallback callback);

    // "scheme://host:port" of `url`, the port filled in from the scheme when the URL has none; never
    // a path, query, user or password. Empty when `url` names no host.
    static std::string ServiceAddress(const std::string& url);
    // True when `url`'s host is this machine (localhost, 127.x.x.x, ::1).
    static bool OnLoopback(const std::string& url);

    // Every byte outside A-Z a-z 0-9 - _ . ~ as %XX (upper-case hex): '+' becomes "%2B", ' ' "%20".
    static std::string PercentEncode(std::string_view text);

private:
    struct Texts {
        std::string prefix, suffix;
    };
    // The URL of `page` with `query` appended; empty without a base URL.
    std::string url(const char* page, const std::string& query) const;
    // `query` plus "&enc=" and the signature, or empty when `endpoint` has no texts.
    std::string signedUrl(const char* page, const std::string& endpoint, std::string query,
                          const char* signatureKey, std::string_view values) const;

    std::string baseUrl_;
    std::map<std::string, Texts> texts_;
};
