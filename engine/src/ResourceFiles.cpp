// Resource names to paths under the resources folder, and whole-file reads.
#include "ResourceFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Paths.h"

namespace engine::resources {

std::string fullPath(const std::string& name) {
    if (name.empty()) return {};
    const std::filesystem::path p(name);
    // Compares whole components, so "a/../b" is refused and "a..b" is not. It runs before the
    // absolute check, so absolute paths with ".." are refused too.
    for (const auto& part : p)
        if (part == "..") return {};
    if (p.is_absolute()) return name;
    return resourcesDirectory() + "/" + name;
}

bool readFile(const std::string& path, std::string& out) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // An empty file sets the fail bit on `buffer`, not on `in`, so it still succeeds with empty
    // text.
    if (in.bad()) return false;
    out = std::move(buffer).str();
    return true;
}

bool exists(const std::string& path) {
    // The error_code overload turns file system errors into false instead of an exception.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace engine::resources
