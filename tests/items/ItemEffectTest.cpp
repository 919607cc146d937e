// [Items][Effect] How long each effect lasts, the bubble holding garbage back, the magnet's slow band,
// the stacked item timers and the player's item buttons.
#include "ItemsFixture.h"
#include "board/hBlock.h"

using engine::Vec2;

namespace {
// Each row brackets the moment an effect ends: it must still run at stillOn and be gone at offBy.
// For BubbleLevel75 the level counts as 25, so d = 15 + 0.3 * 25 = 22.5 s. The end falls at 0.45 +
// 22.5 + 0.3 = 23.25 s, between 23.1 and 23.4.
struct Lasting {
    const char* name;
    int item, level;
    double stillOn, offBy;  // seconds after the use
};
// Bubble: d = 15 + 0.3 L, its first bubble pops in 0.45 s, waits d - 3, warns for 3 s, vanishes in 0.3 s.
// Magnet: b = 20 + 0.4 L, then 0.3 s to vanish. Cloud at level 0: its last cloud waits 4.1-4.5 s and
// crosses in 4 s.
const Lasting kLasting[] = {
    {"BubbleLevel0", hBoard::BubbleItem, 0, 15.6, 15.9},  {"BubbleLevel50", hBoard::BubbleItem, 50, 30.6, 30.9},
    {"BubbleLevel75", hBoard::BubbleItem, 75, 23.1, 23.4}, {"MagnetLevel0", hBoard::MagnetItem, 0, 20.2, 20.4},
    {"MagnetLevel50", hBoard::MagnetItem, 50, 40.2, 40.4}, {"CloudLevel0", hBoard::CloudItem, 0, 8.0, 8.6},
};
// One instance runs per row of kLasting, so a new item or level needs only a new row with a unique
// name.
class Lasts : public ItemsTest, public ::testing::WithParamInterface<Lasting> {};
}  // namespace

TEST_P(Lasts, AnEffectLastsAsLongAsItsLevelGives) {
    const Lasting& l = GetParam();
    start();
    // All three levels are set alike, so the row's item finds its level whichever one it reads.
    player->cloudLevel = player->bubbleLevel = player->magnetLevel = l.level;
    use(player, l.item);
    seconds(l.stillOn);
    EXPECT_TRUE(active(player, l.item));
    // The clock has already run for stillOn, so only the difference is added to reach offBy.
    seconds(l.offBy - l.stillOn);
    EXPECT_FALSE(active(player, l.item));
    EXPECT_FALSE(timer(player, l.item)->isVisible()) << "its timer has run out";
    seconds(0.6);  // the other bubbles follow the first 0.1 s apart
    // The cloud's nodes lie on the other board's overlay, while the bubble's and the magnet's lie
    // on the user's own layers. The three counts are summed so that one check serves every row.
    EXPECT_EQ(overlay(opponent)->getChildrenCount() + bubbleLayer(player)->getChildrenCount() +
                  magnetLayer(player)->getChildrenCount(),
              0u)
        << "no effect node is left";
}

INSTANTIATE_TEST_SUITE_P(Items, Lasts, ::testing::ValuesIn(kLasting),
                         [](const ::testing::TestParamInfo<Lasting>& p) { return std::string(p.param.name); });

TEST_F(ItemsTest, TheBubbleWarnsThreeTimesBeforeItBursts) {
    start();
    use(player, hBoard::BubbleItem);
    seconds(12.4);
    EXPECT_EQ(played("sfx_bubble.mp3"), 6);
    EXPECT_EQ(played("sfx_bubbleoff.mp3"), 0);
    seconds(0.1);  // 0.45 + 15 - 3 = 12.45 s
    EXPECT_EQ(played("vo_item2.mp3"), 1);
    EXPECT_EQ(played("sfx_bubbleoff.mp3"), 1);
    seconds(2.1);
    EXPECT_EQ(played("sfx_bubbleoff.mp3"), 3);
    EXPECT_TRUE(player->bubbleActive);
    // The dimming is read from the first icon on the player's block, which must be back at full
    // opacity once the bubble has ended.
    EXPECT_LT(player->GetBlock()->getChildByTag(hBlock::kFirstIconTag)->getOpacity(), 255) << "the indicator is dimmed";
    seconds(1.5);
    EXPECT_FALSE(player->bubbleActive);
    EXPECT_EQ(player->GetBlock()->getChildByTag(hBlock::kFirstIconTag)->getOpacity(), 255);
}

