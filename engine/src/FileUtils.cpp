// Resource lookup along the search path, whole-file reads, property-list files, and the missing record.
#include "engine/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PropertyList.h"

namespace engine {
namespace {

// A name that could point outside the search folders, or that the file system would cut short.
bool isRefused(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return true;
    size_t start = 0;
    // Walks the name segment by segment between slashes. Once the last segment is checked, start
    // becomes size + 1, which ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        // Two dots count only as a whole segment: "a/../b" is refused, while "a..b/c" passes.
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

bool isRegularFile(const std::string& path) {
    // The error_code overload does not throw, so a missing or unreadable path simply counts as no
    // file.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Never deleted, so code that runs during static destruction can still use it.
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() : searchPaths_{resourcesDirectory()} {}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = std::move(paths);
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

std::string FileUtils::locate(const std::string& name) const {
    if (isRefused(name)) return std::string();
    // An absolute name bypasses the search path. Calling front() needs the non-empty name that
    // isRefused has just ensured.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    // The mutex is not recursive and recordMissing takes it too, so a miss may be recorded only
    // after this function has returned.
    std::lock_guard<std::mutex> lock(mutex_);
    // The first folder holding the file wins, so the order of the paths is their priority. "res"
    // and "res/" both lead to "res/a.png"; an empty entry leaves the name relative to the working
    // directory.
    for (const std::string& dir : searchPaths_) {
        std::string path = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
        if (isRegularFile(path)) return path;
    }
    return std::string();
}

std::string FileUtils::fullPath(const std::string& name) {
    std::string path = locate(name);
    if (path.empty()) recordMissing(name);
    return path;
}

// Asks locate rather than fullPath, so merely probing for a file does not record it as missing.
bool FileUtils::isFileExist(const std::string& name) const { return !locate(name).empty(); }

bool FileUtils::readFile(const std::string& name, std::string& out) {
    out.clear();
    const std::string path = fullPath(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        recordMissing(name);
        return false;
    }
    // One read of the whole file where its size is known (a picture sheet is megabytes); a stream
    // without a size is read to its end.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // An empty file (size 0) and a stream that cannot seek (size -1) both take the other branch;
    // the empty one still succeeds, with no bytes.
    if (size > 0 && in) {
        out.resize(size_t(size));
        in.read(out.data(), size);
        out.resize(size_t(in.gcount()));  // a file cut short meanwhile gives what it had
    } else {
        // A failed seek leaves error flags that would stop the iterators from reading anything.
        in.clear();
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Only bad() means failure here, because a short read sets the eof and fail bits as well.
    if (in.bad()) {
        out.clear();
        recordMissing(name);
        return false;
    }
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::string text;
    return readFile(name, text) ? text : std::string();  // a failed read is recorded as missing
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) {
    std::string bytes;
    if (!readFile(name, bytes)) return {};  // recorded as missing
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name) {
    std::string bytes;
    if (!readFile(name, bytes)) return ValueMap();
    return PropertyList::parseDictionary(bytes);
}

void FileUtils::recordMissing(const std::string& name) {
    bool first;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The insertion reports true only for a name not yet in the set, so repeated misses log
        // once until reset() empties it. The lock is released before logging.
        first = missing_.insert(name).second;
    }
    if (first) logLine(LogLevel::Error, "missing resource", "%s", name.c_str());
}

std::vector<std::string> FileUtils::missingResources() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::vector<std::string>(missing_.begin(), missing_.end());
}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = {resourcesDirectory()};
    missing_.clear();
}

}  // namespace engine
