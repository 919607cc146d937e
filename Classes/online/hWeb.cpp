// hWeb: building the request URLs and their signatures from the settings, and handing them over.
#include "online/hWeb.h"

#include "md5/MD5.h"
#include "engine/Director.h"
#include "engine/Log.h"

using engine::ConfigFile;
using engine::HttpClient;
using engine::HttpResponse;

// Builds the web service's request URLs from the settings, signs them and hands them to the HTTP
// client. The constructor keeps the base URL and each endpoint's signature texts; the request
// methods put percent-encoded values in the query, while signatures are taken over the raw values.
// A missing setting travels as an empty string from `Sign` or `url` into the request, where `send`
// turns it into a failed response. The URL-reading helpers serve the warning that `send` logs when
// a service stays silent.
hWeb hWeb::load() { return hWeb(ConfigFile::load(ConfigFile::defaultPath())); }

hWeb::hWeb(const ConfigFile& config) {
    baseUrl_ = config.get("web.url");
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    for (const std::string& endpoint : ConfigFile::signedEndpoints()) {
        const std::string prefix = "sig." + endpoint + ".prefix", suffix = "sig." + endpoint + ".suffix";
        // An endpoint with only one of its two texts is left out of the map, so its requests fail
        // as not set up instead of going out with half a signature.
        if (config.has(prefix) && config.has(suffix)) texts_[endpoint] = {config.get(prefix), config.get(suffix)};
    }
}

std::string hWeb::PercentEncode(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The byte must be unsigned: as a negative char, `c >> 4` would index before the start of
    // `hex`. Byte 0xEA gives indexes 14 and 10, so "%EA".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string hWeb::Sign(const std::string& endpoint, std::string_view values) const {
    auto it = texts_.find(endpoint);
    // Empty is the mark `signedUrl` tests for.
    if (it == texts_.end()) return {};
    MD5 digest;
    // The parts are joined without separators, so callers must pass `values` in the agreed order.
    digest.update(it->second.prefix).update(values).update(it->second.suffix).finalize();
    return digest.hexdigest();
}

std::string hWeb::url(const char* page, const std::string& query) const {
    // Without this check the result would be a bare path, which `send` would take for a usable
    // URL.
    if (baseUrl_.empty()) return {};
    return baseUrl_ + kPathPrefix + page + "?" + query;
}

std::string hWeb::signedUrl(const char* page, const std::string& endpoint, std::string query,
                            const char* signatureKey, std::string_view values) const {
    const std::string signature = Sign(endpoint, values);
    if (signature.empty()) return {};
    // The signature is hex digits, so it goes into the query without encoding.
    query += std::string("&") + signatureKey + "=" + signature;
    return url(page, query);
}

// The identifier and key come from the settings store and the service; they are encoded like any
// value so that a stray '&' or '#' in them cannot add to or cut the query.
hWebRequest hWeb::UserInfo(const std::string& userIndex, const std::string& userKey) const {
    return {url("userinfo.php", "id=" + PercentEncode(userIndex) + "&key=" + PercentEncode(userKey)), kTagUserInfo};
}

hWebRequest hWeb::NewUser(const std::string& nickname) const {
    // For the nickname "A B" the query carries "nick=A%20B" but the signature covers "A B". This
    // endpoint's signature travels under "key", where the other signed requests use "enc".
    return {signedUrl("newuser.php", "newuser", "nick=" + PercentEncode(nickname), "key", nickname), kTagNewUser};
}

hWebRequest hWeb::UserUpgrade(int type, int level, const std::string& userKey) const {
    // Type 2 at level 3 gives "type=2&lv=3" in the query and "23" followed by the raw key as the
    // signed text.
    const std::string t = std::to_string(type), lv = std::to_string(level);
    return {signedUrl("userup.php", "userup", "type=" + t + "&lv=" + lv + "&key=" + PercentEncode(userKey), "enc",
                      t + lv + userKey),
            kTagUpgrade};
}

hWebRequest hWeb::UserSingle(int serial, int result, int stage, int maxChain, const std::string& userKey) const {
    const std::string sn = std::to_string(serial), res = std::to_string(result), lv = std::to_string(stage),
                      mc = std::to_string(maxChain);
    // The signed text follows the query's order: serial 7, result 1, stage 12 and chain 5 sign as
    // "71125" plus the raw key.
    return {signedUrl("usersingle.php", "usersingle",
                      "sn=" + sn + "&res=" + res + "&lv=" + lv + "&mc=" + mc + "&key=" + PercentEncode(userKey), "enc",
                      sn + res + lv + mc + userKey),
            kTagSingle};
}

hWebRequest hWeb::UserEgg(const std::string& userKey) const {
    return {signedUrl("useregg.php", "useregg", "key=" + PercentEncode(userKey), "enc", userKey), kTagUpgrade};
}

namespace {

// The parts of a URL between "scheme://" and the path: "user:password@host:port".
struct Authority {
    std::string scheme, host, port;
};

Authority authorityOf(const std::string& url) {
    Authority a;
    const size_t colon = url.find("://");
    // All parts stay empty, and callers read the empty host as no address.
    if (colon == std::string::npos) return a;
    a.scheme = url.substr(0, colon);
    std::string rest = url.substr(colon + 3);
    // The path and query go first, so an '@' or ':' inside them is not taken for user info or a
    // port.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    const size_t close = rest.rfind(']');
    const size_t portColon = rest.rfind(':');
    // In a bracketed IPv6 host the colons before ']' belong to the address: "[::1]" stays whole,
    // while "[::1]:81" splits at the colon after the bracket.
    if (portColon != std::string::npos && (close == std::string::npos || portColon > close)) {
        a.port = rest.substr(portColon + 1);
        rest = rest.substr(0, portColon);
    }
    a.host = rest;
    if (a.port.empty()) a.port = a.scheme == "https" ? "443" : "80";
    return a;
}

}  // namespace

std::string hWeb::ServiceAddress(const std::string& url) {
    const Authority a = authorityOf(url);
    return a.host.empty() ? std::string() : a.scheme + "://" + a.host + ":" + a.port;
}

bool hWeb::OnLoopback(const std::string& url) {
    const std::string host = authorityOf(url).host;
    // `rfind` starting at 0 can match only at the first character, so it is a prefix test. The
    // IPv6 form keeps its brackets because `authorityOf` leaves them on.
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

void hWeb::send(const hWebRequest& request, engine::HttpCallback callback) {
    if (!request.url.empty()) {
        // No answer at all: say which service was tried, and how the local one is started.
        auto told = [url = request.url, callback = std::move(callback)](HttpClient* client, const HttpResponse& r) {
            if (!r.succeeded && r.responseCode == 0)
                engine::logLine(engine::LogLevel::Warning, "web", "the web service at %s did not answer%s",
                                ServiceAddress(url).c_str(),
                                OnLoopback(url) ? "; on this machine, scripts/play starts it" : "");
            callback(client, r);
        };
        // `told` owns its copies of the URL and callback, since `request` is a reference that may
        // be gone when the answer comes.
        HttpClient::getInstance()->get(request.url, request.tag, std::move(told));
        return;
    }
    HttpResponse failed;
    failed.tag = request.tag;
    failed.errorBuffer = kNotSetUp;
    // Posted, not called here, so the callback does not run inside the caller's own `send` call.
    engine::Director::getInstance()->runOnMainThread(
        [callback = std::move(callback), failed = std::move(failed)] { callback(HttpClient::getInstance(), failed); });
}
