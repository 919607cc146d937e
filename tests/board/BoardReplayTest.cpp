// [Board][Replay] The opponent's board in online play: events wait for the state that takes them,
// moves give way under a backlog, a sender's stream rebuilds its well, and runs repeat exactly.
#include <algorithm>

#include "BoardFixture.h"
#include "TraceRecorder.h"
#include "board/hScore.h"

using engine::Vec2;

namespace {
PacketData event(int type, int v1 = 0, int v2 = 0, int v3 = 0, int v4 = 0, int v5 = 0) {
    return PacketData{type, v1, v2, v3, v4, v5};
}

// A small fixed generator for scripted input, apart from the game's own draws.
struct Script {
    unsigned state;
    unsigned next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7fff;
    }
    // One action now and then on a falling pair: it is steered to a column of its own, turned
    // now and then, and soft or hard dropped once there.
    void play(hBoard* b) {
        if (b->state != hBoard::Falling || next() % 5 != 0) return;
        if (b->piecesSpawned != spawned) {
            spawned = b->piecesSpawned;
            target = int(next() % 6);
            // Most pairs go where the top piece has the pivot's colour, so groups form.
            for (int c = 0; c < 6 && next() % 4 != 0; ++c) {
                int top = 0;
                for (int r = 0; r < 12; ++r)
                    if (b->grid[c][r] != Empty) top = b->grid[c][r];
                if (top == b->firstType) target = c;
            }
        }
        const int column = board::RoundColumn(b->pivot.x);
        const unsigned roll = next() % 10;
        if (roll < 2) b->MoveMini(roll == 0 ? TouchType::RotateRight : TouchType::RotateLeft);
        else if (column < target) b->MoveMini(TouchType::Right);
        else if (column > target) b->MoveMini(TouchType::Left);
        else b->MoveMini(roll < 8 ? TouchType::Down : TouchType::Drop);
    }
    int spawned = -1;
    int target = 0;
};
}  // namespace

class ReplayTest : public BoardTest {
protected:
    // The remote board released and falling, waiting for the opponent's next event.
    void released() {
        build(true, 1, 1);
        opponent->Start();
        frames(1);
        ASSERT_EQ(opponent->state, hBoard::WaitTurn);
        opponent->packetQueue.push_back(event(PacketData::kRelease));
        frames(1);
        ASSERT_EQ(opponent->state, hBoard::Falling);
    }
};

TEST_F(ReplayTest, ARemoteBoardWaitsAtEachDecisionForItsEvent) {
    build(true, 1, 1);
    opponent->Start();
    frames(30);
    EXPECT_EQ(opponent->state, hBoard::WaitTurn);
    EXPECT_EQ(opponent->piecesSpawned, 0);
    opponent->packetQueue.push_back(event(PacketData::kRelease));
    frames(1);
    EXPECT_EQ(opponent->state, hBoard::Falling);
    EXPECT_EQ(opponent->piecesSpawned, 2);
    frames(1);
    EXPECT_LT(opponent->pivot.y, 726) << "it falls by itself between events";
}

TEST_F(ReplayTest, AClearArrivingDuringTheFallWaitsUntilTheBoardReachesTheClearState) {
    released();
    opponent->packetQueue.push_back(event(PacketData::kClear));
    frames(20);
    EXPECT_EQ(opponent->packetQueue.size(), 1u) << "held while falling";
    EXPECT_EQ(opponent->state, hBoard::Falling);
    opponent->packetQueue.push_front(event(PacketData::kLock, 124, 0, Up, 1, 1));
    std::vector<int> statesWhileHeld;
    while (!opponent->packetQueue.empty() && statesWhileHeld.size() < 200) {
        frames(1);
        if (!opponent->packetQueue.empty()) {
            ASSERT_EQ(opponent->packetQueue.front().type, PacketData::kClear);
            statesWhileHeld.push_back(opponent->state);
        }
    }
    ASSERT_TRUE(opponent->packetQueue.empty());
    // The cycle runs before the replay in a frame: the step into 10 and the clear it takes share one.
    EXPECT_EQ(statesWhileHeld.back(), hBoard::Clear);
    EXPECT_NE(std::find(statesWhileHeld.begin(), statesWhileHeld.end(), hBoard::Join), statesWhileHeld.end());
    EXPECT_EQ(std::find(statesWhileHeld.begin(), statesWhileHeld.end(), hBoard::AfterClear), statesWhileHeld.end());
    EXPECT_EQ(opponent->state, hBoard::AfterClear);
    EXPECT_EQ(opponent->grid[2][0], 1);
    EXPECT_EQ(opponent->grid[2][1], 1);
}

TEST_F(ReplayTest, MovesThatDoNotTurnAreSkippedUnderABacklog) {
    released();
    for (int x : {0, 62, 186, 248, 310}) opponent->packetQueue.push_back(event(PacketData::kMove, x, 600, Up));
    frames(1);
    EXPECT_EQ(opponent->packetQueue.size(), 4u);
    EXPECT_EQ(opponent->pivot.x, 124) << "five waiting: the oldest move is dropped unexecuted";
    frames(1);
    EXPECT_EQ(opponent->packetQueue.size(), 3u);
    EXPECT_EQ(opponent->pivot.x, 62) << "four waiting: moves run again";
}

