// [Board][Timing] Fall durations by reason, the landing squash and its sound gate, the stretched
// drop picture, busy pieces.
#include <cmath>

#include "BoardFixture.h"

using engine::Vec2;

namespace {
struct Duration {
    int kind;
    float rows;
    double seconds;
};
constexpr int kUnknownKind = 6;
const Duration kDurations[] = {
    {hMini::LockFall, 0, 0.12},    {hMini::LockFall, 10, 0.72},  {hMini::DropFall, 0, 0.05},
    {hMini::DropFall, 10, 0.3},    {hMini::GarbageFall, 0, 0.08}, {hMini::GarbageFall, 10, 0.08 + 0.8 / 2.3},
    {hMini::GapFall, 0, 0.1},      {hMini::GapFall, 10, 0.6},    {hMini::CatchUpFall, 10, 0.06},
    {hMini::NoFall, 10, 0.1},      {kUnknownKind, 3, 0.1},
};

// Frames the fixed-step clock needs for `seconds`.
int framesFor(double seconds) { return int(std::ceil(seconds * 60 - 1e-6)); }
// The three phases of the squash in seconds, 0.36 in all, which framesFor rounds up from 21.6 to
// 22 frames.
constexpr double kSquash = 0.13 + 0.12 + 0.11;
}  // namespace

TEST_F(BoardTest, FallDurationsFollowTheTimingTable) {
    build();
    hMini* m = player->GetMini(0, 0);
    for (const Duration& d : kDurations) {
        // FixedTime takes the kind from the piece, not from an argument, so it is set before each
        // call.
        m->animKind = d.kind;
        EXPECT_NEAR(m->FixedTime(d.rows), d.seconds, 1e-6) << "kind " << d.kind << ", " << d.rows << " rows";
    }
}

// Fall and squash are rounded up separately, since each starts on a frame of its own. A LockFall
// of 10 rows needs 44 + 22 = 66 frames, where rounding the 1.08 s sum would give 65.
TEST_F(BoardTest, APieceIsBusyForItsFallAndItsSquash) {
    build();
    const struct {
        int kind;
        float rows;
        double fall;
    } cases[] = {{hMini::LockFall, 10, 0.72}, {hMini::DropFall, 10, 0.3}, {hMini::GapFall, 10, 0.6}, {hMini::LockFall, 0, 0.12}};
    for (const auto& k : cases) {
        player->PutMini(0, 0, Color1);
        hMini* m = player->GetMini(0, 0);
        m->MoveAction(k.rows, 0, k.kind);
        EXPECT_EQ(m->getPositionY(), std::floor(0.5f + 60 * k.rows)) << "starts above its cell";
        // The fall runs its frames, the squash starts on the frame after it and runs its own.
        const int expected = framesFor(k.fall) + framesFor(kSquash);
        EXPECT_EQ(until([&] { return !m->busy && m->getNumberOfRunningActions() == 0; }), expected)
            << "kind " << k.kind << ", " << k.rows << " rows";
        EXPECT_EQ(m->getPosition(), hBoard::HomePosition(0, 0));
        EXPECT_EQ(m->getScaleY(), 1.0f);
    }
}

TEST_F(BoardTest, TheSquashDipsMoreHigherUpTheStack) {
    build();
    layout(player, {"1.....", "2.....", "1.....", "2....."});
    float dips[4];
    // A distance of 0 gives all four the same wait, so their squashes run in step and can be
    // compared on one frame.
    for (int r = 0; r < 4; ++r) player->GetMini(0, r)->DropAction(0, r, hMini::LockFall);
    // The wait of a 0-row fall, then the first 0.13 s of the squash (a frame's rounding later).
    frames(framesFor(0.12) + framesFor(0.13));
    for (int r = 0; r < 4; ++r) dips[r] = hBoard::HomePosition(0, r).y - player->GetMini(0, r)->getPositionY();
    // The dip grows with the row while the flattening lessens, from half height in row 0 to 0.8 in
    // row 3. The tolerances allow for sampling on a whole frame.
    EXPECT_NEAR(dips[0], 0, 0.01);
    EXPECT_NEAR(dips[1], 50, 4);
    EXPECT_NEAR(dips[2], 80, 4);
    EXPECT_NEAR(dips[3], 110, 4);
    EXPECT_NEAR(player->GetMini(0, 0)->getScaleY(), 0.5f, 0.05f) << "the bottom squashes most";
    EXPECT_NEAR(player->GetMini(0, 3)->getScaleY(), 0.8f, 0.05f);
}

// Both pieces fall the same distance from the same frame, so they land together and dropSoundBusy
// lets one sound through.
TEST_F(BoardTest, TwoPiecesLandingTogetherMakeOneLandingSound) {
    build();
    player->PutMini(0, 0, Color1);
    player->PutMini(5, 0, Color2);
    player->GetMini(0, 0)->MoveAction(2, 0, hMini::LockFall);
    player->GetMini(5, 0)->MoveAction(2, 0, hMini::LockFall);
    frames(30);
    EXPECT_EQ(played("sfx_drop.mp3"), 1);
    EXPECT_EQ(hGame::get()->dropSoundBusy, 0) << "the gate opens 0.03 s after the landing";
    player->GetMini(0, 0)->DropAction(0, 0, hMini::LockFall);
    frames(30);
    EXPECT_EQ(played("sfx_drop.mp3"), 2);
    // The row passed in decides: with row 1 the landing is silent, although this piece is stored
    // in row 0.
    player->GetMini(5, 0)->DropAction(0, 1, hMini::LockFall);
    frames(30);
    EXPECT_EQ(played("sfx_drop.mp3"), 2) << "only a piece at the bottom of a stack sounds";
}

TEST_F(BoardTest, AFallOnABusyPieceIsIgnored) {
    build();
    player->PutMini(1, 0, Color3);
    hMini* m = player->GetMini(1, 0);
    m->MoveAction(10, 0, hMini::LockFall);
    frames(10);
    const float y = m->getPositionY();
    // Were it accepted, the piece would jump to 180, three rows above its cell, and become a
    // GapFall.
    m->MoveAction(3, 0, hMini::GapFall);
    EXPECT_EQ(m->getPositionY(), y);
    EXPECT_EQ(m->animKind, hMini::LockFall);
}

TEST_F(BoardTest, ADroppedPieceShowsTheStretchedPictureUntilItLands) {
    build();
    player->PutMini(2, 0, Color2);
    hMini* m = player->GetMini(2, 0);
    m->MoveAction(10, 0, hMini::DropFall);
    // Ten rows of DropFall take 18 frames, so frame 15 is still in the air and the 3 frames below
    // end exactly on the landing.
    frames(15);
    EXPECT_EQ(m->getTextureRect(), engine::Rect(64, 310, 64, 124));
    EXPECT_GT(m->getScaleY(), 2.0f) << "stretched along its fall";
    frames(framesFor(0.3) - 15);
    EXPECT_EQ(m->getTextureRect(), engine::Rect(0, 62, 64, 62)) << "the plain picture after the landing";
    EXPECT_EQ(m->animKind, hMini::NoFall);
    // The fall's kind is already cleared at the landing, but the piece stays busy through its
    // squash, and only then is its scale back to 1.
    until([&] { return !m->busy; });
    EXPECT_EQ(m->getScaleY(), 1.0f);
}
