// [Board][Model] The fixed children, SetGame's clean start, and the pair sequence with its preview.
#include <algorithm>

#include "BoardFixture.h"
#include "board/hBlock.h"
#include "board/hNext.h"
#include "board/hScore.h"
#include "board/hSequence.h"

using engine::Vec2;

namespace {
// The (lower, upper) kinds of the physical slot standing at slot position `position`.
std::pair<int, int> previewAt(hNext* next, int position) {
    // The three physical slots change places as the preview slides, so a slot's index does not
    // tell where it stands and its x is compared instead. The match is exact, so the slide must
    // have ended; if no slot stands at the position, the result is (-1, -1).
    for (int s = 0; s < 3; ++s)
        if (next->lowerPiece(s)->getPositionX() == next->SlotX(position))
            return {next->lowerPiece(s)->miniType, next->upperPiece(s)->miniType};
    return {-1, -1};
}
}  // namespace

// The grid has 24 rows, but sprites exist for the lowest 14. GetMini gives null outside those rows
// and columns, so code that walks the upper rows, where garbage is written, must not count on a
// sprite.
TEST_F(BoardTest, PieceSpritesCoverRowsZeroToThirteenAtTheirHomes) {
    build();
    engine::Node* clip = player->getChildByTag(hBoard::kClipTag);
    ASSERT_NE(clip, nullptr);
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 6; ++c) {
            hMini* m = player->GetMini(c, r);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, clip->getChildByTag(board::CellTag(c, r)));
            EXPECT_EQ(m->getPosition(), Vec2(62.0f * c + 31, 60.0f * r)) << c << "," << r;
            EXPECT_FALSE(m->isVisible());
        }
    EXPECT_EQ(player->GetMini(0, 14), nullptr);
    EXPECT_EQ(player->GetMini(-1, 0), nullptr);
    EXPECT_EQ(player->GetMini(6, 3), nullptr);
    EXPECT_NE(clip->getChildByTag(hBoard::kMarkerTag), nullptr);  // the top-out marker
    EXPECT_EQ(player->GetMover(), clip->getChildByTag(hBoard::kMoverTag));
}

TEST_F(BoardTest, SetGameEmptiesEveryRowAndPutsEverySpriteBackWhateverTheLastGameLeft) {
    build();
    layout(player, {"12X...", "3344..", "1122.."});
    // Row 20 has no sprite, so a reset that went by the sprites alone would leave this block
    // behind.
    player->grid[4][20] = Block;  // garbage still above the well
    // One piece is caught falling and another being deleted, so position, scale and the busy flag
    // are all at risk when SetGame interrupts them after 10 frames.
    player->GetMini(0, 0)->MoveAction(5, 2, hMini::LockFall);
    player->GetMini(1, 2)->RunDelete();
    frames(10);  // mid-animation: pieces busy, moved, scaled
    player->pendingGarbage = 7;
    player->chain = 3;
    player->SetGame();
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 24; ++r) EXPECT_EQ(player->grid[c][r], Empty) << c << "," << r;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 14; ++r) {
            hMini* m = player->GetMini(c, r);
            EXPECT_FALSE(m->isVisible());
            EXPECT_FALSE(m->busy);
            EXPECT_EQ(m->getPosition(), hBoard::HomePosition(c, r));
            EXPECT_EQ(m->getScaleX(), 1.0f);
        }
    EXPECT_EQ(player->pendingGarbage, 0);
    EXPECT_EQ(player->chain, 0);
    EXPECT_EQ(player->isMiniAction(), 0);
}

