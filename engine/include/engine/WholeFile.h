// Reading a whole file of the player's machine (settings, kelo.conf) with plain system calls, so
// that whatever sits at the path (a folder, an unreadable file) is an answer and never an exception.
#pragma once

#include <string>

namespace engine {

struct WholeFile {
    enum class Outcome { Read, Missing, Folder, Refused } outcome = Outcome::Missing;
    std::string bytes;  // the file's bytes when read
    int error = 0;      // errno of a refusal

    // Why nothing was read, in words for a log line: "there is no such file", "it is a folder", the
    // system's reason; empty when the file was read.
    std::string problem() const;
};

// Reads all of `path`.
WholeFile readWholeFile(const std::string& path);

}  // namespace engine
