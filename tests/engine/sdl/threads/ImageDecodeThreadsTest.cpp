// [Sdl][Image][Threads] The image decoder runs on the texture cache's worker threads: many at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine_sdl/SdlImageIO.h"

namespace {

// The picture goes through a real file because savePng writes to a path. The process id in the
// name keeps two test processes from writing over each other's file.
std::string pngOf(const engine::Image& img) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelo-threads-" + std::to_string(::getpid()) + ".png")).string();
    std::string error;
    EXPECT_TRUE(engine::savePng(img, path, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(path);
    return bytes;
}

TEST(SdlImageThreads, ManyThreadsDecodeGoodAndBrokenPicturesAtOnce) {
    engine::Image img;
    img.width = 16;
    img.height = 8;
    for (int i = 0; i < 16 * 8; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i), uint8_t(255 - i), 7, 255});
    const std::string png = pngOf(img);
    // One decoder is shared by all eight threads, so any state kept between calls would be shared
    // too.
    engine::SdlImageDecoder decoder;
    std::atomic<int> good{0}, refused{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                engine::Image out;
                // Fifty is a multiple of five, so each thread meets ten broken turns: 8 × 10 = 80
                // refused and 320 good. Forty bytes hold the PNG signature and header (8 + 25) but
                // no pixels.
                const bool broken = (t + i) % 5 == 0;
                if (decoder.decode(broken ? png.substr(0, 40) : png, out)) {
                    // A decode that succeeds with wrong pixels adds to neither counter, so the
                    // good total falls short.
                    if (out.width == 16 && out.height == 8 && out.rgba == img.rgba) ++good;
                } else {
                    ++refused;
                }
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(good.load(), 320);
    EXPECT_EQ(refused.load(), 80);
}

}  // namespace
