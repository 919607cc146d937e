// The effects of a clearing step: where the comets fly and which board shakes by the garbage that
// waits, the one impact sound per size within its gate, and the chain counter's text and life.
#include "MatchTestSupport.h"
#include "engine/LabelAtlas.h"
#include "engine/SpriteBatchNode.h"

namespace matchtest {
namespace {

// Starts from the boards' view of a match against the computer, with no stage begun, so the only
// comets and shakes are those a test asks for.
class MatchEffectsTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        enter(ComputerMatch);
        screen()->GameShow();
    }
    engine::SpriteBatchNode* batch() const {
        return screen()->getChildByTag<engine::SpriteBatchNode>(MainScene::kEffects);
    }
    int comets() const { return int(batch()->getChildrenCount()); }
    // Positions of the sprites still in flight or bursting.
    std::vector<engine::Vec2> cometPositions() const {
        std::vector<engine::Vec2> at;
        for (const auto& c : batch()->getChildren()) at.push_back(c->getPosition());
        return at;
    }
    // A shake is an action on the board node and counts from the moment it is queued, even before
    // the board moves.
    bool shaking(hBoard* b) const { return b->getNumberOfRunningActions() > 0; }
};

TEST_F(MatchEffectsTest, TheCometGoesOverWhenNothingWaitsAndTheOtherBoardShakes) {
    const engine::Vec2 home = opponent()->getPosition();
    screen()->AttackEffect(*player(), engine::Vec2(100, 100), 5, Color2);
    EXPECT_EQ(comets(), 16);
    EXPECT_TRUE(shaking(opponent()));
    EXPECT_FALSE(shaking(player()));
    // Sixteen sprites set off 0.007 s apart and fly for 0.4 s, so the last arrives at 0.4 + 15 ×
    // 0.007 = 0.505 s. The extra 0.02 s lands inside its burst, when the others have gone.
    advance(0.4 + 0.007 * 15 + 0.02);  // the last sprite has arrived and bursts
    ASSERT_EQ(comets(), 1);
    const engine::Vec2 target = screen()->BoardTop(opponent());
    EXPECT_NEAR(cometPositions()[0].x, target.x, 0.01);
    EXPECT_NEAR(cometPositions()[0].y, target.y, 0.01);
    advance(1);
    EXPECT_EQ(comets(), 0);
    EXPECT_EQ(opponent()->getPosition(), home);
}

// 3 pending and 2 incoming make 5, as much as the attack, so nothing is left to cross over. Both
// kinds of waiting garbage have to be counted for this to hold.
TEST_F(MatchEffectsTest, AnAttackThatOnlyCancelsGoesToTheOwnTopAndShakesNothing) {
    player()->pendingGarbage = 3;
    player()->incomingGarbage = 2;
    screen()->AttackEffect(*player(), engine::Vec2(100, 100), 5, Color1);
    EXPECT_EQ(comets(), 16);
    EXPECT_FALSE(shaking(opponent()));
    EXPECT_FALSE(shaking(player()));
    advance(0.4 + 0.007 * 15 + 0.02);
    ASSERT_EQ(comets(), 1);
    EXPECT_NEAR(cometPositions()[0].x, screen()->BoardTop(player()).x, 0.01);
}

// Only 2 of the 5 are cancelled, so the rest goes on: 16 sprites for each of two legs make 32. The
// legs take 0.4 s each, so the player's board rests at 0.79 s, is moving at 0.85 s and is back
// home by 1.25 s.
TEST_F(MatchEffectsTest, AnAttackThatGoesOnFliesToTheOwnTopThenOverAndShakesLater) {
    opponent()->pendingGarbage = 2;
    screen()->AttackEffect(*opponent(), engine::Vec2(100, 100), 5, Color3);
    EXPECT_EQ(comets(), 32);
    advance(0.79);
    EXPECT_EQ(player()->getPosition(), screen()->BoardHome(player()));
    advance(0.06);
    EXPECT_NE(player()->getPosition(), screen()->BoardHome(player()));
    advance(0.4);
    EXPECT_EQ(player()->getPosition(), screen()->BoardHome(player()));
}

