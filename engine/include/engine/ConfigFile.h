// The settings file kelo.conf: "key = value" lines, "#" comments, environment overrides.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Read once at start by the game and the local servers. Keys in use: web.url, web.port, game.host,
// game.port_a, game.port_b and sig.<endpoint>.prefix / sig.<endpoint>.suffix per signed endpoint.
class ConfigFile {
public:
    // Reads `path`; a missing or unreadable file (or a folder in its place) gives an empty file
    // (overrides still apply) and readProblem() says what was found.
    static ConfigFile load(const std::string& path);
    // Reads settings from text in the file's format.
    static ConfigFile parse(std::string_view text);
    // "<configDirectory()>/kelo.conf".
    static std::string defaultPath();
    // The variable that overrides `key`: "KELO_" + the key upper-cased, dots turned into underscores.
    static std::string environmentName(std::string_view key);

    // The override from the environment when set and not empty, else the file's value, else `fallback`.
    std::string get(const std::string& key, const std::string& fallback = "") const;
    // As get(), read as a whole decimal number; `fallback` when absent or not such a number.
    int getInt(const std::string& key, int fallback) const;
    // True when the environment or the file gives the key a value.
    bool has(const std::string& key) const;
    // True when load() found and read the file.
    bool fileFound() const { return fileFound_; }
    // Why load() read nothing ("there is no such file", "it is a folder", the system's reason); empty
    // when it read the file.
    const std::string& readProblem() const { return readProblem_; }
    // The lines that were neither settings, comments nor blank, as "line N: <line>".
    const std::vector<std::string>& problems() const { return problems_; }

    // The endpoints whose requests carry a signature, by the short names used in sig.* keys.
    static const std::vector<std::string>& signedEndpoints();
    // A settings text for the local servers on loopback with new random signature texts.
    static std::string freshDefaultText();
    // Writes freshDefaultText() to `path` (owner-only) unless a file is already there; never
    // overwrites. Returns true when it wrote; on failure `error` says why.
    [[nodiscard]] static bool writeFreshDefault(const std::string& path, std::string* error = nullptr);

private:
    std::map<std::string, std::string> values_;
    std::vector<std::string> problems_;
    bool fileFound_ = false;
    std::string readProblem_;
};

}  // namespace engine
