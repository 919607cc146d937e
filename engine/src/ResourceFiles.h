// Private helpers of the drawing loaders: where a resource name lives and reading it whole.
#pragma once

#include <string>

namespace engine::resources {

// The full path of `name`: an absolute path as given, else under the resources folder.
// Empty when the name is refused (empty, or a ".." component that could leave the folder).
std::string fullPath(const std::string& name);
// Reads the whole file; false when it cannot be opened or read.
bool readFile(const std::string& path, std::string& out);
bool exists(const std::string& path);

}  // namespace engine::resources
