// [Board][Garbage] Cancelling and sending, the commit at the attacker's release, where garbage falls,
// how much of it, and the indicator.
#include "BoardFixture.h"
#include "board/hBlock.h"

namespace {
// The first pair of numbers is what the player owes before the attack, the second what is left
// after it. Units cancel incoming garbage first, then pending, and the rest is sent: with 5
// pending and 5 incoming, 7 units clear the incoming 5, take 2 from pending and leave 3, with
// nothing to send.
struct Owed {
    const char* name;
    int pending, incoming, units;
    int pendingAfter, incomingAfter, sent;
};
// GoogleTest finds this overload through the argument's type and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const Owed& c, std::ostream* os) { *os << c.name; }

const Owed kOwed[] = {
    {"NothingOwedSendsAll", 0, 0, 7, 0, 0, 7},
    {"OwingTenClearingFourOwesSix", 10, 0, 4, 6, 0, 0},
    {"OwingSixClearingFifteenSendsNine", 6, 0, 15, 0, 0, 9},
    {"IncomingIsCancelledFirst", 5, 5, 3, 5, 2, 0},
    {"IncomingThenPending", 5, 5, 7, 3, 0, 0},
    {"ExactlyEven", 4, 2, 6, 0, 0, 0},
    {"MoreThanOwedClearsBoth", 4, 2, 10, 0, 0, 4},
};

// BoardTest already brings in GoogleTest's Test base, so the parameter interface alone is added;
// TestWithParam would bring in a second Test.
class AttackTest : public BoardTest, public ::testing::WithParamInterface<Owed> {};
}  // namespace

