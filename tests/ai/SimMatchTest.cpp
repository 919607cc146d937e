// [Computer][Match] Whole headless matches: the same seed plays the same match, the strongest stage
// beats the weakest from either side, and a match ends with a top-out.
#include "BoardFixture.h"
#include "SimMatch.h"

// Plays whole matches through SimMatch and judges them by the SimResult that Play returns. Play
// takes a seed and then two stages; index 0 of the result's arrays, and winner 0, belong to the
// first stage given, index 1 to the second.
class SimMatchTest : public BoardTest {};

TEST_F(SimMatchTest, TheSameSeedPlaysTheSameMatch) {
    SimMatch match;
    const SimResult first = match.Play(7, 4, 6);
    const SimResult again = match.Play(7, 4, 6);
    // One SimMatch plays both, so this also fails if anything left over from the first match
    // reaches the second.
    EXPECT_EQ(first, again);
    EXPECT_GT(first.pieces[0], 0);
    const SimResult other = match.Play(8, 4, 6);
    EXPECT_FALSE(other == first) << "another seed, another match";
}

TEST_F(SimMatchTest, StageElevenBeatsStageZeroFromEitherSide) {
    SimMatch match;
    for (long s = 1; s <= 4; ++s) {
        const SimResult left = match.Play(s, 11, 0);
        EXPECT_EQ(left.winner, 0) << "seed " << s;
        EXPECT_GT(left.garbageSent[0], left.garbageSent[1]) << "seed " << s;
        const SimResult right = match.Play(s, 0, 11);
        EXPECT_EQ(right.winner, 1) << "seed " << s;
        EXPECT_GT(right.longestChain[1], 0) << "seed " << s;
    }
}

TEST_F(SimMatchTest, AMatchEndsWhenOneWellTopsOut) {
    SimMatch match;
    const SimResult r = match.Play(3, 9, 10);
    ASSERT_NE(r.winner, SimResult::kNoWinner);
    EXPECT_LT(r.gameSeconds, SimMatch::kDefaultLimitSeconds);
    EXPECT_GT(r.longestChain[0] + r.longestChain[1], 0);
    // The clock is counted in frames of a sixtieth of a second: 3600 frames are 60.0 seconds.
    EXPECT_NEAR(r.gameSeconds, r.frames / 60.0, 1e-9);
}

TEST_F(SimMatchTest, AMatchLeavesThePlayModeAndSoundSwitchesAsItFoundThem) {
    hGame* game = hGame::get();
    // Known values go in before Play, so that a switch it leaves changed shows up afterwards.
    game->gameMode = QuickMatch;
    game->sfxOff = 0;
    SimMatch match;
    match.Play(2, 11, 11, 5);
    EXPECT_EQ(game->gameMode, QuickMatch);
    EXPECT_EQ(game->sfxOff, 0);
    EXPECT_TRUE(audio->effectsPlayed().empty()) << "the match itself is silent";
}