TEST_F(BoardTest, ASecondSetGameDrawsAStrategyAndKeepsTheSequencePositions) {
    build(false, 7, 9);
    std::vector<int> strategies;
    for (int i = 0; i < 40; ++i) {
        // The positions are written again before each SetGame, so the checks below show that this
        // one call left them alone.
        player->seqIndexA = 7;
        player->seqIndexB = 9;
        player->SetGame();
        EXPECT_EQ(player->seqIndexA, 7);
        EXPECT_EQ(player->seqIndexB, 9);
        ASSERT_GE(player->aiStrategy, 1);
        ASSERT_LE(player->aiStrategy, 4);
        strategies.push_back(player->aiStrategy);
    }
    // The count equals 40 if every draw matched the first, so one differing draw is enough to
    // pass.
    EXPECT_NE(std::count(strategies.begin(), strategies.end(), strategies[0]), 40) << "the strategy is drawn anew";
}

// The second SetGame finds the host offering the opposite items. In single play it must not read
// them, so the cloud from the first setup remains.
TEST_F(BoardTest, SetGameCopiesThePanelItemsExceptInSinglePlay) {
    host.items = {true, false, true};
    build();
    EXPECT_TRUE(player->hasCloud);
    EXPECT_FALSE(player->hasBubble);
    EXPECT_TRUE(player->hasMagnet);
    hGame::get()->gameMode = SinglePlay;
    host.items = {false, true, false};
    player->SetGame();
    EXPECT_TRUE(player->hasCloud) << "single play keeps what it had";
}

// firstType comes from sequence A and secondType from sequence B, both read from position 1
// onward. The two positions move on together by one at each release.
TEST_F(BoardTest, PairsComeFromBothSequencesFromTheStartPositions) {
    build(false, 1, 1);
    const int expected[][2] = {{1, 1}, {2, 3}, {4, 1}, {4, 4}};
    for (const auto& pair : expected) {
        player->NewMini();
        EXPECT_EQ(player->firstType, pair[0]);
        EXPECT_EQ(player->secondType, pair[1]);
    }
}

// The preview is filled before the first release, with the coming pair at position 0. The 20
// frames cover the slide's 18, after which the slots stand at exact positions and previewAt can
// find them.
TEST_F(BoardTest, ThePreviewShowsTheNextPairsAndSlidesOnAtEachRelease) {
    build(false, 1, 1);
    hNext* next = player->GetNext();
    auto at = [&](int position) { return previewAt(next, position); };
    EXPECT_EQ(at(0), std::pair(1, 1));
    EXPECT_EQ(at(1), std::pair(2, 3));
    EXPECT_EQ(at(2), std::pair(4, 1));

    player->NewMini();  // brings (1, 1); the preview slides to show (2, 3) first
    frames(20);         // the 0.3 s slide
    EXPECT_EQ(at(0), std::pair(2, 3));
    EXPECT_EQ(at(1), std::pair(4, 1));
    EXPECT_EQ(at(2), std::pair(4, 4));
    // The first slot always shows what the next release brings.
    player->NewMini();
    EXPECT_EQ(std::pair(player->firstType, player->secondType), std::pair(2, 3));
}

// Position 0 is at x 69, and the later ones lie to its left at 2 and -64. After a release the slot
// at 2 moves to 69, while the slot that showed the released pair is reused at -64, so the same
// sprites go round.
TEST_F(BoardTest, TheOpponentsPreviewRunsRightToLeft) {
    build(false, 1, 1);
    hNext* next = opponent->GetNext();
    EXPECT_TRUE(next->mirrored);
    EXPECT_EQ(next->lowerPiece(0)->getPositionX(), 69);
    EXPECT_EQ(next->lowerPiece(1)->getPositionX(), 2);
    EXPECT_EQ(next->lowerPiece(2)->getPositionX(), -64);
    opponent->NewMini();
    frames(20);
    EXPECT_EQ(next->lowerPiece(1)->getPositionX(), 69) << "slides towards the well's side";
    EXPECT_EQ(next->lowerPiece(0)->getPositionX(), -64) << "the slot that left is refilled at the far end";
}

