// [TutorialBoard] The tutorial's board: its four layouts played to their end with their timings and
// sounds, Reset in the middle of one, and a board that never calls a host.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "board/hBoardHelp.h"
#include "board/hMini.h"
#include "board/hMover.h"

namespace {

using engine::Director;

// Holds a fresh tutorial board in a running scene for each test. A layout hangs idle after
// loading; a test sets the state to Falling to start it, then steps frames until the board reaches
// the state it wants to look at.
class TutorialBoard : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        board = hBoardHelp::create();
        scene->addChild(board);
    }

    // Frames of 1/60 s until `done` holds, at most `limit` seconds; the seconds it took.
    double runUntil(const std::function<bool()>& done, double limit = 30) {
        // Time is counted in frames, not by the clock. A condition that already holds gives 0, and
        // running into `limit` is no failure here, so the caller has to check the state it waited
        // for.
        double t = 0;
        while (!done() && t < limit) {
            Director::getInstance()->stepFrame();
            t += Director::kFrameSeconds;
        }
        return t;
    }
    // Starts the loaded layout as the tutorial does and plays it until the board idles again.
    void playToTheEnd() {
        // Idle is the state before the start as well as after the end, so without this line the
        // wait would return at once with nothing played.
        board->state = hBoard::Falling;
        runUntil([&] { return board->state == hBoard::Idle; });
    }
    std::vector<std::string> combos() const {
        std::vector<std::string> found;
        // Gives bare file names in the order they were played since the last clearCalls(). The
        // combo voices, vo_combo, do not match.
        for (const std::string& e : audio->effectsPlayed())
            if (e.find("sfx_combo") != std::string::npos) found.push_back(e.substr(e.rfind('/') + 1));
        return found;
    }
    int cells(int kind) const {
        int n = 0;
        // Goes over all kRows, including the rows that are never drawn, so a piece left up there
        // is counted too.
        for (int c = 0; c < board::kColumns; ++c)
            for (int r = 0; r < board::kRows; ++r) n += board->grid[c][r] == kind;
        return n;
    }
    int occupied() const { return board::kColumns * board::kRows - cells(Empty); }

    hBoardHelp* board = nullptr;
};

