// Finding and reading resource files along a search path, and the record of resources that were not there.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/Value.h"

namespace engine {

// Thread-safe: loaders on worker threads may use it alongside the main thread.
class FileUtils {
public:
    // The program's one instance, made on first use.
    static FileUtils* getInstance();

    // The folders searched, in order. Starts as { resourcesDirectory() }.
    std::vector<std::string> getSearchPaths() const;
    void setSearchPaths(std::vector<std::string> paths);
    // Adds a folder at the end of the search path, or at its front when `front`.
    void addSearchPath(const std::string& path, bool front = false);

    // The full path of resource `name`: an absolute name as it is, a relative one in the first
    // search folder that holds it. Empty when there is no such file, which is recorded as missing.
    // A name with a ".." part is refused (empty, recorded as missing): it could leave the folders.
    std::string fullPath(const std::string& name);
    // Whether `name` resolves to a file; asking is not recorded as missing.
    bool isFileExist(const std::string& name) const;

    // The whole file as text / as bytes; empty when it cannot be found or read (recorded as missing).
    std::string getStringFromFile(const std::string& name);
    std::vector<uint8_t> getDataFromFile(const std::string& name);
    // The top dictionary of an XML property list; empty when missing (recorded) or not a dictionary.
    ValueMap getValueMapFromFile(const std::string& name);

    // Notes that the game asked for `name` and it was not there; the first time, logs one line.
    // For loaders that look for files themselves (textures, sounds, fonts).
    void recordMissing(const std::string& name);
    // Every resource asked for and not found, each once, in sorted order.
    std::vector<std::string> missingResources() const;

    // Back to the default search path with an empty missing record (for tests).
    void reset();

private:
    FileUtils();
    std::string locate(const std::string& name) const;
    [[nodiscard]] bool readFile(const std::string& name, std::string& out);

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::set<std::string> missing_;
};

}  // namespace engine
