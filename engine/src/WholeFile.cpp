// Whole-file reads through open/fstat/read: a folder, a missing or an unreadable file each say so.
#include "engine/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

// Reads a file whole and reports how that went as an outcome, with the errno value kept for
// problem() to put into words. An empty file is a successful read with no bytes, so callers must
// look at the outcome, not at the length.
std::string WholeFile::problem() const {
    switch (outcome) {
        case Outcome::Read: return "";
        case Outcome::Missing: return "there is no such file";
        case Outcome::Folder: return "it is a folder";
        case Outcome::Refused: return std::strerror(error);
    }
    return "";
}

WholeFile readWholeFile(const std::string& path) {
    WholeFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.outcome = errno == ENOENT ? WholeFile::Outcome::Missing
                       : errno == EISDIR ? WholeFile::Outcome::Folder
                                         : WholeFile::Outcome::Refused;
        file.error = errno;
        return file;
    }
    struct stat st {};
    // Opening a folder read-only succeeds, so it has to be recognised here, before the first read.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        file.outcome = WholeFile::Outcome::Folder;
        return file;
    }
    char chunk[16384];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        // A signal interrupted the read before any data came; trying again loses nothing.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            file.error = errno;
            file.outcome = WholeFile::Outcome::Refused;
            // Drops what was read so far, so a failure never passes on half a file.
            file.bytes.clear();
            break;
        }
        if (n == 0) {
            file.outcome = WholeFile::Outcome::Read;
            break;
        }
        file.bytes.append(chunk, size_t(n));
    }
    ::close(fd);
    return file;
}

}  // namespace engine
