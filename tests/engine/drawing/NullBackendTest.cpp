// The null backend: which files it takes for pictures, and what it counts of a frame.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/LayerColor.h"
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

TEST(NullDecoderSides, RefusesAbsurdSizes) {
    NullImageDecoder decoder;
    Image image;
    EXPECT_FALSE(decoder.decode(drawing_test::makePng(0, 10), image));
    EXPECT_FALSE(decoder.decode(drawing_test::makePng(NullImageDecoder::kMaxSide + 1, 1), image));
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
