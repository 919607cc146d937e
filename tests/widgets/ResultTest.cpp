// [Result] The result panel's five count stages, their paces and landings, hostile values, the close.
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "GameFixture.h"
#include "engine/Label.h"
#include "widgets/hResult.h"

namespace {

// What the count showed at the end of a frame.
struct Frame {
    int coins, exp;
    float rate;
    // One flag per stage in running order, filled from whether deUpdate, rateUpdate, coUpdate,
    // cbUpdate and xbUpdate are scheduled; index 2 is therefore the stage the tests call stage 3.
    bool stage[5];
};

// Hangs a fresh panel in a hidden layer for each test, then plays it frame by frame and records
// what it showed, so tests can check the path of the count as well as its end.
class Result : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        layer = engine::Layer::create();
        // Starts hidden so that the tests can see Show() and Hide() switch the layer along with
        // the panel.
        layer->setVisible(false);
        scene->addChild(layer, 9503, 9503);
        panel = hResult::create();
        layer->addChild(panel, 2701, 2701);
    }

    // Shows the panel and runs frames until the count has ended (or `limit` frames).
    std::vector<Frame> count(int limit = 6000) {
        panel->Refresh();
        panel->Show();
        return run(limit);
    }
    // The panel does not count at once after Show(), so `started` remembers that counting was
    // seen; without it the loop would stop on its first frame. The frame in which the count ends
    // is still recorded, with no stage flag set.
    std::vector<Frame> run(int limit) {
        std::vector<Frame> frames;
        bool started = false;
        for (int i = 0; i < limit; ++i) {
            engine::Director::getInstance()->stepFrame();
            frames.push_back(snapshot());
            started = started || panel->isCounting();
            if (started && !panel->isCounting()) break;
        }
        return frames;
    }
    Frame snapshot() const {
        return Frame{panel->shownCoins,
                     panel->shownExp,
                     panel->shownRate,
                     {panel->isScheduled(&hResult::deUpdate), panel->isScheduled(&hResult::rateUpdate),
                      panel->isScheduled(&hResult::coUpdate), panel->isScheduled(&hResult::cbUpdate),
                      panel->isScheduled(&hResult::xbUpdate)}};
    }
    // The distinct values a field took while `stage` (0-4) was the running one.
    template <class F>
    static std::vector<double> valuesIn(const std::vector<Frame>& frames, int stage, F field) {
        // Only neighbouring repeats are merged: 0, 0, 10, 10, 20 gives 0, 10, 20, while a value
        // that came back later would be listed again. Frames outside the stage are skipped.
        std::vector<double> out;
        for (const Frame& f : frames)
            if (f.stage[stage] && (out.empty() || out.back() != field(f))) out.push_back(field(f));
        return out;
    }
    std::string text(int tag) const { return panel->getChildByTag<engine::Label>(tag)->getString(); }
    int ticks() const {
        int n = 0;
        for (const std::string& p : audio->effectsPlayed()) n += p.find("sfx_count.mp3") != std::string::npos;
        return n;
    }
    // The three totals are running totals, not increments: with 100, 155, 170 the chain bonus adds
    // 55 and the last stage 15. The values on show are left alone.
    void rewards(int base, int chain, int final, int baseExp, int chainExp, int finalExp) {
        panel->baseCoins = base, panel->chainCoins = chain, panel->finalCoins = final;
        panel->baseExp = baseExp, panel->chainExp = chainExp, panel->finalExp = finalExp;
    }

    engine::Layer* layer = nullptr;
    hResult* panel = nullptr;
};

// Pointers to int cannot turn into doubles, so these braces pick the vector's iterator-range
// constructor and convert each element.
static std::vector<double> coinsOf(std::initializer_list<int> v) { return {v.begin(), v.end()}; }

