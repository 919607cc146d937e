// Fuzzes the settings file reader through the store's own reading and writing: whatever a file
// holds, the store writes back what it read, and reading that back and writing it again gives the
// same file, byte for byte. A file the store wrote itself comes back unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TempDir.h"
#include "engine/SettingsStore.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::unique_ptr<kelo_test::TempDir> folder;

// The store's file after reading the folder's file and flushing.
std::string readAndWrite() {
    engine::SettingsStore* store = engine::SettingsStore::getInstance();
    store->setDirectory(folder->path());
    check(store->flush());
    return readFile(store->filePath());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every flush syncs the file and its folder; a folder in memory keeps the runs fast.
    if (std::filesystem::is_directory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    folder = std::make_unique<kelo_test::TempDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeFile(folder->file(engine::SettingsStore::kFileName), data, size);
    const std::string first = readAndWrite();
    const std::string second = readAndWrite();
    check(first == second);
    // An input that is itself such a file must be taken whole.
    if (std::string(reinterpret_cast<const char*>(data), size) == first) check(readAndWrite() == first);
    return 0;
}
