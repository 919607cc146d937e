// Fuzzes the PNG header reader: any bytes are read or refused without a fault; a picture it takes
// is within the sides allowed and has the image data to fill what its header promises; and the
// null decoder takes exactly the files the reader takes, at the sides the reader found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/NullBackend.h"
#include "engine/PngHeader.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    engine::PngHeader header;
    const bool read = engine::PngHeader::read(bytes, header);
    engine::Image image;
    const bool decoded = engine::NullImageDecoder().decode(bytes, image);
    check(read == decoded);
    if (!read) {
        check(image.rgba.empty());
        return 0;
    }
    check(engine::PngHeader::hasSignature(bytes));
    check(header.width >= 1 && header.width <= engine::PngHeader::kMaxSide);
    check(header.height >= 1 && header.height <= engine::PngHeader::kMaxSide);
    check(header.inflatedBytes() > header.height);  // every row holds its filter byte and a pixel
    check(header.compressedBytes * engine::PngHeader::kMaxInflateRatio >= header.inflatedBytes());
    check(header.compressedBytes < size);
    check(image.width == int(header.width) && image.height == int(header.height));
    check(image.rgba.size() == size_t(header.width) * header.height * 4);
    return 0;
}
