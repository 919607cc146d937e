// The settings file: a line per value with escaped keys and texts, replaced atomically on every flush.
#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/WholeFile.h"

namespace engine {
namespace {

// The file is "kelo-settings 1", one "<kind> <key> <value>" line per value (kind i, f or s),
// then "end <count>". A file that is cut short lacks the end line: its good lines are kept and
// the file is set aside.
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


// "settings.txt.<pid>.tmp": the temporary of the process `pid`.
constexpr std::string_view kTemporarySuffix = ".tmp";

std::string temporaryName(const std::string& dir) {
    return dir + "/" + SettingsStore::kFileName + "." + std::to_string(::getpid()) + std::string(kTemporarySuffix);
}

// The process id in a temporary's name; 0 for any other name.
pid_t temporaryWriter(const std::string& name) {
    const std::string prefix = std::string(SettingsStore::kFileName) + ".";
    if (name.size() <= prefix.size() + kTemporarySuffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - kTemporarySuffix.size(), kTemporarySuffix.size(), kTemporarySuffix) != 0)
        return 0;
    pid_t pid = 0;
    const std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
    return parseWhole(digits, pid) && pid > 0 ? pid : 0;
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

// One "<kind> <key> <value>" line: the key has no spaces; the value may be empty.
bool SettingsStore::readLine(std::string_view line, std::string& key, Entry& e) {
    if (line.size() < 3 || line[1] != ' ') return false;
    const size_t gap = line.find(' ', 2);
    if (gap == std::string_view::npos) return false;
    if (!unescape(line.substr(2, gap - 2), key)) return false;
    const std::string_view value = line.substr(gap + 1);
    switch (line[0]) {
        case 'i': e.kind = Entry::Kind::Integer; return parseWhole(value, e.integer);
        case 'f': e.kind = Entry::Kind::Float; return parseWhole(value, e.real);
        case 's': e.kind = Entry::Kind::Text; return unescape(value, e.text);
        default: return false;
    }
}

void SettingsStore::removeLeftoverTemporaries() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
        const pid_t writer = temporaryWriter(entry.path().filename().string());
        // A writer that still runs may be in the middle of its flush (two games can share a folder);
        // one that runs as another user answers EPERM and is left alone too.
        if (writer > 0 && (writer == ::getpid() || (::kill(writer, 0) != 0 && errno == ESRCH)))
            std::filesystem::remove(entry.path(), ec);
    }
}

void SettingsStore::load() {
    values_.clear();
    removeLeftoverTemporaries();
    const std::string path = directory_ + "/" + kFileName;
    const WholeFile file = readWholeFile(path);
    switch (file.outcome) {
        case WholeFile::Outcome::Missing: return;
        case WholeFile::Outcome::Folder:
            logLine(LogLevel::Warning, "settings", "%s is a folder, not a file: no settings are read or saved there",
                    path.c_str());
            return;
        case WholeFile::Outcome::Refused:
            logLine(LogLevel::Warning, "settings", "cannot read %s (%s): starting from the defaults", path.c_str(),
                    file.problem().c_str());
            return;
        case WholeFile::Outcome::Read: break;
    }
    const std::string& bytes = file.bytes;
    std::string_view rest(bytes);
    if (rest.substr(0, kHeader.size()) != kHeader) {
        setAside("it does not start as a settings file");
        return;
    }
    rest.remove_prefix(kHeader.size());

    // Every good line is kept, the last of a key winning; the first fault found is what the log says.
    std::string fault;
    int lineNumber = 1;
    size_t lines = 0;
    bool ended = false;
    while (!rest.empty()) {
        ++lineNumber;
        const size_t eol = rest.find('\n');
        const std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol == std::string_view::npos ? rest.size() : eol + 1);
        if (eol == std::string_view::npos) {
            // A line without its line break was cut in the middle: even if it reads, its value may be a part.
            if (fault.empty()) fault = "it is cut short at line " + std::to_string(lineNumber);
            break;
        }
        if (line.substr(0, 4) == "end ") {
            size_t count = 0;
            if (fault.empty() && (!parseWhole(line.substr(4), count) || count != lines || !rest.empty()))
                fault = "its end line " + std::to_string(lineNumber) + " does not close it";
            ended = true;
            continue;
        }
        ++lines;
        std::string key;
        Entry e;
        if (readLine(line, key, e)) values_[std::move(key)] = std::move(e);
        else if (fault.empty()) fault = "line " + std::to_string(lineNumber) + " cannot be read";
    }
    if (!ended && fault.empty()) fault = "it is cut short before its end line";
    if (!fault.empty()) setAside(fault);
}

void SettingsStore::setAside(const std::string& why) {
    const std::string path = directory_ + "/" + kFileName;
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string aside = path + ".damaged-" + stamp;
    for (int n = 2; std::filesystem::exists(aside); ++n) aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        logLine(LogLevel::Warning, "settings", "%s is damaged (%s) and cannot be moved aside (%s); %zu good values are used",
                path.c_str(), why.c_str(), std::strerror(errno), values_.size());
        return;
    }
    // The good values go back at once, so the next start finds them even if this run never saves.
    std::string error;
    const bool rewritten = writeFile(directory_, serialize(), error);
    logLine(LogLevel::Warning, "settings", "%s was damaged (%s): kept as %s, its %zu good values %s", path.c_str(),
            why.c_str(), aside.c_str(), values_.size(),
            rewritten ? "written back" : ("kept in memory (" + error + ")").c_str());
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

std::string SettingsStore::serialize() const {
    std::string bytes(kHeader);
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
    return bytes + "end " + std::to_string(values_.size()) + "\n";
}

bool SettingsStore::writeFile(const std::string& dir, const std::string& bytes, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string target = dir + "/" + kFileName;
    // One temporary per process, named after it: a flush killed midway leaves at most this one, which
    // the next flush of this process takes over and renames, and which a later start removes once
    // this process is gone. Another game flushing into the same folder never touches it.
    const std::string temp = temporaryName(dir);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot create " + temp + ": " + std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = "cannot write " + temp + ": " + std::strerror(errno);
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = "cannot write " + temp + ": " + std::strerror(errno);
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = "cannot replace " + target + ": " + std::strerror(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(dir);
    return true;
}

bool SettingsStore::flush() {
    // One flush at a time from snapshot to rename, so the file never ends up older than memory.
    std::lock_guard<std::mutex> flushing(flushMutex_);
    std::string bytes, dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        loadIfNeeded();
        dir = directory_;
        bytes = serialize();
    }
    std::string error;
    const bool ok = writeFile(dir, bytes, error);
    std::lock_guard<std::mutex> lock(mutex_);
    flushError_ = error;
    return ok;
}

std::string SettingsStore::flushError() {
    std::lock_guard<std::mutex> lock(mutex_);
    return flushError_;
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
