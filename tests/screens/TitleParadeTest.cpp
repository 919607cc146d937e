// The title's piece parade: the four groups of a pass, their faces and flips, their ends, and a new pass every 43 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TitleTestSupport.h"
#include "board/hMini.h"
#include "engine/RandomSeed.h"

namespace {

// Plays the title's parade on the test clock and checks where pieces stand, which face they show
// and when they leave. Pieces carry no names here, so they are found by type among the title's
// children and told apart by start position and scale. The tests enter without running the first
// frame, which keeps the start positions exact, and then advance by seconds. A fixed draw seed
// outlives the scene, so TearDown lifts it even after a failed assertion.
class TitleParade : public webtest::TitleTest {
protected:
    // The pointers are borrowed from the title's child list. A piece that has left the parade is
    // no longer in it, so take a new list after advancing.
    std::vector<hMini*> pieces() const {
        std::vector<hMini*> found;
        for (const auto& child : title()->getChildren())
            if (auto* piece = dynamic_cast<hMini*>(child.get())) found.push_back(piece);
        return found;
    }
    // The pieces' colours from left to right: what a pass drew.
    std::vector<int> drawn() const {
        // Sorting by x makes the result independent of child order. Two blocks both start at -100,
        // but each is kind 5, so their order in the tie cannot change the result.
        std::vector<hMini*> all = pieces();
        std::sort(all.begin(), all.end(), [](hMini* a, hMini* b) { return a->getPositionX() < b->getPositionX(); });
        std::vector<int> kinds;
        for (hMini* p : all) kinds.push_back(p->miniType);
        return kinds;
    }
    void TearDown() override {
        engine::fixDrawSeed(std::nullopt);
        webtest::TitleTest::TearDown();
    }
    // The piece whose start position and scale are these; null if none.
    hMini* pieceAt(float x, float scale) const {
        // Position alone is not enough: at x = -100 group 2 has a block of scale 1.5 and group 4
        // one of scale 3.
        for (hMini* p : pieces())
            if (std::abs(p->getPositionX() - x) < 0.01f && p->getScale() == scale) return p;
        return nullptr;
    }
};

TEST_F(TitleParade, APassStartsWithFourGroups) {
    enter(false);
    const std::vector<hMini*> all = pieces();
    ASSERT_EQ(all.size(), 18u) << "1 + 3 + 10 + 4 pieces";
    for (hMini* p : all) {
        EXPECT_EQ(p->getLocalZOrder(), TitleScene::kParadeZ);
        EXPECT_FLOAT_EQ(p->getPositionY(), 80);
        EXPECT_TRUE(p->miniType >= 1 && p->miniType <= 5) << p->miniType;
    }
    hMini* leader = pieceAt(1380, 1.5f);
    ASSERT_NE(leader, nullptr) << "group 1 starts off the right edge";
    EXPECT_LE(leader->miniType, 4) << "in a colour";

    // These seven blocks, the leader and the ten pieces of group 3 add up to the 18 counted above.
    const float blocks[][2] = {{-100, 1.5f}, {-200, 1.5f}, {-300, 1.5f},   // group 2
                               {-100, 3.0f}, {-270, 1.5f}, {-370, 1.5f}, {-470, 1.5f}};  // group 4
    for (const auto& b : blocks) {
        hMini* p = pieceAt(b[0], b[1]);
        ASSERT_NE(p, nullptr) << b[0] << " at scale " << b[1];
        EXPECT_EQ(p->miniType, 5) << "garbage blocks";
    }
    // For i = 15 the window is 1360 < x <= 1380, which also contains the leader at 1380, so the
    // leader is left out of the count. Windows are 20 wide and 100 apart, so no piece can count
    // twice.
    for (int i = 15; i <= 24; ++i) {  // group 3: 100 i - 120 less a random 0..19
        const auto in = std::count_if(all.begin(), all.end(), [&](hMini* p) {
            return p != leader && p->getPositionX() <= 100 * i - 120 && p->getPositionX() > 100 * i - 140 &&
                   p->miniType <= 4;
        });
        EXPECT_EQ(in, 1) << "group 3, piece " << i;
    }
}

TEST_F(TitleParade, PiecesTurnTheirFacesAndFlip) {
    enter(false);
    hMini* leader = pieceAt(1380, 1.5f);
    ASSERT_NE(leader, nullptr);
    const int kind = leader->miniType;

    // At 6.1 s the leader is 0.1 s into its one-second stop, at 1380 - 900 = 480. A colour's face
    // lies four columns after its kind, so kind 1 shows the column at x = 320.
    advance(6.1);  // group 1 has hopped 900 to the left
    EXPECT_NEAR(leader->getPositionX(), 480, 0.5f);
    EXPECT_EQ(leader->getTextureRect(), engine::Rect(float((kind + 4) * 64), 248, 64, 62));
    EXPECT_FLOAT_EQ(leader->getScale(), 1.8f);
    EXPECT_FALSE(leader->isFlippedX());
    advance(1.0);
    EXPECT_TRUE(leader->isFlippedX());
    EXPECT_FLOAT_EQ(leader->getScale(), 1.5f);
    // The way back takes 3 s from second 7, so at 9 s it has covered 600 of 900: 480 + 600 = 1080.
    advance(1.9);  // 9 s in: two thirds of the 900 back
    EXPECT_NEAR(leader->getPositionX(), 1080, 0.5f) << "hopping back the way it came";
}

TEST_F(TitleParade, BlocksShowTheirFaceAtTheirOwnScale) {
    enter(false);
    hMini* block = pieceAt(-200, 1.5f);  // group 2, i = 2
    ASSERT_NE(block, nullptr);
    // Group 2 waits 5 s and travels 10 s, so 15.1 s falls just inside the second in which the face
    // shows.
    advance(15.1);
    EXPECT_NEAR(block->getPositionX(), 1480, 0.5f);
    EXPECT_EQ(block->getTextureRect(), engine::Rect(9 * 64, 248, 64, 62));
    EXPECT_FLOAT_EQ(block->getScale(), 1.5f) << "a block's face keeps scale 1.5";
}

TEST_F(TitleParade, EachPieceLeavesAtTheEndOfItsSequenceAndANewPassComesEvery43Seconds) {
    enter(false);
    // Each pair of times brackets one event by 0.1 s. The groups take 1, 3, 10 and 4 pieces with
    // them, which gives 17, 14, 4 and 0.
    const struct {
        double at;
        size_t left;
    } counts[] = {
        {9.9, 18}, {10.1, 17},   // group 1: 6 + 1 + 3 s
        {20.9, 17}, {21.1, 14},  // group 2: 5 + 10 + 1 + 5 s
        {32.9, 14}, {33.1, 4},   // group 3: 18 + 10 + 5 s
        {40.4, 4}, {40.6, 0},    // group 4: 30.5 + 10 s
        {42.9, 0}, {43.1, 18},   // the next pass
        {85.9, 0}, {86.1, 18},   // and the one after
    };
    double now = 0;
    for (const auto& c : counts) {
        // The table holds times since entering, while advance takes a step, hence the difference.
        advance(c.at - now);
        now = c.at;
        EXPECT_EQ(pieces().size(), c.left) << "at " << c.at << " s";
    }
}

TEST_F(TitleParade, AFixedSeedRepeatsEveryPassAndAnotherSeedDrawsOtherwise) {
    engine::fixDrawSeed(77);
    enter(false);
    const auto first = drawn();
    // The second pass is 0.05 s old here and its pieces may have moved a little, so only the
    // colours in left-to-right order are compared, not positions.
    advance(43.05);
    EXPECT_EQ(drawn(), first) << "the second pass re-seeds with the same seed";
    engine::fixDrawSeed(78);
    enter(false);
    EXPECT_NE(drawn(), first);
}

}  // namespace