TEST_F(TutorialBoard, EachLayoutHangsItsPairIdleOverItsCells) {
    const struct {
        int layout;
        int colours, blocks;
        engine::Vec2 pivot;
        int first, second;
        bool preview;
    } cases[] = {
        {hBoardHelp::FourClear, 2, 0, {62, 192}, Color1, Color1, true},
        {hBoardHelp::FourChain, 15, 0, {62, 192}, Color1, Color3, true},
        {hBoardHelp::GarbageClear, 8, 12, {62, 192}, Color1, Color3, true},
        {hBoardHelp::TopFilled, 0, 70, {124, 750}, Color1, Color3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // One board serves all the cases, so what the last layout left must go first or it would
        // be counted in this one.
        board->Reset();
        board->LoadLayout(c.layout);
        EXPECT_EQ(board->state, hBoard::Idle);
        EXPECT_EQ(cells(Block), c.blocks);
        // The table gives colours and blocks apart, while occupied() counts both: GarbageClear
        // fills 20 cells, 12 of them blocks, which leaves 8 colours.
        EXPECT_EQ(occupied() - cells(Block), c.colours);
        EXPECT_EQ(board->pivot, c.pivot);
        EXPECT_EQ(board->orientation, Up);
        EXPECT_EQ(board->firstType, c.first);
        EXPECT_EQ(board->secondType, c.second);
        EXPECT_FLOAT_EQ(board->lockTimer, 0.5f);
        EXPECT_EQ(board->chain, 0);
        EXPECT_TRUE(board->GetMover()->isVisible());
        EXPECT_EQ(board->GetMover()->getPosition(), c.pivot);
        EXPECT_EQ(board->getChildByTag(hBoard::kClipTag)->getChildByTag(hBoard::kPreviewFirstTag)->getOpacity(),
                  c.preview ? 100 : 0);
        // Nothing moves until the scene starts it.
        const int before = occupied();
        // A falling pair would drop about 67 units in this second, so an unwanted start would show
        // in the pivot.
        Director::getInstance()->advance(1);
        EXPECT_EQ(board->pivot, c.pivot);
        EXPECT_EQ(occupied(), before);
    }
    // BlockLose draws only rows 7-11 of its garbage, and leaves the gap of the third column at the top.
    for (int r = 0; r < 12; ++r)
        for (int col = 0; col < 6; ++col) {
            // Twelve rows of six are 72 cells; the gap at rows 10 and 11 takes two, which gives
            // the 70 blocks of the table above.
            const bool gap = col == 2 && r >= 10;
            EXPECT_EQ(board->grid[col][r], gap ? Empty : Block) << col << "," << r;
            // Rows 0 to 6 hold blocks in the grid while their sprites stay hidden, so the grid and
            // what is seen have to be checked apart.
            EXPECT_EQ(board->GetMini(col, r)->isVisible(), !gap && r >= 7) << col << "," << r;
        }
}

TEST_F(TutorialBoard, FourClearFallsInAboutThreeSecondsRestsHalfASecondAndClearsOnce) {
    board->Block4Del();
    board->state = hBoard::Falling;
    const double fall = runUntil([&] { return !board->IsMove(MoveType::PairDown); });
    // 192 units at 100 / 1.5 units a second.
    EXPECT_NEAR(fall, 2.88, 0.03);
    // Half a second is 30 frames, and the tolerance of 0.03 s lets 29 to 31 pass. It is the time
    // the lockTimer of 0.5 gives a pair that can go no lower.
    const double rest = runUntil([&] { return board->state != hBoard::Falling; });
    EXPECT_NEAR(rest, 0.5, 0.03);
    // Leaving Falling does not yet write the pair into the grid; that takes one more frame, after
    // which the mover is hidden and the cells are set.
    Director::getInstance()->stepFrame();  // the lock
    EXPECT_FALSE(board->GetMover()->isVisible());
    // The pair hung upright at x 62, which is column 1, so it lands as two cells on top of each
    // other there.
    EXPECT_EQ(board->grid[1][0], Color1);
    EXPECT_EQ(board->grid[1][1], Color1);
    runUntil([&] { return board->state == hBoard::Idle; });
    EXPECT_EQ(board->chain, 1);
    EXPECT_EQ(combos(), std::vector<std::string>{"sfx_combo1.mp3"});
    EXPECT_EQ(occupied(), 0) << "the pair and the two pieces beside it cleared";
    EXPECT_FALSE(board->loseBanner()->isVisible());
}

TEST_F(TutorialBoard, TheLayoutsPlayToTheirEnds) {
    const struct {
        int layout;
        std::vector<std::string> sounds;
        int chain;
        int blocksLeft;
        bool banner;
    } cases[] = {
        {hBoardHelp::FourClear, {"sfx_combo1.mp3"}, 1, 0, false},
        {hBoardHelp::FourChain, {"sfx_combo1.mp3", "sfx_combo2.mp3", "sfx_combo3.mp3", "sfx_combo4.mp3"}, 4, 0, false},
        // The four clear with the four blocks under them; what falls clears again, with three more blocks.
        {hBoardHelp::GarbageClear, {"sfx_combo1.mp3", "sfx_combo2.mp3"}, 2, 5, false},
        {hBoardHelp::TopFilled, {}, 0, 70, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // The recorder keeps adding up, so without this the combos of the layout before would be
        // compared as well.
        audio->clearCalls();
        board->Reset();
        board->LoadLayout(c.layout);
        playToTheEnd();
        EXPECT_EQ(board->state, hBoard::Idle);
        EXPECT_EQ(combos(), c.sounds);
        EXPECT_EQ(board->chain, c.chain);
        // For GarbageClear the 12 blocks lose four with the first clear and three with the second,
        // which leaves 5. TopFilled clears nothing and keeps its 70.
        EXPECT_EQ(cells(Block), c.blocksLeft);
        EXPECT_EQ(board->loseBanner()->isVisible(), c.banner);
        EXPECT_EQ(board->isMiniAction(), 0);
    }
}

TEST_F(TutorialBoard, TheFirstGarbageStepTakesTheBlocksBesideTheFour) {
    board->BlockErase();
    board->state = hBoard::Falling;
    // Stops between the two clears of this layout. Played on to Idle, the second clear would have
    // taken three more blocks and hidden what the first one did.
    runUntil([&] { return board->chain == 1 && board->state == hBoard::Gravity; });
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(board->grid[c][1], Empty) << "block under the four, column " << c;
    EXPECT_EQ(board->grid[0][1], Block) << "not beside the four";
    EXPECT_EQ(board->grid[5][1], Block) << "beside a colour 2 only";
}

TEST_F(TutorialBoard, ResetStopsADemonstrationAtOnceAndEmptiesEveryRow) {
    for (const double at : {1.0, 3.5, 4.0, 5.0}) {
        SCOPED_TRACE(at);
        board->Reset();
        board->BlockChain();
        // Cells above the drawn rows count too.
        board->grid[2][12] = Color2;
        board->grid[4][20] = Block;
        board->state = hBoard::Falling;
        Director::getInstance()->advance(at);
        // Makes sure the demonstration is still running at each of the four moments; on a board
        // already idle the Reset below would prove nothing.
        ASSERT_NE(board->state, hBoard::Idle);
        board->Reset();
        EXPECT_EQ(board->state, hBoard::Idle);
        EXPECT_EQ(occupied(), 0);
        // occupied() has covered the grid over all kRows; this covers the sprites over
        // kSpriteRows. Each must be hidden, free of actions and back at its home position, or the
        // next layout would start with it out of place.
        for (int c = 0; c < board::kColumns; ++c)
            for (int r = 0; r < board::kSpriteRows; ++r) {
                hMini* m = board->GetMini(c, r);
                EXPECT_FALSE(m->isVisible());
                EXPECT_FALSE(m->busy);
                EXPECT_EQ(m->getNumberOfRunningActions(), 0);
                EXPECT_EQ(m->getPosition(), hBoard::HomePosition(c, r));
            }
        EXPECT_FALSE(board->GetMover()->isVisible());
        // The count lives in hGame, not in the board, so emptying the board does not by itself
        // bring it back to 0.
        EXPECT_EQ(hGame::get()->dropSoundBusy, 0) << "a landing stopped midway opens the sound gate";
        audio->clearCalls();
        // Gives anything still scheduled three seconds to show itself, by a combo sound or by a
        // piece put into the emptied grid.
        Director::getInstance()->advance(3);
        EXPECT_TRUE(combos().empty());
        EXPECT_EQ(occupied(), 0);
    }
    board->BlockLose();
    playToTheEnd();
    // The banner has to be up first, or finding it hidden after Reset would say nothing.
    ASSERT_TRUE(board->loseBanner()->isVisible());
    board->Reset();
    EXPECT_FALSE(board->loseBanner()->isVisible());
}

// A host that counts every call; the tutorial's board must never make one.
struct CountingHost : hBoardHost {
    int calls = 0;
    // The comma counts the call and then gives the null board, so an unexpected call shows up in
    // the count.
    hBoard* OtherBoard(const hBoard&) override { return ++calls, nullptr; }
    void Judge(hBoard&) override { ++calls; }
    void AttackEffect(hBoard&, engine::Vec2, int, int) override { ++calls; }
    void ShowCombo(hBoard&, engine::Vec2) override { ++calls; }
    hBoardItems PanelItems(const hBoard&) override { return ++calls, hBoardItems{}; }
    void SingleTurnReport(const hBoard&) override { ++calls; }
    void BoardReport(hBoard&, const PacketData&) override { ++calls; }
};

TEST_F(TutorialBoard, NeverCallsAHostEvenWhenGivenOne) {
    CountingHost host;
    board->setHost(&host);
    // Walks the layouts by number, so it relies on them being consecutive, with FourClear the
    // lowest and TopFilled the highest.
    for (int layout = hBoardHelp::FourClear; layout <= hBoardHelp::TopFilled; ++layout) {
        board->Reset();
        board->LoadLayout(layout);
        playToTheEnd();
    }
    EXPECT_EQ(host.calls, 0);
    EXPECT_EQ(board->attackTotal, 0);
    // The board's own `chain` does rise while playing, to 4 in FourChain, so this shows that
    // maxChain is left alone and not that nothing was cleared.
    EXPECT_EQ(board->maxChain, 0) << "no game counters either";
    // The sounds are not cleared between layouts, so this looks through those of all four.
    for (const std::string& e : audio->effectsPlayed()) EXPECT_EQ(e.find("vo_combo"), std::string::npos) << e;
}

}  // namespace