TEST_P(AttackTest, UnitsCancelWhatIsOwedBeforeTheRestIsSent) {
    const Owed& o = GetParam();
    build();
    player->pendingGarbage = o.pending;
    player->incomingGarbage = o.incoming;
    // Starting from 1 shows that sent units are added to what is already on its way and do not
    // replace it.
    opponent->incomingGarbage = 1;
    player->AttackCalc(o.units);
    EXPECT_EQ(player->pendingGarbage, o.pendingAfter);
    EXPECT_EQ(player->incomingGarbage, o.incomingAfter);
    EXPECT_EQ(opponent->incomingGarbage - 1, o.sent);
    frames(60);
    EXPECT_EQ(player->GetBlock()->shownValue(), o.pendingAfter + o.incomingAfter);
    // The starting 1 was written straight into the field, so the opponent's indicator is checked
    // just for cases in which AttackCalc sent something.
    if (o.sent > 0) {
        EXPECT_EQ(opponent->GetBlock()->shownValue(), 1 + o.sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Board, AttackTest, ::testing::ValuesIn(kOwed),
                         [](const ::testing::TestParamInfo<Owed>& p) { return std::string(p.param.name); });

// Garbage passes through two counters: AttackCalc adds to the opponent's incoming, and the
// attacker's own NewMini moves it to pending. It therefore cannot drop on the opponent while the
// attacker's turn is still running.
TEST_F(BoardTest, SentGarbageBecomesDroppableOnlyWhenTheAttackerReleases) {
    build();
    player->AttackCalc(6);
    EXPECT_EQ(opponent->incomingGarbage, 6);
    EXPECT_EQ(opponent->pendingGarbage, 0);
    opponent->NewMini();  // the receiver's own release commits nothing of its own
    EXPECT_EQ(opponent->pendingGarbage, 0);
    player->NewMini();
    EXPECT_EQ(opponent->pendingGarbage, 6);
    EXPECT_EQ(opponent->incomingGarbage, 0);
}

namespace {
// Garbage slots run from start up to but not including end. Slot s is column s % 6 in row 16 + s /
// 6, so 4 to 7 means columns 4 and 5 of row 16 and column 0 of row 17. The column field is the one
// that play would draw at random.
struct Fall {
    const char* name;
    std::vector<std::string> well;
    int pending;
    int column;
    int end, start;
};
void PrintTo(const Fall& c, std::ostream* os) { *os << c.name; }

// Runs of less than a row begin at the given column and end pending slots later. Longer ones begin
// at slot 0, or at the lowest column if one is full, and end at the pending count, at most 30. In
// the full-column case 10 pending give slots 3 to 9, which is seven blocks and not ten.
const Fall kFalls[] = {
    {"NoneFallsNothing", {}, 0, 3, 0, 3},
    {"ThreeFromTheRandomColumn", {}, 3, 4, 7, 4},
    {"FiveFromColumnZero", {}, 5, 0, 5, 0},
    {"TwelveAreTwoRows", {}, 12, 5, 12, 0},
    {"FortySevenAreFiveRows", {}, 47, 2, 30, 0},
    {"ThirtyAreFiveRows", {}, 30, 1, 30, 0},
    {"FullColumnMovesTheStartToTheLowest",
     {"..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...",
      "112.21"},
     10, 2, 10, 3},
    {"TiesKeepTheRightmostLowest",
     {"..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...",
      "..2..."},
     8, 2, 8, 5},
    {"AFullColumnDoesNotMoveSmallRuns",
     {"..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...",
      "112.21"},
     4, 2, 6, 2},
};

class FallTest : public BoardTest, public ::testing::WithParamInterface<Fall> {};
}  // namespace

TEST_P(FallTest, HowMuchFallsAndFromWhichSlot) {
    const Fall& f = GetParam();
    build();
    if (!f.well.empty()) layout(player, f.well);
    player->pendingGarbage = f.pending;
    // The pair holds the end first and the start second, the order in which BlockDrop takes them.
    EXPECT_EQ(player->BlockDropCountFrom(f.column), std::make_pair(f.end, f.start));
}

INSTANTIATE_TEST_SUITE_P(Board, FallTest, ::testing::ValuesIn(kFalls),
                         [](const ::testing::TestParamInfo<Fall>& p) { return std::string(p.param.name); });

TEST_F(BoardTest, ThreeBlocksFromColumnFourWrapOntoTheNextRow) {
    build();
    player->pendingGarbage = 3;
    player->state = hBoard::Garbage;
    player->BlockDrop(7, 4);
    EXPECT_EQ(player->pendingGarbage, 0);
    // Written into rows 16 and 17, then brought down onto the floor.
    EXPECT_EQ(picture(player, 1), (std::vector<std::string>{"......", "X...XX"}));
    EXPECT_EQ(played("sfx_block1.mp3"), 1);
    EXPECT_EQ(player->GetMini(4, 0)->animKind, hMini::GarbageFall) << "garbage falls with its own timing";
}

// One drop is capped at five rows of six, so 47 - 30 = 17 blocks stay pending, and the indicator
// must show that rest.
TEST_F(BoardTest, FortySevenPendingDropThirtyAndKeepSeventeen) {
    build();
    player->pendingGarbage = 47;
    const auto [end, start] = player->BlockDropCountFrom(0);
    player->BlockDrop(end, start);
    EXPECT_EQ(count(player, Block), 30);
    EXPECT_EQ(player->pendingGarbage, 17);
    EXPECT_EQ(picture(player, 5)[0], "......");
    EXPECT_EQ(picture(player, 5)[1], "XXXXXX") << "five full rows";
    EXPECT_EQ(played("sfx_block3.mp3"), 1);
    frames(10);
    EXPECT_EQ(player->GetBlock()->shownValue(), 17);
}

TEST_F(BoardTest, WithColumnTwoFullTenPendingFillSlotsThreeToNine) {
    build();
    layout(player, {"..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...", "..1...", "..2...",
                    "..1...", "112.21"});
    player->pendingGarbage = 10;
    const auto [end, start] = player->BlockDropCountFrom(2);
    player->BlockDrop(end, start);
    EXPECT_EQ(count(player, Block), 7);
    EXPECT_EQ(player->pendingGarbage, 3) << "the slots before the start fall later";
    EXPECT_EQ(played("sfx_block2.mp3"), 1);
    // Row 16 columns 3-5 and row 17 columns 0-3 come down: column 3 gets two, the others one.
    EXPECT_EQ(picture(player, 2), (std::vector<std::string>{"..2...", "XX1XXX", "112X21"}));
    EXPECT_EQ(player->grid[2][12], Block) << "the full column's block rests on top of it";
}

TEST_F(BoardTest, SlotsAlreadyTakenStayPendingAndSlotsFromOutsideAreClamped) {
    build();
    // Slot 0 is occupied beforehand, so of slots 0 and 1 just the second is written, and pending
    // falls by the one block placed, not by the width of the range.
    player->grid[0][16] = Block;
    player->pendingGarbage = 2;
    player->BlockDrop(2, 0);
    EXPECT_EQ(player->pendingGarbage, 1);
    player->pendingGarbage = 5;
    player->BlockDrop(100000, -40);  // a remote report out of range writes at most the 42 slots
    EXPECT_EQ(player->pendingGarbage, 0) << "never below zero";
    // The 42 slots fill rows 16 to 22; with the two blocks from the first drop that makes 44 at
    // most. Row 23 has to stay empty.
    EXPECT_LE(count(player, Block), 44);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(player->grid[c][23], Empty);
}