// A step is a tenth of the total in whole numbers, but at least 1. For 35 that is 3, so experience
// climbs 0, 3, ... 33 and then lands on 35: thirteen values, twelve ticks, one step longer than
// the coins' ten.
TEST_F(Result, FirstStageCountsCoinsAndExperienceByATenthEachAtLeastOne) {
    const struct {
        int coins, exp;
        std::vector<double> coinValues, expValues;
    } cases[] = {
        {5, 0, coinsOf({0, 1, 2, 3, 4, 5}), coinsOf({0})},
        {100, 7, coinsOf({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}), coinsOf({0, 1, 2, 3, 4, 5, 6, 7})},
        {100, 35, coinsOf({0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}),
         coinsOf({0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 35})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "baseCoins " << c.coins << ", baseExp " << c.exp);
        panel->shownRate = 1500;
        // Equal totals leave the bonus stages nothing to add, so every tick sound counted below
        // belongs to the first stage.
        rewards(c.coins, c.coins, c.coins, c.exp, c.exp, c.exp);
        // The panel and the audio log are shared by all cases; without clearing, ticks() would add
        // up earlier ones.
        audio->clearCalls();
        const auto frames = count();
        std::vector<double> coins = valuesIn(frames, 0, [](const Frame& f) { return f.coins; });
        std::vector<double> exp = valuesIn(frames, 0, [](const Frame& f) { return f.exp; });
        // The stage's first recorded frame may already hold the first step. Putting 0 in front and
        // then dropping neighbouring repeats gives the same list either way.
        coins.insert(coins.begin(), 0), exp.insert(exp.begin(), 0);
        coins.erase(std::unique(coins.begin(), coins.end()), coins.end());
        exp.erase(std::unique(exp.begin(), exp.end()), exp.end());
        EXPECT_EQ(coins, c.coinValues);
        EXPECT_EQ(exp, c.expValues);
        EXPECT_EQ(ticks(), int(std::max(c.coinValues.size(), c.expValues.size())) - 1)
            << "one tick per advancing step, none for the stage's last look";
        EXPECT_EQ(text(hResult::kCoins), std::to_string(c.coins));
        EXPECT_EQ(text(hResult::kExp), std::to_string(c.exp));
    }
}

TEST_F(Result, NoRatingChangePassesTheRatingStageAtItsFirstTick) {
    panel->shownRate = 1234.5f;
    rewards(10, 10, 10, 10, 10, 10);
    const auto frames = count();
    int ratingFrames = 0;
    for (const Frame& f : frames) ratingFrames += f.stage[1];
    // Scheduled at 0.1 s: six frames of waiting, then the tick hands over to stage 3.
    EXPECT_LE(ratingFrames, 7);
    EXPECT_FLOAT_EQ(panel->shownRate, 1234.5f);
    EXPECT_EQ(text(hResult::kRate), "1234.5");
}

TEST_F(Result, NegativeChangeCountsDownInTenthsAndLandsOnTheTarget) {
    panel->shownRate = 1500;
    panel->rateChange = -20;
    panel->Refresh();
    EXPECT_EQ(text(hResult::kRateChange), "-20.0");
    const auto frames = count();
    const auto rates = valuesIn(frames, 1, [](const Frame& f) { return f.rate; });
    // A tenth of -20 is -2 a step, so 1500 down to 1480 makes ten steps and eleven values, both
    // ends included.
    ASSERT_EQ(rates.size(), 11u);
    for (size_t i = 0; i < rates.size(); ++i) EXPECT_NEAR(rates[i], 1500 - 2.0 * double(i), 1e-3);
    EXPECT_FLOAT_EQ(panel->shownRate, 1480);
    EXPECT_EQ(text(hResult::kRate), "1480.0");
}

TEST_F(Result, RatingStageEndsWhenAStepCannotMoveTheRating) {
    // Floats near 1500 lie about 0.00012 apart. A tenth of 0.0005 is 0.00005, less than half that
    // gap, so adding it leaves the rating unchanged and the stage must end by other means than
    // arriving.
    const float cases[] = {0.0005f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(), 3e38f};
    for (float change : cases) {
        SCOPED_TRACE(testing::Message() << "rateChange " << change);
        panel->shownRate = 1500;
        panel->rateChange = change;
        // The limit keeps a count that does not end from hanging the test; the assertion after it
        // then reports the failure.
        const auto frames = count(2000);
        ASSERT_FALSE(panel->isCounting()) << "the count ended";
        EXPECT_LT(frames.size(), 400u);
        if (std::isfinite(change)) EXPECT_FLOAT_EQ(panel->shownRate, 1500 + change);
        else EXPECT_FLOAT_EQ(panel->shownRate, 1500) << "a change that is not a finite number is not counted";
    }
}

