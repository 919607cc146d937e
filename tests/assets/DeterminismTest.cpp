// The generator writes the same bytes on every run, so the folder never changes without a reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the generator into a fresh temporary folder and compares that with the built resources,
// first by file names, then by content. A file that can't be opened reads as an empty string here,
// which is why the names are compared first.
std::string bytesOf(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(AssetGenerator, ASecondRunWritesTheSameFilesByteForByte) {
    // The process id keeps test processes running at the same time out of each other's folder.
    fs::path again = fs::temp_directory_path() / ("kelo-assets-again-" + std::to_string(getpid()));
    fs::remove_all(again);
    std::string command = std::string(KELO_ASSET_COMMAND) + " --out " + again.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    fs::path built = KELO_RESOURCES_DIR;
    ASSERT_EQ(namesIn(again), namesIn(built));
    // Compared inside EXPECT_TRUE so that a failure prints the name, not two binary files.
    for (const auto& name : namesIn(built)) EXPECT_TRUE(bytesOf(again / name) == bytesOf(built / name)) << name;
    fs::remove_all(again);
}
