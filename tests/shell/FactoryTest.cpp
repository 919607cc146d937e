// The UI factory: classes of ratings, stage cards and button recipes.
#include <cmath>
#include <limits>

#include "GameFixture.h"
#include "engine/ControlButton.h"
#include "engine/Scale9Sprite.h"
#include "shell/hUtil.h"

using engine::ControlButton;
using engine::ControlState;
using engine::Rect;

namespace {

// Checks the pure lookups of hUtil against tables, then the buttons it builds by reading back the
// background each one holds per control state. The lookups need no engine; the Factory tests run
// on GameTest, because building nodes takes its null backend and fresh Director. Sizes, positions
// and sheet regions are compared as exact numbers, so a change of layout in the factory has to be
// repeated here.
TEST(Rate2int, EveryClassBoundary) {
    // A bound belongs to the lower class: 1100 is still 1, while 1101 is 2. Everything up to 1000,
    // negatives included, is 0, and everything above 2100 is 12.
    const struct {
        float rate;
        int cls;
    } cases[] = {{0, 0},       {1000, 0},    {1000.5f, 1}, {1100, 1},  {1101, 2},  {1200, 2},  {1300, 3},
                 {1400, 4},    {1500, 5},    {1600, 6},    {1700, 7},  {1800, 8},  {1900, 9},  {2000, 10},
                 {2000.1f, 11}, {2100, 11},  {2100.5f, 12}, {99999, 12}, {-50, 0}};
    for (const auto& c : cases) EXPECT_EQ(hUtil::Rate2int(c.rate), c.cls) << "rating " << c.rate;
    // NaN compares false with every number, so 12 is what remains when no upper bound matches.
    EXPECT_EQ(hUtil::Rate2int(std::numeric_limits<float>::quiet_NaN()), 12) << "not a number";
}

TEST(CardBackground, ByStage) {
    const Rect first(452, 1240, 180, 229), second(266, 1810, 180, 229), third(448, 1810, 180, 229),
        fourth(634, 1201, 180, 229);
    // Entry 0 is a filler that lets the index equal the stage; stages 1-3, 4-6, 7-9 and 10-12 each
    // share a card.
    const Rect expected[13] = {first, first, first, first, second, second, second, third, third, third, fourth,
                               fourth, fourth};
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(hUtil::CardBackground(n), expected[n]) << "stage " << n;
}

class Factory : public GameTest {};

TEST_F(Factory, CardCarriesNameIconAndLockedLook) {
    ControlButton* card = hUtil::CreateCardButton(7);
    EXPECT_EQ(card->getPreferredSize(), engine::Size(180, 229));
    auto* normal = dynamic_cast<engine::Scale9Sprite*>(card->getBackgroundForState(ControlState::Normal));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getTextureRect(), Rect(448, 1810, 180, 229));
    // The children are dereferenced below, so a missing one must end the test here.
    ASSERT_NE(normal->getChildByTag(1), nullptr);
    ASSERT_NE(normal->getChildByTag(2), nullptr);
    // Both children sit at x 90, half the card's width of 180.
    EXPECT_EQ(normal->getChildByTag(1)->getPosition(), engine::Vec2(90, 35));
    EXPECT_EQ(normal->getChildByTag(2)->getPosition(), engine::Vec2(90, 125));
    EXPECT_EQ(normal->getChildByTag(2)->getLocalZOrder(), 2);
    auto* locked = dynamic_cast<engine::Scale9Sprite*>(card->getBackgroundForState(ControlState::Disabled));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->getTextureRect(), Rect(630, 1810, 180, 229));
}

TEST_F(Factory, ButtonRecipes) {
    const Rect r(10, 20, 120, 60);
    EXPECT_TRUE(hUtil::CreateDefaultButton(r)->getZoomOnTouchDown());
    EXPECT_EQ(hUtil::CreateDefaultButton(r)->getPreferredSize(), r.size);
    EXPECT_FLOAT_EQ(hUtil::CreateItemButton(r)->getScale(), 0.95f);

    ControlButton* dpad = hUtil::CreateDPadButton(r);
    // A press shows through the darker highlighted background instead of a zoom.
    EXPECT_FALSE(dpad->getZoomOnTouchDown());
    ASSERT_NE(dpad->getBackgroundForState(ControlState::Highlighted), nullptr);
    EXPECT_EQ(dpad->getBackgroundForState(ControlState::Highlighted)->getColor(), (engine::Color3B{166, 166, 166}));

    ControlButton* plain = hUtil::CreateMainButton(r, nullptr);
    engine::Node* faded = plain->getBackgroundForState(ControlState::Disabled);
    ASSERT_NE(faded, nullptr);
    EXPECT_EQ(faded->getOpacity(), 100);
    EXPECT_EQ(faded->getChildrenCount(), 0u) << "no text, no text image";

    ControlButton* worded = hUtil::CreateMainButton(r, "btn_ok");
    engine::Node* word = worded->getBackgroundForState(ControlState::Normal)->getChildren().at(0);
    // The centre of a 120x60 button is (60, 30); this recipe shifts the word by -5 and +3, while
    // CreateMainButton2 keeps it centred.
    EXPECT_EQ(word->getPosition(), engine::Vec2(60 - 5, 30 + 3));
    ControlButton* centred = hUtil::CreateMainButton2(r, "btn_ok");
    EXPECT_EQ(centred->getBackgroundForState(ControlState::Normal)->getChildren().at(0)->getPosition(),
              engine::Vec2(60, 30));
}

}  // namespace