TEST_F(Result, BonusStagesLandExactlyOnTheirTotals) {
    rewards(100, 155, 170, 40, 50, 77);
    const auto frames = count();
    EXPECT_EQ(valuesIn(frames, 2, [](const Frame& f) { return f.coins; }).back(), 155);
    EXPECT_EQ(valuesIn(frames, 2, [](const Frame& f) { return f.exp; }).back(), 50);
    // Stage 5 counts 50 -> 77 by 2 and lands on 77 when the next step would pass it.
    const auto exp = valuesIn(frames, 4, [](const Frame& f) { return f.exp; });
    ASSERT_GE(exp.size(), 2u);
    EXPECT_EQ(exp[0], 50);
    EXPECT_EQ(exp[1], 52);
    // The tick that reaches 77 also ends the stage, so 77 shows up only in a frame without the
    // stage 5 flag, which valuesIn leaves out.
    EXPECT_EQ(exp.back(), 76) << "the step that would pass 77 lands on it instead";
    EXPECT_EQ(panel->shownCoins, 170);
    EXPECT_EQ(panel->shownExp, 77);
    EXPECT_EQ(text(hResult::kCoins), "170");
    EXPECT_EQ(text(hResult::kExp), "77");
}

TEST_F(Result, LaterStagesWaitATenthThenTickEveryTwoHundredths) {
    rewards(10, 20, 20, 10, 10, 10);  // stage 3 counts ten coins by 1
    panel->Show();
    std::vector<double> tickTimes;
    int last = 0;
    bool started = false;
    for (int i = 0; i < 600 && !(started && !panel->isCounting()); ++i) {
        started = started || panel->isCounting();
        const bool before = panel->isScheduled(&hResult::coUpdate);
        engine::Director::getInstance()->stepFrame();
        // Stage 1 brings the coins to 10, so requiring `last >= 10` keeps its steps out and leaves
        // the ten changes from 11 to 20.
        if (before && panel->shownCoins != last && last >= 10)
            tickTimes.push_back(engine::Director::getInstance()->getTotalTime());
        last = panel->shownCoins;
    }
    ASSERT_EQ(tickTimes.size(), 10u);
    // One frame lasts 0.0167 s, short of 0.02 s, so a tick falls on every second frame, 0.0333 s
    // apart.
    for (size_t i = 1; i < tickTimes.size(); ++i)
        EXPECT_NEAR(tickTimes[i] - tickTimes[i - 1], 2.0 / 60, 1e-6) << "0.02 s at 60 frames a second";
}

TEST_F(Result, HostileRewardsEndEachStageOnTheGivenValue) {
    // Covers totals below the value on show and neighbours such as INT_MAX and INT_MIN, whose
    // difference does not fit in an int.
    const struct {
        int base, chain, final, baseExp, chainExp, finalExp;
    } cases[] = {
        {-50, -10, -5, -1, -100, -7},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN},
        {0, INT_MIN, INT_MAX, 0, INT_MAX, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " " << c.chain << " " << c.final);
        rewards(c.base, c.chain, c.final, c.baseExp, c.chainExp, c.finalExp);
        panel->prevLevel = INT_MAX;
        const auto frames = count();
        ASSERT_FALSE(panel->isCounting());
        EXPECT_LT(frames.size(), 1000u) << "a bounded count";
        EXPECT_EQ(panel->shownCoins, c.final);
        EXPECT_EQ(panel->shownExp, c.finalExp);
        EXPECT_EQ(text(hResult::kCoins), std::to_string(c.final));
    }
    // Twice INT_MAX, the previous level set above, is 4294967294; the percentage has to be worked
    // out in a type wider than int.
    EXPECT_EQ(text(hResult::kExpBonus), "4294967294%");
}

