// Colour layers: a rectangle of colour under their children.
#include <gtest/gtest.h>

#include "DrawingTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"

using namespace engine;

namespace {

// Draws colour layers alone and with a child, and reads colour, box and command count back from
// the draw list. The layer's alpha serves as its opacity: it goes into its own vertices, decides
// whether it draws at all, and stays out of its children.
class ColourLayer : public drawing_test::DrawingTest {};

TEST_F(ColourLayer, BoardTintCoversItsSizeInItsColour) {
    LayerColor* tint = LayerColor::create(Color4B{100, 0, 0, 150}, 372, 770);
    tint->setPosition(20, 15);
    const DrawList list = drawing_test::drawOf(tint);
    ASSERT_EQ(list.commands().size(), 1u);
    // A plain colour needs no picture, so the command carries no texture.
    EXPECT_EQ(list.commands()[0].texture.get(), nullptr);
    const auto quads = drawing_test::quadsOf(list);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].box, Rect(20, 15, 372, 770));
    for (const Vertex& v : list.commands()[0].vertices) EXPECT_EQ(v.color, (Color4B{100, 0, 0, 150}));
}

TEST_F(ColourLayer, FullScreenByDefault) {
    EXPECT_EQ(LayerColor::create(Color4B{0, 0, 0, 150})->getContentSize(), Director::kDesignSize);
    EXPECT_EQ(LayerColor::create()->getOpacity(), 0);
}

TEST_F(ColourLayer, DimmingLayerLeavesItsDialogOpaque) {
    writePng("box.png", 10, 10);
    LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 150});
    dim->addChild(Sprite::create("box.png"));
    const DrawList list = drawing_test::drawOf(dim);
    ASSERT_EQ(list.commands().size(), 2u);
    // Command 0 is the layer, command 1 the sprite. Were the layer's opacity handed down, the
    // alpha here would be 150.
    EXPECT_EQ(list.commands()[1].vertices[0].color.a, 255);
}

TEST_F(ColourLayer, TransparentLayerAddsNothing) {
    // The default colour has alpha 0, and such a layer is skipped instead of adding an invisible
    // quad.
    EXPECT_TRUE(drawing_test::drawOf(LayerColor::create()).commands().empty());
}

}  // namespace