namespace {
// The parameter tells whether the player uses the bubble. The run without it proves that the same
// garbage would have dropped at that turn's end.
class BubbleHold : public ItemsTest, public ::testing::WithParamInterface<bool> {
protected:
    // Plays the pair in hand at once and runs until the next pair is released.
    void playTurn() {
        // The count is taken before the drop, so the wait ends at the next spawn and not at one
        // that has already happened.
        const int pieces = player->piecesSpawned;
        // The predicate also acts: whenever it is polled while the pair is falling, it drops the
        // pair at once. A result of -1 means that the condition was not met within the limit. The
        // fatal assertion returns from this helper only, not from the test that called it.
        ASSERT_NE(until([&] {
                      if (player->state == hBoard::Falling) player->MoveMini(TouchType::Drop);
                      return player->piecesSpawned > pieces;
                  }),
                  -1);
    }
};
}  // namespace

TEST_P(BubbleHold, BubbleHoldsPendingGarbageUntilItEnds) {
    const bool bubble = GetParam();
    start();
    player->paused = false;
    frames(2);  // the first pair is out
    // The garbage is added once the first pair is out, so the end of that pair's turn is the first
    // occasion to drop it.
    player->pendingGarbage = 6;
    if (bubble) use(player, hBoard::BubbleItem);
    playTurn();
    if (!bubble) {
        EXPECT_EQ(count(player, Block), 6) << "without the bubble the turn's end drops it";
        EXPECT_EQ(player->pendingGarbage, 0);
        return;
    }
    // A turn has ended under the bubble with nothing dropped, and the debt must be neither lost
    // nor reduced.
    EXPECT_EQ(count(player, Block), 0);
    EXPECT_EQ(player->pendingGarbage, 6) << "still owed";

    // Pausing the board stops its turns but not its items. The bubble can therefore run out with
    // no turn ending, and the garbage is still owed when play resumes.
    player->paused = true;
    ASSERT_NE(until([&] { return !player->bubbleActive; }, 60 * 20), -1);
    player->paused = false;
    playTurn();
    EXPECT_EQ(count(player, Block), 6) << "the first turn end after the bubble drops it";
    EXPECT_EQ(player->pendingGarbage, 0);
}

INSTANTIATE_TEST_SUITE_P(Items, BubbleHold, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "WithBubble" : "WithoutBubble"; });

namespace {
struct Band {
    const char* name;
    bool magnet;
    float from;
    // The row from 700 is derived frame by frame: 90 units a second is 1.5 a frame, so 7 frames
    // cover 10.5 units and reach 689.5, just inside the band. The other 53 frames of the second
    // move 9 / 60 = 0.15 each, or 7.95, which makes 18.45 in all.
    float fallen;  // in one second
};
// 90 units a second, 9 inside 540 <= y < 690; from 700 the pair needs 7 frames to reach the band.
const Band kBands[] = {
    {"InsideTheBand", true, 650, 9},      {"LowInTheBand", true, 560, 9},      {"BelowTheBand", true, 520, 90},
    {"IntoTheBandFromAbove", true, 700, 10.5f + 53 * 0.15f}, {"NoMagnet", false, 650, 90},
};
class MagnetBand : public ItemsTest, public ::testing::WithParamInterface<Band> {};
}  // namespace

