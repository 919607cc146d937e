// Fuzzes the kelo.conf reader against a plain reading of the format: every line that is not blank
// or a comment either sets its key to its trimmed value (the last line for a key wins) or is
// reported as a problem with its line number, and numbers read as whole numbers or the fallback.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ConfigFile.h"

extern char** environ;  // the process environment (POSIX)

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.front()) && s.front()) s.remove_prefix(1);
    while (!s.empty() && std::strchr(" \t\r\n", s.back()) && s.back()) s.remove_suffix(1);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Overrides from the environment would stand in for the file's values.
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "KELO_", 5) == 0) names.emplace_back(*e, std::strcspn(*e, "="));
    for (const std::string& n : names) unsetenv(n.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const engine::ConfigFile file = engine::ConfigFile::parse(text);

    std::map<std::string, std::string> expected;
    std::vector<int> problemLines;
    int number = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = trimmed(text.substr(at, end - at));
        at = end + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;
        const size_t eq = line.find('=');
        const std::string_view key = eq == std::string_view::npos ? std::string_view() : trimmed(line.substr(0, eq));
        if (key.empty()) problemLines.push_back(number);
        else expected[std::string(key)] = std::string(trimmed(line.substr(eq + 1)));
    }

    check(file.problems().size() == problemLines.size());
    for (size_t i = 0; i < problemLines.size(); ++i) {
        const std::string prefix = "line " + std::to_string(problemLines[i]) + ": ";
        check(file.problems()[i].compare(0, prefix.size(), prefix) == 0);
    }
    for (const auto& [key, value] : expected) {
        check(file.has(key));
        check(file.get(key, "\x01") == value);
        const int n = file.getInt(key, -7);
        check(n == -7 || std::to_string(n) == value || value.find_first_not_of("0123456789-") == std::string::npos);
    }
    check(!file.has("\n") && file.get("\n", "fallback") == "fallback");
    return 0;
}
