// The settings file: a line per value with escaped keys and texts, replaced atomically on every flush.
#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>

#include "engine/Paths.h"

namespace engine {
namespace {

// The file is "kelo-settings 1", one "<kind> <key> <value>" line per value (kind i, f or s),
// then "end <count>". A file that is cut short lacks the end line and is refused whole.
constexpr std::string_view kHeader = "kelo-settings 1\n";

// Printable ASCII other than '%' stays as it is; every other byte becomes %XX, so keys hold no
// spaces and lines no line breaks, whatever bytes the game stores.
void appendEscaped(std::string& out, std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
        if (c > 0x20 && c < 0x7f && c != '%') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(std::string_view in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '%') {
            if (i + 2 >= in.size()) return false;
            const int hi = hexDigit(in[i + 1]), lo = hexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
        } else if (c > 0x20 && c < 0x7f) {
            out += c;
        } else {
            return false;
        }
    }
    return true;
}

std::string floatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
bool parseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

int truncateToInt(double v, int def) {
    if (std::isnan(v)) return def;
    if (v <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (v >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return int(v);
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

bool syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

SettingsStore* SettingsStore::getInstance() {
    static SettingsStore* store = new SettingsStore();
    return store;
}

void SettingsStore::loadIfNeeded() {
    if (loaded_) return;
    if (directory_.empty()) directory_ = configDirectory();
    load();
    loaded_ = true;
}

// A flush killed between making its temporary file and renaming it leaves that file behind.
// Clear such leftovers, but only old ones: a young one may be another running game's flush.
void SettingsStore::removeLeftoverTemporaries() {
    const std::string prefix = std::string(kFileName) + ".";
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
        const auto written = std::filesystem::last_write_time(entry.path(), ec);
        if (!ec && now - written > std::chrono::minutes(1)) std::filesystem::remove(entry.path(), ec);
    }
}

void SettingsStore::load() {
    values_.clear();
    removeLeftoverTemporaries();
    std::ifstream in(directory_ + "/" + kFileName, std::ios::binary);
    if (!in) return;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string_view rest(bytes);
    if (rest.substr(0, kHeader.size()) != kHeader) return;
    rest.remove_prefix(kHeader.size());

    std::map<std::string, Entry> read;
    while (true) {
        const size_t eol = rest.find('\n');
        if (eol == std::string_view::npos) return;  // cut short: no end line
        const std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol + 1);
        if (line.substr(0, 4) == "end ") {
            size_t count = 0;
            if (!rest.empty() || !parseWhole(line.substr(4), count) || count != read.size()) return;
            values_ = std::move(read);
            return;
        }
        // "<kind> <key> <value>": the key has no spaces; the value may be empty.
        if (line.size() < 3 || line[1] != ' ') return;
        const size_t gap = line.find(' ', 2);
        if (gap == std::string_view::npos) return;
        std::string key;
        if (!unescape(line.substr(2, gap - 2), key)) return;
        const std::string_view value = line.substr(gap + 1);
        Entry e;
        switch (line[0]) {
            case 'i':
                e.kind = Entry::Kind::Integer;
                if (!parseWhole(value, e.integer)) return;
                break;
            case 'f':
                e.kind = Entry::Kind::Float;
                if (!parseWhole(value, e.real)) return;
                break;
            case 's':
                if (!unescape(value, e.text)) return;
                break;
            default: return;
        }
        read[std::move(key)] = std::move(e);
    }
}

const SettingsStore::Entry* SettingsStore::find(const std::string& key) {
    loadIfNeeded();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::getIntegerForKey(const std::string& key, int def) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry* e = find(key);
    if (!e) return def;
    switch (e->kind) {
        case Entry::Kind::Integer: return e->integer;
        case Entry::Kind::Float: return truncateToInt(e->real, def);
        case Entry::Kind::Text: {
            int i;
            if (parseWhole(std::string_view(e->text), i)) return i;
            double d;
            if (parseWhole(std::string_view(e->text), d)) return truncateToInt(d, def);
            return def;
        }
    }
    return def;
}

float SettingsStore::getFloatForKey(const std::string& key, float def) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry* e = find(key);
    if (!e) return def;
    switch (e->kind) {
        case Entry::Kind::Integer: return float(e->integer);
        case Entry::Kind::Float: return e->real;
        case Entry::Kind::Text: {
            float f;
            return parseWhole(std::string_view(e->text), f) ? f : def;
        }
    }
    return def;
}

std::string SettingsStore::getStringForKey(const std::string& key, const std::string& def) {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry* e = find(key);
    if (!e) return def;
    switch (e->kind) {
        case Entry::Kind::Integer: return std::to_string(e->integer);
        case Entry::Kind::Float: return floatText(e->real);
        case Entry::Kind::Text: return e->text;
    }
    return def;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    values_[key] = Entry{Entry::Kind::Integer, value, 0, {}};
}

void SettingsStore::setFloatForKey(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    values_[key] = Entry{Entry::Kind::Float, 0, value, {}};
}

void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    values_[key] = Entry{Entry::Kind::Text, 0, 0, value};
}

void SettingsStore::deleteValueForKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    loadIfNeeded();
    values_.erase(key);
}

bool SettingsStore::flush() {
    // One flush at a time from snapshot to rename, so the file never ends up older than memory.
    std::lock_guard<std::mutex> flushing(flushMutex_);
    std::string bytes(kHeader);
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loadIfNeeded();
        dir = directory_;
        for (const auto& [key, e] : values_) {
            switch (e.kind) {
                case Entry::Kind::Integer: bytes += "i "; break;
                case Entry::Kind::Float: bytes += "f "; break;
                case Entry::Kind::Text: bytes += "s "; break;
            }
            appendEscaped(bytes, key);
            bytes += ' ';
            switch (e.kind) {
                case Entry::Kind::Integer: bytes += std::to_string(e.integer); break;
                case Entry::Kind::Float: bytes += floatText(e.real); break;
                case Entry::Kind::Text: appendEscaped(bytes, e.text); break;
            }
            bytes += '\n';
        }
        bytes += "end " + std::to_string(values_.size()) + "\n";
    }

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string target = dir + "/" + kFileName;
    // A name of our own for the temporary: two programs flushing at once never share one.
    std::string temp = target + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // created readable by the owner only
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(dir);
    return true;
}

void SettingsStore::setDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    directory_ = directory;
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
    load();
    loaded_ = true;
}

std::string SettingsStore::filePath() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (directory_.empty()) directory_ = configDirectory();
    return directory_ + "/" + kFileName;
}

}  // namespace engine