TEST_F(ReplayTest, ASkippedMoveLetsTheLockBehindItRunInTheSameCycle) {
    released();
    opponent->packetQueue.push_back(event(PacketData::kMove, 0, 600, Up));
    opponent->packetQueue.push_back(event(PacketData::kLockDropped, 310, 400, Up, 2, 3));
    for (int i = 0; i < 3; ++i) opponent->packetQueue.push_back(event(PacketData::kMove, 0, 600, Up));
    frames(1);
    EXPECT_EQ(opponent->state, hBoard::Join);
    EXPECT_EQ(opponent->grid[5][0], 2);
    EXPECT_EQ(opponent->grid[5][1], 3);
    EXPECT_EQ(opponent->packetQueue.size(), 3u);
    EXPECT_EQ(opponent->GetMini(5, 0)->animKind, hMini::DropFall) << "a drop at once";
}

TEST_F(ReplayTest, AMoveTurnsThePairOneStepTowardsItsOrientation) {
    released();
    opponent->packetQueue.push_back(event(PacketData::kMove, 124, 650, Left));
    frames(1);
    EXPECT_EQ(opponent->orientation, Left);
    EXPECT_TRUE(opponent->GetMover()->rotating) << "through the normal turn, counter-clockwise";
    EXPECT_EQ(played("sfx_spin.mp3"), 0);
    // Under a heavy backlog even a turning move is dropped.
    frames(10);
    for (int i = 0; i < 10; ++i) opponent->packetQueue.push_back(event(PacketData::kMove, 62, 650, Up));
    frames(1);
    EXPECT_EQ(opponent->orientation, Left);
    EXPECT_EQ(opponent->pivot.x, 124);
    EXPECT_EQ(opponent->packetQueue.size(), 9u);
}

namespace {
// Move events replayed one a frame, with the orientations they carry in order.
struct ReplayedTurn {
    const char* name;
    std::vector<int> orientations;
};
const ReplayedTurn kReplayedTurns[] = {
    {"TwoClockwiseSteps", {Right, Down}},
    {"ThereAndBack", {Right, Up}},
    {"ThreeCounterClockwise", {Left, Down, Right}},
    {"HalfTurnInOneEvent", {Down}},
    {"AcrossInOneEvent", {Right, Left}},
};
void PrintTo(const ReplayedTurn& t, std::ostream* os) { *os << t.name; }
class ReplayedTurns : public ReplayTest, public ::testing::WithParamInterface<ReplayedTurn> {};
}  // namespace

TEST_P(ReplayedTurns, TheDrawnPairShowsTheOrientationTheBoardHolds) {
    const ReplayedTurn& t = GetParam();
    released();
    const hMover* pair = opponent->GetMover();
    for (int o : t.orientations) {
        opponent->packetQueue.push_back(event(PacketData::kMove, 124, 600, o));
        frames(1);
        ASSERT_EQ(opponent->orientation, o);
        EXPECT_TRUE(pair->rotating || pair->secondPiece()->getPosition() == hMover::SecondPlace(o))
            << "turning towards " << o << " or already there";
    }
    frames(10);  // the last turn's 0.1 s
    EXPECT_FALSE(pair->rotating);
    EXPECT_EQ(pair->secondPiece()->getPosition(), hMover::SecondPlace(opponent->orientation));
}

INSTANTIATE_TEST_SUITE_P(Board, ReplayedTurns, ::testing::ValuesIn(kReplayedTurns),
                         [](const ::testing::TestParamInfo<ReplayedTurn>& p) { return std::string(p.param.name); });

TEST_F(ReplayTest, LocksCatchUpUnderABacklogAndEventsFromOutsideStayInTheWell) {
    released();
    opponent->packetQueue.push_back(event(PacketData::kLock, 9999, -500, 7, 42, -3));
    for (int i = 0; i < 11; ++i) opponent->packetQueue.push_back(event(PacketData::kClear));
    frames(1);
    EXPECT_EQ(opponent->state, hBoard::Join);
    // Column 5 (x clamped), orientation Left (clamped to 3): the second piece lands in column 4.
    EXPECT_EQ(opponent->grid[5][0], Color4);
    EXPECT_EQ(opponent->grid[4][0], Color1);
    EXPECT_EQ(opponent->GetMini(5, 0)->animKind, hMini::CatchUpFall) << "more than ten events wait: the quick fall";
}

namespace {
// A remote x that is not on a column, and the column's x the pair must take.
struct OffColumnMove {
    int x;
    float column;
};
void PrintTo(const OffColumnMove& m, std::ostream* os) { *os << "x " << m.x; }
class OffColumnMoves : public ReplayTest, public ::testing::WithParamInterface<OffColumnMove> {};
}  // namespace