TEST_F(Result, ClosingStopsTheCountWhereItIs) {
    rewards(10, 200, 200, 10, 200, 200);
    panel->Show();
    for (int i = 0; i < 600 && !panel->isScheduled(&hResult::coUpdate); ++i) engine::Director::getInstance()->stepFrame();
    // Six frames go by in the opening wait and a step of 19 follows every second frame, so the
    // coins stand well between 10 and 200.
    engine::Director::getInstance()->advanceFrames(12);  // a few chain-bonus steps
    ASSERT_TRUE(panel->isScheduled(&hResult::coUpdate));
    const int coins = panel->shownCoins;
    ASSERT_GT(coins, 10);
    ASSERT_LT(coins, 200);
    panel->Hide();
    EXPECT_FALSE(panel->isCounting());
    // One second would be room for about thirty more steps, enough to reach 200 if the stage were
    // still scheduled.
    advance(1.0);
    EXPECT_EQ(panel->shownCoins, coins);
    EXPECT_EQ(text(hResult::kCoins), std::to_string(coins)) << "the labels keep the values reached";
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(layer->isVisible()) << "the result layer goes with it";
}

TEST_F(Result, ClosingDuringTheUnrollStartsNoCount) {
    rewards(10, 10, 10, 10, 10, 10);
    panel->Show();
    EXPECT_TRUE(layer->isVisible());
    // Short enough to still be in the unroll, before any stage is scheduled; the full second after
    // Hide() would reveal a late start.
    advance(0.1);
    panel->Hide();
    advance(1.0);
    EXPECT_FALSE(panel->isCounting());
    EXPECT_EQ(panel->shownCoins, 0);
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(Result, FlyingMarksRemoveThemselves) {
    rewards(10, 100, 100, 10, 10, 10);
    panel->Show();
    for (int i = 0; i < 600 && !panel->isScheduled(&hResult::coUpdate); ++i) engine::Director::getInstance()->stepFrame();
    // Eight frames outlast the opening wait of six, so the first chain-bonus step has sent its
    // coins off.
    engine::Director::getInstance()->advanceFrames(8);
    EXPECT_NE(panel->getChildByTag(hResult::kMarks), nullptr) << "coins fly while the chain bonus counts";
    for (int i = 0; i < 600 && panel->isCounting(); ++i) engine::Director::getInstance()->stepFrame();
    // Marks sent by the last steps may still be in flight when the count ends, so they get a
    // moment to finish.
    advance(0.2);
    EXPECT_EQ(panel->getChildByTag(hResult::kMarks), nullptr);
}

// Run under ASan: a panel freed mid-count must leave nothing scheduled or running that points at it.
TEST_F(Result, RemovedInEveryStageLeavesNothingBehind) {
    for (int stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(testing::Message() << "stage " << stage + 1);
        // Growing totals and a rating change give each of the five stages something to count, so
        // each can be caught while running.
        rewards(100, 200, 300, 100, 200, 300);
        panel->rateChange = 10;
        panel->Show();
        for (int i = 0; i < 3000 && !snapshot().stage[stage]; ++i) engine::Director::getInstance()->stepFrame();
        ASSERT_TRUE(snapshot().stage[stage]);
        engine::Director::getInstance()->advanceFrames(3);
        {
            // Removal drops the layer's reference; this one keeps the panel alive for the two
            // checks, which show that leaving the parent already stops everything. It is released
            // at the end of the block.
            engine::RefPtr<hResult> held(panel);
            panel->removeFromParent();
            EXPECT_FALSE(panel->isCounting());
            EXPECT_EQ(panel->getNumberOfRunningActions(), 0);
        }
        advance(2.0);  // the freed panel's schedules and marks would fire here
        // `panel` dangles after the block, so the next pass needs a new one, added just as in
        // SetUp.
        panel = hResult::create();
        layer->addChild(panel, 2701, 2701);
    }
}

}  // namespace
