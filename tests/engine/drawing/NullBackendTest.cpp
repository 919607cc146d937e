// The null backend: which files it takes for pictures, and what it counts of a frame.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/PngHeader.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    bool accepted;
};

std::string withByteFlipped(std::string s, size_t at) {
    s[at] = char(s[at] ^ 0x55);
    return s;
}

class NullDecoder : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(NullDecoder, TakesOnlyWholePngs) {
    const DecodeCase& c = GetParam();
    NullImageDecoder decoder;
    Image image;
    EXPECT_EQ(decoder.decode(c.bytes, image), c.accepted);
    if (!c.accepted) return;
    EXPECT_EQ(image.width, 48);
    EXPECT_EQ(image.height, 20);
    ASSERT_EQ(image.rgba.size(), 48u * 20u * 4u);
    EXPECT_EQ(image.rgba[0], NullImageDecoder::kGrey);
    EXPECT_EQ(image.rgba[3], 255);
}

const std::string kPng = drawing_test::makePng(48, 20);

INSTANTIATE_TEST_SUITE_P(
    Cases, NullDecoder,
    ::testing::Values(DecodeCase{"whole", kPng, true},
                      DecodeCase{"empty", "", false},
                      DecodeCase{"notAPicture", "GIF89a not a png at all, just some words", false},
                      DecodeCase{"signatureOnly", kPng.substr(0, 8), false},
                      DecodeCase{"cutInTheHeader", kPng.substr(0, 20), false},
                      DecodeCase{"cutInTheData", kPng.substr(0, kPng.size() / 2), false},
                      DecodeCase{"withoutEndChunk", kPng.substr(0, kPng.size() - 12), false},
                      DecodeCase{"damagedHeader", withByteFlipped(kPng, 18), false},
                      DecodeCase{"damagedData", withByteFlipped(kPng, 50), false}),
    drawing_test::CaseName());

// A PNG whose header claims `width` x `height` (8-bit RGBA, or as `colourAndInterlace` says) over
// `dataBytes` bytes of image data, which need not inflate to anything.
std::string claimingPng(uint32_t width, uint32_t height, size_t dataBytes,
                        const std::string& colourAndInterlace = std::string("\x06\x00\x00\x00", 4)) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    drawing_test::appendBigEndian(header, width);
    drawing_test::appendBigEndian(header, height);
    header += "\x08" + colourAndInterlace;
    drawing_test::appendChunk(png, "IHDR", header);
    if (dataBytes) drawing_test::appendChunk(png, "IDAT", std::string(dataBytes, 'x'));
    drawing_test::appendChunk(png, "IEND", "");
    return png;
}

struct SideCase {
    const char* name;
    std::string bytes;
    bool accepted;
};

class NullDecoderSides : public ::testing::TestWithParam<SideCase> {};

TEST_P(NullDecoderSides, TakesPicturesUpTo8192AndOnlyWithTheDataTheyPromise) {
    NullImageDecoder decoder;
    Image image;
    EXPECT_EQ(decoder.decode(GetParam().bytes, image), GetParam().accepted);
    EXPECT_EQ(image.rgba.empty(), !GetParam().accepted);
}

// The least data that can inflate to `width` x `height` RGBA rows, each with its filter byte:
// deflate gives at most 1032 bytes for one.
constexpr size_t leastDataFor(size_t width, size_t height) { return (height * (1 + 4 * width) + 1031) / 1032; }

INSTANTIATE_TEST_SUITE_P(
    Cases, NullDecoderSides,
    ::testing::Values(SideCase{"zeroWide", drawing_test::makePng(0, 10), false},
                      SideCase{"longestSide", drawing_test::makePng(PngHeader::kMaxSide, 1), true},
                      SideCase{"tallestSide", drawing_test::makePng(1, PngHeader::kMaxSide), true},
                      SideCase{"wider", drawing_test::makePng(PngHeader::kMaxSide + 1, 1), false},
                      SideCase{"taller", drawing_test::makePng(1, PngHeader::kMaxSide + 1), false},
                      // The 45-byte file of a header claiming 16384 x 16384 and no data at all.
                      SideCase{"hugeClaimNoData", claimingPng(16384, 16384, 0), false},
                      SideCase{"largestClaimNoData", claimingPng(8192, 8192, 0), false},
                      SideCase{"largestClaimLittleData", claimingPng(8192, 8192, leastDataFor(8192, 8192) - 1), false},
                      SideCase{"claimWithTooLittleData", claimingPng(4096, 1024, leastDataFor(4096, 1024) - 1), false},
                      SideCase{"claimWithEnoughData", claimingPng(4096, 1024, leastDataFor(4096, 1024)), true},
                      SideCase{"badColourType", claimingPng(4, 4, 64, std::string("\x05\x00\x00\x00", 4)), false},
                      SideCase{"badInterlace", claimingPng(4, 4, 64, std::string("\x06\x00\x00\x02", 4)), false}),
    drawing_test::CaseName());

TEST(PngHeaderData, InterlacedPicturesInflateToEveryPassWithItsFilterBytes) {
    PngHeader h;
    h.bitDepth = 8;
    h.colourType = 0;  // grey: a byte a pixel
    h.width = 1;
    h.height = 1;
    EXPECT_EQ(h.inflatedBytes(), 2u);
    h.interlaced = true;
    EXPECT_EQ(h.inflatedBytes(), 2u) << "only the first pass holds a pixel";
    h.width = 8;
    h.height = 8;
    // Passes of 1x1, 1x1, 2x1, 2x2, 4x2, 4x4, 8x4 pixels: 64 bytes and 15 rows.
    EXPECT_EQ(h.inflatedBytes(), 64u + 15u);
    h.interlaced = false;
    EXPECT_EQ(h.inflatedBytes(), 64u + 8u);
    h.colourType = 3;
    h.bitDepth = 1;  // palette, 8 pixels a byte
    EXPECT_EQ(h.inflatedBytes(), 8u + 8u);
}

class NullFrames : public drawing_test::DrawingTest {};

TEST_F(NullFrames, RendererCountsEachFramesCommandsAndTriangles) {
    writePng("sheet.png", 64, 64);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 0, 255}));
    scene->addChild(Sprite::create("sheet.png", Rect(0, 0, 32, 32)));
    scene->addChild(Sprite::create("sheet.png", Rect(32, 0, 32, 32)));
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->advanceFrames(3);
    EXPECT_EQ(renderer_->framesRendered(), 3u);
    EXPECT_EQ(renderer_->lastCommandCount(), 2u);  // the layer, then both sprites of one sheet
    EXPECT_EQ(renderer_->lastTriangleCount(), 6u);
}

}  // namespace