// The offset is in the board's own units and shrinks with its scale: at a scale of 0.5 it would be
// (93, 360). One scale serves both boards.
TEST_F(MatchEffectsTest, TopsAreTheCentresOfTheWellsTopEdges) {
    const float s = opponent()->getScaleX();
    EXPECT_EQ(screen()->BoardTop(player()), player()->getPosition() + engine::Vec2(186, 720) * s);
    EXPECT_EQ(screen()->BoardTop(opponent()), opponent()->getPosition() + engine::Vec2(186, 720) * s);
}

// 29 is the largest small attack and 30 the smallest big one. Four colours attack at the same
// moment, yet the gate lets a single sound through, and it is open again after 0.6 s.
TEST_F(MatchEffectsTest, OneImpactSoundPerSizeWithinItsGate) {
    struct Case {
        int attack;
        const char* sound;
        const char* other;
    };
    for (const Case c : {Case{29, "sfx_attack1.mp3", "sfx_attack2.mp3"}, Case{30, "sfx_attack2.mp3", "sfx_attack1.mp3"}}) {
        SCOPED_TRACE(c.attack);
        audio->clearCalls();
        for (int colour = Color1; colour <= Color4; ++colour)
            screen()->AttackEffect(*player(), engine::Vec2(100, 100), c.attack, colour);
        advance(0.6);
        EXPECT_EQ(played(c.sound), 1);
        EXPECT_EQ(played(c.other), 0);
        EXPECT_EQ(hGame::get()->attackSoundBusy + hGame::get()->bigAttackSoundBusy, 0);
        advance(1);
    }
}

// The gate's flag lives in hGame, which outlasts the screen. If leaving did not clear it, the next
// match would start with that sound blocked.
TEST_F(MatchEffectsTest, LeavingTheScreenWithinTheGateLeavesTheSoundsOpen) {
    screen()->AttackEffect(*player(), engine::Vec2(100, 100), 40, Color1);
    advance(0.4 + 0.007 * 15 + 0.017);
    ASSERT_EQ(hGame::get()->bigAttackSoundBusy, 1);
    Director::getInstance()->replaceScene(engine::Scene::create());
    Director::getInstance()->stepFrame();
    EXPECT_EQ(hGame::get()->bigAttackSoundBusy, 0);
}

TEST_F(MatchEffectsTest, AShakeDuringAShakeStillEndsWhereTheBoardRests) {
    screen()->AttackShake(opponent(), 0);
    // The second shake starts while the board is off its place, so it has to end at BoardHome and
    // not at the position it found.
    advance(0.07);
    screen()->AttackShake(opponent(), 0);
    advance(1);
    EXPECT_EQ(opponent()->getPosition(), screen()->BoardHome(opponent()));
}

// The colon follows 9 in ASCII, so it names the next cell of the atlas, used for a leading ten: 12
// becomes the colon and 2. From 20 on plain digits return, and the text ends with the same three
// cells each time.
TEST(MatchComboText, NumbersTenToNineteenLeadWithTheirOwnCell) {
    EXPECT_EQ(MainScene::ComboText(9), "9;<=");
    EXPECT_EQ(MainScene::ComboText(12), ":2;<=");
    EXPECT_EQ(MainScene::ComboText(19), ":9;<=");
    EXPECT_EQ(MainScene::ComboText(21), "21;<=");
}

TEST_F(MatchEffectsTest, TheChainCounterRisesOverTheBoardAndGoesAwayInOneSecond) {
    player()->chain = 12;
    screen()->ShowCombo(*player(), engine::Vec2(100, 200));
    engine::LabelAtlas* counter = nullptr;
    // The counter is looked up by its type among the screen's children, so it must be the only
    // LabelAtlas directly there.
    for (const auto& c : screen()->getChildren())
        if (auto* l = dynamic_cast<engine::LabelAtlas*>(c.get())) counter = l;
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->getString(), ":2;<=");
    EXPECT_EQ(counter->getLocalZOrder(), MainScene::kComboZ);
    // The given point is in the board's units, hence the scale, while the rise of 100 below is in
    // the screen's.
    const engine::Vec2 start = player()->getPosition() + engine::Vec2(100, 200) * player()->getScaleX();
    advance(0.2);
    EXPECT_EQ(counter->getPosition(), start + engine::Vec2(0, 100));
    // 1.05 s in all, just past the counter's one-second life.
    advance(0.85);
    for (const auto& c : screen()->getChildren()) EXPECT_EQ(dynamic_cast<engine::LabelAtlas*>(c.get()), nullptr);
}

}  // namespace
}  // namespace matchtest