TEST_P(MagnetBand, TheMagnetSlowsOnlyTheBandNearTheTop) {
    const Band& b = GetParam();
    start();
    pairAt(player, Vec2(124, b.from), Up);
    // The board was paused by start(), so the pair stays at its set height until here and the
    // measured second begins at b.from.
    player->paused = false;
    if (b.magnet) use(player, hBoard::MagnetItem);
    seconds(1);
    EXPECT_NEAR(b.from - player->pivot.y, b.fallen, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Items, MagnetBand, ::testing::ValuesIn(kBands),
                         [](const ::testing::TestParamInfo<Band>& p) { return std::string(p.param.name); });

TEST_F(ItemsTest, AfterTheMagnetPairsFallAtTheNormalSpeedAgain) {
    start();
    use(player, hBoard::MagnetItem);
    // 20.5 s is past the magnet's 20 s and the 0.3 s it takes to vanish. The board is paused
    // meanwhile, so no pair moves.
    seconds(20.5);
    ASSERT_FALSE(player->magnetActive);
    // 650 lies inside the slow band, where a running magnet would allow a fall of only 9 units
    // instead of 90.
    pairAt(player, Vec2(124, 650), Up);
    player->paused = false;
    seconds(1);
    EXPECT_NEAR(650 - player->pivot.y, 90, 0.05f);
}

TEST_F(ItemsTest, RunningTimersStackFromTheTopAndCloseUpWhenOneEnds) {
    start();
    use(player, hBoard::BubbleItem);  // bubble, 15.5 s of timer
    use(player, hBoard::MagnetItem);  // magnet, 20 s
    // An item that is not running takes no place in the stack, so the bubble gets the top place
    // and the magnet the next one, 120 lower.
    EXPECT_FALSE(timer(player, hBoard::CloudItem)->isVisible());
    EXPECT_EQ(timer(player, hBoard::BubbleItem)->getPosition(), Vec2(471.2f, 516));
    EXPECT_EQ(timer(player, hBoard::MagnetItem)->getPosition(), Vec2(471.2f, 396));
    EXPECT_TRUE(icon(player, hBoard::MagnetItem)->isVisible());
    EXPECT_EQ(icon(player, hBoard::MagnetItem)->getPosition(), Vec2(471.2f, 396)) << "the icon sits on its timer";
    seconds(8);
    // The timer() helper returns a plain Node, so the cast is needed to read the percentage. After
    // 8 of 15.5 s about 48.4 percent is left.
    auto* bubbleTimer = static_cast<engine::ProgressTimer*>(timer(player, hBoard::BubbleItem));
    EXPECT_NEAR(bubbleTimer->getPercentage(), 100 * (1 - 8 / 15.5), 1) << "drains as the bubble runs";

    // 8 + 7.6 = 15.6 s is past the bubble's 15.5 s but well before the magnet's 20 s, so the
    // magnet's timer must have moved up into the top place.
    seconds(7.6);  // the bubble's timer has run out
    EXPECT_FALSE(timer(player, hBoard::BubbleItem)->isVisible());
    EXPECT_FALSE(icon(player, hBoard::BubbleItem)->isVisible());
    EXPECT_EQ(timer(player, hBoard::MagnetItem)->getPosition(), Vec2(471.2f, 516));

    use(opponent, hBoard::CloudItem);
    EXPECT_EQ(timer(opponent, hBoard::CloudItem)->getPosition(), Vec2(-99.2f, 516)) << "the opponent's timers stand left of its well";
}

namespace {
struct Buttons {
    const char* name;
    hBoardItems items;
    // The heights are listed from the bottom of the stack upwards, while the flags in items run
    // cloud, bubble, magnet. Keep the two orders apart when adding a row: {true, false, false} is
    // the cloud alone, and its height goes last.
    float magnet, bubble, cloud;  // height, or 0 when hidden
};
const Buttons kButtons[] = {
    {"AllThree", {true, true, true}, 460, 580, 700},
    {"NoMagnet", {true, true, false}, 0, 460, 580},
    {"NoBubble", {true, false, true}, 460, 0, 580},
    {"MagnetOnly", {false, false, true}, 460, 0, 0},
    {"CloudOnly", {true, false, false}, 0, 0, 460},
    {"None", {false, false, false}, 0, 0, 0},
};
class ButtonLayout : public ItemsTest, public ::testing::WithParamInterface<Buttons> {
protected:
    void expectButtons(float magnet, float bubble, float cloud) {
        // The heights are reordered to follow the item numbers, because they are indexed below by
        // the distance from CloudItem. This relies on the cloud, bubble and magnet having
        // consecutive numbers.
        const float heights[] = {cloud, bubble, magnet};
        for (int item : kItems)
            for (int edge : {0, 1}) {
                // Each item has one button at either edge of the screen, and both share a height
                // and a visibility.
                const int tag = hBoard::ItemButtonTag(item, edge);
                engine::Node* button = buttons->getChildByTag(tag);
                const float h = heights[item - hBoard::CloudItem];
                EXPECT_EQ(button->isVisible(), h > 0) << "button " << tag;
                // A hidden button may stand anywhere, so its position is checked only when it is
                // shown.
                if (h > 0) {
                    EXPECT_EQ(button->getPosition(), Vec2(edge == 0 ? kLeftEdge : kRightEdge, h)) << "button " << tag;
                }
            }
    }
};
}  // namespace

TEST_P(ButtonLayout, TheButtonsOfTheItemsBroughtStackFromTheBottom) {
    const Buttons& b = GetParam();
    start(b.items);
    expectButtons(b.magnet, b.bubble, b.cloud);
}

INSTANTIATE_TEST_SUITE_P(Items, ButtonLayout, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<Buttons>& p) { return std::string(p.param.name); });

TEST_F(ItemsTest, AUsedItemsButtonsGoAndTheOthersMoveDown) {
    start();
    use(player, hBoard::MagnetItem);
    const auto button = [this](int item, int edge) { return buttons->getChildByTag(hBoard::ItemButtonTag(item, edge)); };
    EXPECT_FALSE(button(hBoard::MagnetItem, 0)->isVisible());
    EXPECT_FALSE(button(hBoard::MagnetItem, 1)->isVisible());
    // With the magnet gone from the bottom place, the bubble moves from 580 to 460 and the cloud
    // from 700 to 580.
    EXPECT_EQ(button(hBoard::BubbleItem, 0)->getPositionY(), 460);
    EXPECT_EQ(button(hBoard::CloudItem, 1)->getPositionY(), 580);

    use(opponent, hBoard::BubbleItem);  // the computer's items are not on the player's buttons
    EXPECT_TRUE(button(hBoard::BubbleItem, 1)->isVisible());
    EXPECT_EQ(button(hBoard::BubbleItem, 1)->getPositionY(), 460);
}