// Positions run from 0 to 60, so the release at 60 sets the index back to 0. The next pair, (4,
// 3), is then the first entry of each sequence.
TEST_F(BoardTest, TheSequenceWrapsAfterPositionSixty) {
    build(false, 60, 60);
    player->NewMini();
    EXPECT_EQ(player->firstType, board::kSequenceA[60] - '0');
    EXPECT_EQ(player->secondType, board::kSequenceB[60] - '0');
    EXPECT_EQ(player->seqIndexA, 0);
    frames(20);
    EXPECT_EQ(previewAt(player->GetNext(), 0), std::pair(4, 3)) << "the preview wraps alike";
    player->NewMini();
    EXPECT_EQ(player->firstType, 4);
    EXPECT_EQ(player->secondType, 3);
}

TEST_F(BoardTest, BothBoardsReleaseTheSamePairs) {
    // From 13 and 27 the sequences wrap after 48 and 34 releases, so 70 rounds compare the boards
    // beyond both wraps.
    build(false, 13, 27);
    for (int i = 0; i < 70; ++i) {
        player->NewMini();
        opponent->NewMini();
        ASSERT_EQ(player->firstType, opponent->firstType);
        ASSERT_EQ(player->secondType, opponent->secondType);
    }
}

// 1000 becomes 60 and -5 becomes 0. After one release the first index has wrapped to 0 and the
// second has moved on to 1.
TEST_F(BoardTest, PositionsFromOutsideAreClampedIntoTheSequence) {
    build(false, 1000, -5);
    player->NewMini();
    EXPECT_EQ(player->firstType, board::kSequenceA[60] - '0');
    EXPECT_EQ(player->secondType, board::kSequenceB[0] - '0');
    EXPECT_EQ(player->seqIndexA, 0);
    EXPECT_EQ(player->seqIndexB, 1);
}

TEST_F(BoardTest, TheScoreCountsUpInThousandsThenHundredsTensAndOnes) {
    build();
    hScore* score = player->GetScore();
    frames(6);
    EXPECT_EQ(score->shownText(), "0000000000") << "the reset shows zero";
    player->AddScore(12345);
    std::vector<int> seen;
    // The predicate runs after every frame and notes each new value of shown, so seen holds one
    // entry per count step and not per frame. The entries must rise strictly, so the display
    // neither overshoots nor steps back on its way to 12345.
    until([&] {
        if (seen.empty() || seen.back() != score->shown) seen.push_back(score->shown);
        return score->shown == 12345;
    });
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1], 1111) << "the first count adds 1000 + 100 + 10 + 1";
    EXPECT_LT(seen.size(), 30u);
    EXPECT_EQ(score->shownText(), "0000012345");
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
}

// Each icon takes the largest worth that still fits the rest: 37 is 30 + 6 + 1, and 12 is 6 + 6.
// With 999, two icons of 400 leave 199, and the other four show 30 each; what six icons cannot
// express is left off.
TEST_F(BoardTest, TheIndicatorShowsTheLargestWorthsFromTheLeft) {
    struct Case {
        int value;
        float xs[6];
    };
    // Worth pictures: 400 at x 640, 300 at 576, 200 at 512, 30 at 448, 6 at 384, 1 at 320, empty at 704.
    const Case cases[] = {
        {37, {448, 384, 320, 704, 704, 704}},
        {0, {704, 704, 704, 704, 704, 704}},
        {5, {320, 320, 320, 320, 320, 704}},
        {12, {384, 384, 704, 704, 704, 704}},
        {999, {640, 640, 448, 448, 448, 448}}, {700, {640, 576, 704, 704, 704, 704}},
    };
    for (const Case& k : cases)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(hBlock::IconPicture(k.value, i).origin.x, k.xs[i]) << k.value << " icon " << i;

    build();
    player->GetBlock()->Set(37, 0);
    frames(40);
    // The first icon must hold the 30 of 37, whose picture starts at x 448.
    auto* icon = static_cast<engine::Sprite*>(player->GetBlock()->getChildByTag(hBlock::kFirstIconTag));
    EXPECT_EQ(icon->getTextureRect().origin.x, 448);
    EXPECT_EQ(icon->getScaleX(), 1.0f) << "the pop ends at full size";
}
