// Pictures in and out through SDL2_image: decoding file bytes to RGBA, writing PNG files.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "engine/Backend.h"
#include "engine/Image.h"

struct SDL_PixelFormat;

namespace engine {

class SdlImageDecoder : public ImageDecoder {
public:
    // Readies SDL2_image's PNG and JPEG readers. Construct on the main thread.
    SdlImageDecoder();
    ~SdlImageDecoder() override;
    SdlImageDecoder(const SdlImageDecoder&) = delete;
    SdlImageDecoder& operator=(const SdlImageDecoder&) = delete;
    // PNG, JPEG and the other formats SDL2_image reads; false for bytes it cannot read, and for a PNG
    // that PngHeader::read refuses. Any thread.
    [[nodiscard]] bool decode(const std::string& bytes, Image& out) override;

private:
    std::thread::id owner_;  // the main thread; SDL looks after its own state there
    std::vector<SDL_PixelFormat*> formats_;
};

// Writes `image` as a PNG file; false (with SDL's reason in `error`) when it cannot be written.
[[nodiscard]] bool savePng(const Image& image, const std::string& path, std::string& error);

}  // namespace engine
