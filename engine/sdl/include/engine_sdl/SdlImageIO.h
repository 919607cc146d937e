// Pictures in and out through SDL2_image: decoding file bytes to RGBA, writing PNG files.
#pragma once

#include <string>
#include <thread>

#include "engine/Backend.h"
#include "engine/Image.h"

namespace engine {

class SdlImageDecoder : public ImageDecoder {
public:
    // Readies SDL2_image's PNG and JPEG readers. Construct on the main thread.
    SdlImageDecoder();
    // PNG, JPEG and the other formats SDL2_image reads; false for bytes it cannot read. Any thread.
    bool decode(const std::string& bytes, Image& out) override;

private:
    std::thread::id owner_;  // the main thread; SDL looks after its own state there
};

// Writes `image` as a PNG file; false (with SDL's reason in `error`) when it cannot be written.
bool savePng(const Image& image, const std::string& path, std::string& error);

}  // namespace engine
