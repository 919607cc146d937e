// bench_picture_diff: how far pictures drawn after a change are from the same pictures drawn
// before it: PSNR over the colour channels, the largest difference of a channel, how many pixels
// differ, and the box where they differ by the most.
//
//   bench_picture_diff BEFORE.png AFTER.png [BEFORE.png AFTER.png]...
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Image.h"
#include "engine_sdl/SdlBackend.h"
#include "engine_sdl/SdlImageIO.h"

namespace {

// Compares pictures pair by pair and prints one table row for each pair it can decode. load turns
// a file into RGBA pixels, and main walks both images together, gathering squared error, differing
// pixels and the box of the largest difference in a single pass. A pair that can't be read or
// differs in size sets the exit status to 1, but the later pairs are still compared; differing
// pixels alone leave it at 0.
bool load(engine::SdlImageDecoder& decoder, const std::string& path, engine::Image& out) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return in && decoder.decode(bytes.str(), out);
}

}  // namespace

int main(int argc, char** argv) {
    // The program name plus whole pairs makes argc odd, so an even count means a picture without
    // its partner.
    if (argc < 3 || argc % 2 == 0) {
        std::fputs("usage: bench_picture_diff BEFORE.png AFTER.png [BEFORE.png AFTER.png]...\n", stderr);
        return 2;
    }
    std::string error;
    engine::SdlBackendOptions options;
    options.headless = true;
    auto backend = engine::SdlBackend::open(options, error);
    if (!backend) {
        std::fprintf(stderr, "bench_picture_diff: %s\n", error.c_str());
        return 1;
    }
    engine::SdlImageDecoder decoder;
    int status = 0;
    std::printf("%-40s %9s %8s %10s  %s\n", "picture", "PSNR dB", "largest", "differing", "box of the largest");
    for (int i = 1; i + 1 < argc; i += 2) {
        engine::Image before, after;
        if (!load(decoder, argv[i], before) || !load(decoder, argv[i + 1], after)) {
            std::fprintf(stderr, "bench_picture_diff: cannot read %s or %s\n", argv[i], argv[i + 1]);
            status = 1;
            continue;
        }
        if (before.width != after.width || before.height != after.height) {
            std::printf("%-40s sizes differ\n", argv[i + 1]);
            status = 1;
            continue;
        }
        double squares = 0;
        int largest = 0;
        size_t differing = 0;
        // Starts as an empty box; the first differing pixel replaces it, and it is printed only
        // when there was one.
        int x0 = before.width, y0 = before.height, x1 = -1, y1 = -1;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                // Four bytes a pixel, row by row: in a picture 10 wide, x 2, y 1 starts at byte
                // 48. The fourth, alpha, is not compared.
                const size_t p = (size_t(y) * size_t(before.width) + size_t(x)) * 4;
                int worst = 0;
                for (int k = 0; k < 3; ++k) {
                    const int d = std::abs(int(before.rgba[p + k]) - int(after.rgba[p + k]));
                    squares += double(d) * d;
                    worst = std::max(worst, d);
                }
                if (worst > 0) ++differing;
                // A new largest restarts the box and an equal one widens it: 3 at (5,1), then 7 at
                // (10,2) and (4,6), ends as 4,2-10,6.
                if (worst > largest) {
                    largest = worst;
                    x0 = x1 = x;
                    y0 = y1 = y;
                } else if (worst == largest && worst > 0) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
        const double mse = squares / (double(before.width) * before.height * 3);
        char psnr[32];
        // No error would mean dividing by zero, so it prints a word instead. Every channel off by
        // 1 gives an error of 1, or 48.13 dB.
        if (mse == 0) std::snprintf(psnr, sizeof psnr, "same");
        else std::snprintf(psnr, sizeof psnr, "%.2f", 10 * std::log10(255.0 * 255.0 / mse));
        std::printf("%-40s %9s %8d %10zu", argv[i + 1], psnr, largest, differing);
        if (largest > 0) std::printf("  %d,%d-%d,%d", x0, y0, x1, y1);
        std::printf("\n");
    }
    return status;
}
