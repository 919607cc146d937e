// Reading and creating kelo.conf, with KELO_* environment variables taking precedence.
#include "engine/ConfigFile.h"

#include "engine/Paths.h"
#include "engine/WholeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

namespace engine {
namespace {

// Settings are held as text by key, and lookups ask the environment first, then the file's values,
// then the caller's fallback. Loading does not fail outright: an unreadable file gives an empty
// object that records why, and malformed lines are collected while the rest are kept. Numbers are
// parsed on each request and not at load. The other half generates a starter file with fresh
// random signing texts and puts it in place only if none exists.
std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

std::string randomHex(std::size_t bytes) {
    std::random_device source;
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < bytes; ++i) {
        // Each byte becomes two digits, 0xa3 giving "a3", so 16 bytes make 32 characters.
        unsigned v = source() & 0xff;
        out.push_back(digits[v >> 4]);
        out.push_back(digits[v & 15]);
    }
    return out;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop goes on from what was accepted. An
        // interrupted call is retried; a result of zero counts as failure, or the loop might never
        // end.
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ConfigFile ConfigFile::load(const std::string& path) {
    const WholeFile read = readWholeFile(path);
    if (read.outcome != WholeFile::Outcome::Read) {
        ConfigFile empty;
        empty.readProblem_ = read.problem();
        return empty;
    }
    ConfigFile file = parse(read.bytes);
    file.fileFound_ = true;
    return file;
}

ConfigFile ConfigFile::parse(std::string_view text) {
    ConfigFile file;
    int lineNumber = 0;
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a newline leaves nothing, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        auto eq = line.find('=');
        // Only the first '=' splits, so "a = b=c" gives the value "b=c". A line with no '=' or
        // nothing before it gets an empty key and is reported as a problem, so eq is valid
        // wherever a value is stored.
        std::string_view key = eq == std::string_view::npos ? std::string_view() : trim(line.substr(0, eq));
        if (key.empty()) {
            file.problems_.push_back("line " + std::to_string(lineNumber) + ": " + std::string(line));
            continue;
        }
        // A later line for the same key wins, as an operator appending a line would expect.
        file.values_[std::string(key)] = std::string(trim(line.substr(eq + 1)));
    }
    return file;
}

std::string ConfigFile::defaultPath() { return configDirectory() + "/kelo.conf"; }

// "game.port_a" becomes KELO_GAME_PORT_A. Keys that differ only in a dot against an underscore, or
// in case, share one variable.
std::string ConfigFile::environmentName(std::string_view key) {
    std::string name = "KELO_";
    for (char c : key) {
        name.push_back(c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return name;
}

std::string ConfigFile::get(const std::string& key, const std::string& fallback) const {
    const char* env = std::getenv(environmentName(key).c_str());
    // A variable set to nothing counts as unset, here and in has().
    if (env && *env) return env;
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int ConfigFile::getInt(const std::string& key, int fallback) const {
    if (!has(key)) return fallback;
    std::string text = get(key);
    int value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be a number that fits an int: "80x", "+80" or an overflow gives the
    // fallback. A malformed environment value also gives the fallback, not the file's value.
    return ec == std::errc() && ptr == end ? value : fallback;
}

bool ConfigFile::has(const std::string& key) const {
    const char* env = std::getenv(environmentName(key).c_str());
    return (env && *env) || values_.count(key) > 0;
}

const std::vector<std::string>& ConfigFile::signedEndpoints() {
    static const std::vector<std::string> names = {"newuser", "userup", "usersingle", "useregg"};
    return names;
}

std::string ConfigFile::freshDefaultText() {
    std::string text =
        "# Kelo Kelo settings, shared by the game and the local servers.\n"
        "# Any line can be overridden by an environment variable: KELO_ + the key in capitals with\n"
        "# dots as underscores (web.url -> KELO_WEB_URL).\n"
        "\n"
        "# The web service: the address the game asks, and the loopback port the local one serves.\n"
        "web.url = http://127.0.0.1:8470\n"
        "web.port = 8470\n"
        "\n"
        "# The game servers the web service hands out: A for quick matches, B for friend rooms.\n"
        "game.host = 127.0.0.1\n"
        "game.port_a = 8471\n"
        "game.port_b = 8472\n"
        "\n"
        "# The texts that wrap each signed request; the game and the web service must agree.\n";
    // The texts are random on every call, so programs that must agree need the same generated
    // file, not one each.
    for (const std::string& endpoint : signedEndpoints()) {
        text += "sig." + endpoint + ".prefix = " + randomHex(16) + "\n";
        text += "sig." + endpoint + ".suffix = " + randomHex(16) + "\n";
    }
    return text;
}

bool ConfigFile::writeFreshDefault(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    // This gives an early, clear answer; the link below is what settles a race, as it fails when
    // the path exists.
    if (std::filesystem::exists(path, ec)) return fail(path + " already exists");
    auto parent = std::filesystem::path(path).parent_path();
    // An error here is not checked, because the open below then fails and reports it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    // Written beside the target and linked into place, so the file appears whole or not at all and
    // a file created meanwhile by someone else is never replaced.
    std::string temp = path + ".tmp-" + randomHex(6);
    // O_EXCL refuses an existing temporary file, and mode 0600 limits access to the owner.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create " + temp + ": " + std::strerror(errno));
    // Flushed before linking, so the final name is not given to contents that failed to reach the
    // disk.
    bool written = writeAll(fd, freshDefaultText()) && ::fsync(fd) == 0;
    ::close(fd);
    bool linked = written && ::link(temp.c_str(), path.c_str()) == 0;
    // Saved now because unlink may overwrite errno before the message is built.
    int linkErrno = errno;
    ::unlink(temp.c_str());
    if (!written) return fail("cannot write " + temp);
    if (!linked) return fail("cannot create " + path + ": " + std::strerror(linkErrno));
    return true;
}

}  // namespace engine