TEST_P(OffColumnMoves, TakeTheNearerColumnSoATurnStaysInTheWell) {
    const OffColumnMove& m = GetParam();
    released();
    opponent->packetQueue.push_back(event(PacketData::kMove, m.x, 600, Up));
    frames(1);
    EXPECT_EQ(opponent->pivot.x, m.column);
    opponent->packetQueue.push_back(event(PacketData::kMove, m.x, 600, Right));
    frames(12);
    EXPECT_GE(opponent->pivot.x, 0) << "after the turn";
    EXPECT_LE(opponent->pivot.x, board::kPivotMaxX) << "after the turn";
}

INSTANTIATE_TEST_SUITE_P(Board, OffColumnMoves,
                         ::testing::Values(OffColumnMove{21, 0}, OffColumnMove{40, 62}, OffColumnMove{300, 310},
                                           OffColumnMove{-7, 0}));

TEST_F(ReplayTest, UnknownEventsDoNotBlockTheQueue) {
    build(true, 1, 1);
    opponent->Start();
    frames(1);
    opponent->packetQueue.push_back(event(99));
    opponent->packetQueue.push_back(event(PacketData::kRelease));
    frames(3);
    EXPECT_EQ(opponent->state, hBoard::Falling);
}

TEST_F(BoardTest, ASendersStreamReplayedOnARemoteBoardRebuildsTheSameWell) {
    // Two boards that never meet: the sender reports, the remote replays, as through a server.
    host.apart = true;
    build(true, 1, 1);
    hBoard* sender = player;
    hBoard* remote = opponent;
    TraceRecorder trace;
    sender->setObserver(&trace);
    remote->setObserver(&trace);
    // The first pair (1, 1) dropped into column 3 sets off four steps (the cycle tests' layout).
    for (hBoard* b : {sender, remote}) layout(b, {".23...", "334...", "442...", "341...", "221..."});
    host.onReport = [&](hBoard&, const PacketData& p) { remote->packetQueue.push_back(p); };
    frames(1);
    sender->Start();
    remote->Start();

    Script script{7};
    int turns = 0;
    int lastSpawned = 0;
    for (int f = 0; f < 20000 && turns < 40; ++f) {
        if (sender->piecesSpawned == 2 && sender->state == hBoard::Falling && sender->pivot.x == 124) {
            sender->MoveMini(TouchType::Right);
            sender->MoveMini(TouchType::Drop);
        }
        if (sender->piecesSpawned > 2) script.play(sender);
        if (sender->piecesSpawned != lastSpawned) {
            lastSpawned = sender->piecesSpawned;
            ++turns;
            if (turns % 7 == 0) sender->pendingGarbage += 3 + turns % 5;  // garbage now and then
        }
        frames(1);
        if (sender->state == hBoard::Halted) break;
    }
    ASSERT_GE(turns, 15);
    // Stop the sender at its next release and let the remote catch up.
    const int spawned = sender->piecesSpawned;
    ASSERT_GT(until([&] { return sender->piecesSpawned != spawned || sender->state == hBoard::Halted; }), 0);
    sender->paused = true;
    ASSERT_GT(until([&] { return remote->packetQueue.empty() && remote->piecesSpawned == sender->piecesSpawned; }), 0);
    frames(120);
    EXPECT_EQ(picture(remote, 23), picture(sender, 23));
    EXPECT_EQ(remote->chainSteps, sender->chainSteps);
    EXPECT_EQ(remote->maxChain, sender->maxChain);
    EXPECT_GT(count(sender, Block), 0) << "the script met garbage";
    EXPECT_GE(sender->chainSteps, 4) << "the stream carried a chain";
    // Turn by turn, what the trace of each shows.
    const auto& own = trace.records[hBoard::kPlayerTag];
    EXPECT_GE(own.size(), 40u);
    EXPECT_EQ(TraceRecorder::Shared(trace.records[hBoard::kOpponentTag]), TraceRecorder::Shared(own));
}

namespace {
struct MatchResult {
    std::vector<std::string> left, right;
    int leftScore, rightScore, leftSpawned, rightSpawned;
    bool operator==(const MatchResult&) const = default;
};
}  // namespace

TEST_F(BoardTest, TheSameSeedAndInputGiveTheSameMatch) {
    auto playMatch = [&] {
        engine::Director::getInstance()->reset();
        engine::installNullBackend();
        hGame::get()->dropSoundBusy = 0;
        srand48(seed);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        host = TestHost{};
        build(false, 9, 23);
        player->Start();
        opponent->Start();
        Script left{11}, right{12};
        for (int f = 0; f < 9000; ++f) {
            left.play(player);
            right.play(opponent);
            frames(1);
            if (player->state == hBoard::Halted) break;
        }
        return MatchResult{picture(player, 23), picture(opponent, 23), player->GetScore()->target,
                           opponent->GetScore()->target, player->piecesSpawned, opponent->piecesSpawned};
    };
    const MatchResult first = playMatch();
    const MatchResult second = playMatch();
    EXPECT_EQ(first, second);
    EXPECT_GT(first.leftSpawned, 20);
    EXPECT_GT(first.leftScore + first.rightScore, 0);
}
