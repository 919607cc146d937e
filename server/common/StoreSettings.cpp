// Choosing the account backend from the settings, and keeping its password out of the log.
#include "StoreSettings.h"

#include <stdexcept>

namespace web {

// Picks the account database from the settings, and separately makes a database URL fit for
// logging. An empty setting selects the SQLite file, a PostgreSQL URL selects that server, and
// anything else throws before a backend is opened. The log line uses the backend's own
// description, never the raw URL.
std::string maskPassword(std::string_view url) {
    std::string out(url);
    std::size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        std::size_t start = scheme + 3;
        std::size_t end = out.find_first_of("/?#", start);
        if (end == std::string::npos) end = out.size();
        std::size_t at = out.rfind('@', end - 1);
        if (at != std::string::npos && at >= start) {
            std::size_t colon = out.find(':', start);
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // A password given as a parameter: ...?password=... or &password=...
    for (std::size_t at = out.find('?'); at != std::string::npos; at = out.find('&', at + 1)) {
        static constexpr std::string_view kKey = "password=";
        if (out.compare(at + 1, kKey.size(), kKey) != 0) continue;
        std::size_t value = at + 1 + kKey.size();
        std::size_t end = out.find_first_of("&#", value);
        // The replacement may change the length, but only after `at`, so the search for the next
        // '&' still starts in the right place.
        out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
    }
    return out;
}

std::shared_ptr<AccountBackend> openConfiguredBackend(const engine::ConfigFile& config, const std::string& sqlitePath,
                                                      const LogLine& log) {
    std::string url = config.get(kDatabaseUrlKey);
    if (url.empty()) {
        auto backend = openSqliteBackend(sqlitePath);
        log("accounts in " + backend->describe());
        return backend;
    }
    if (url.rfind("postgresql://", 0) != 0 && url.rfind("postgres://", 0) != 0) {
        // Names the setting rather than its value, which may hold a password.
        throw std::runtime_error(std::string(kDatabaseUrlKey) + " must start with postgresql://");
    }
    auto backend = openPostgresBackend(url);
    log("accounts in " + backend->describe());
    return backend;
}

}  // namespace web
