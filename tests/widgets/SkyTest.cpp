// [Sky] The cloud sky: twenty clouds at rest until the first frame, drift by the vertical scale, wrap, re-placing.
#include <cstdio>
#include <cstdlib>

#include "GameFixture.h"
#include "engine/Sprite.h"
#include "widgets/hBgr.h"

namespace {

// Runs the cloud sky on a seeded random sequence and checks its clouds by tag, from 1 to kClouds.
// Some tests let the director step whole frames, while others place one cloud by hand and call
// CloudsUpdate directly to see a single move. The seed must be set before the sky is created,
// because the pictures are already chosen by then; places and scales follow with the first frame.
class Sky : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        const char* env = std::getenv("KELO_TEST_SEED");
        // The printed seed can be fed back through the variable to repeat a failing run. Text that
        // does not start with a number gives seed 0.
        seed = env ? std::strtol(env, nullptr, 10) : 20261225;
        std::printf("sky seed %ld (KELO_TEST_SEED)\n", seed);
        srand48(seed);
        sky = hBgr::create();
        scene->addChild(sky, 2, 2);
    }
    engine::Node* cloud(int i) const { return sky->clouds()->getChildByTag(i); }
    void step() { engine::Director::getInstance()->stepFrame(); }

    long seed = 0;
    hBgr* sky = nullptr;
};

TEST_F(Sky, TwentyCloudsOfTwoPicturesWaitAtTheOriginUntilTheFirstFrame) {
    ASSERT_EQ(sky->clouds()->getChildrenCount(), 20u);
    int small = 0;
    for (int i = 1; i <= hBgr::kClouds; ++i) {
        ASSERT_NE(cloud(i), nullptr);
        EXPECT_EQ(cloud(i)->getLocalZOrder(), i);
        EXPECT_EQ(cloud(i)->getPosition(), engine::Vec2(0, 0));
        const engine::Rect r = static_cast<engine::Sprite*>(cloud(i))->getTextureRect();
        EXPECT_TRUE(r == engine::Rect(353, 1620, 151, 103) || r == engine::Rect(1035, 1194, 251, 174));
        // The width of 151 marks the smaller picture, and the comparison adds 1 or 0. The mix is
        // random, so only the presence of both pictures is required below.
        small += r.size.width == 151;
    }
    EXPECT_GT(small, 0);
    EXPECT_LT(small, 20);
    step();
    for (int i = 1; i <= hBgr::kClouds; ++i) {
        const float s = cloud(i)->getScaleY();
        // One of 9/5 ... 9/14.
        bool ofTheSet = false;
        // The comparison is exact, so the scale must come from the same float division: k = 5
        // gives 1.8 and k = 14 about 0.643.
        for (int k = 5; k <= 14; ++k) ofTheSet = ofTheSet || s == 9.0f / float(k);
        EXPECT_TRUE(ofTheSet) << s;
        // The horizontal scale may be negative, which mirrors the picture, so only its size is
        // compared.
        EXPECT_FLOAT_EQ(std::abs(cloud(i)->getScaleX()), s);
        EXPECT_NE(cloud(i)->getPosition(), engine::Vec2(0, 0)) << "placed by the first frame";
    }
}

TEST_F(Sky, CloudsDriftRightByTheirVerticalScaleMirroredOrNot) {
    const struct {
        float scaleX, scaleY, step;
    } cases[] = {{1.8f, 1.8f, 2.34f}, {-1.8f, 1.8f, 2.34f}, {9.0f / 14, 9.0f / 14, 0.835714f}};
    for (const auto& c : cases) {
        engine::Node* n = cloud(1);
        n->setScale(c.scaleX, c.scaleY);
        n->setPosition(100, 400);
        // A time of 0 still moves the cloud: the drift is 1.3 times the vertical scale per call,
        // as in 1.8 * 1.3 = 2.34.
        sky->CloudsUpdate(0);
        EXPECT_NEAR(n->getPositionX(), 100 + c.step, 1e-4) << "scale x " << c.scaleX;
        EXPECT_FLOAT_EQ(n->getPositionY(), 400);
    }
}

TEST_F(Sky, ACloudPastTheRightEdgeComesBackAtTheLeftAsItWas) {
    engine::Node* n = cloud(3);
    const float w = n->getContentSize().width;
    n->setScale(-1.2f, 1.2f);
    // One short of the edge, the drift of 1.2 * 1.3 = 1.56 carries it past 1280 + w / 2. The width
    // counts unscaled.
    n->setPosition(1280 + w / 2 - 1, 333);
    sky->CloudsUpdate(0);
    EXPECT_FLOAT_EQ(n->getPositionX(), -w / 2);
    EXPECT_FLOAT_EQ(n->getPositionY(), 333);
    EXPECT_FLOAT_EQ(n->getScaleX(), -1.2f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1.2f);
}

TEST_F(Sky, ALowCloudIsPlacedAnewUntilItLandsHighEnough) {
    step();
    engine::Node* n = cloud(5);
    const float h = n->getContentSize().height;
    // One below half its height, just under the limit for staying in place.
    n->setPosition(200, h / 2 - 1);
    sky->CloudsUpdate(0);
    EXPECT_NE(n->getPositionX(), 200 + n->getScaleY() * 1.3f) << "reset, not drifted";
    EXPECT_GE(n->getPositionY(), 0);
    EXPECT_LT(n->getPositionY(), 700);
    // Over many frames every cloud stays in the band a reset can give or above half its height.
    for (int f = 0; f < 600; ++f) {
        step();
        for (int i = 1; i <= hBgr::kClouds; ++i) {
            ASSERT_LT(cloud(i)->getPositionY(), 700);
            // The largest step is 2.34, so 3 covers the overshoot of one frame.
            ASSERT_LE(cloud(i)->getPositionX(), 1280 + cloud(i)->getContentSize().width / 2 + 3);
        }
    }
    int high = 0;
    for (int i = 1; i <= hBgr::kClouds; ++i) high += cloud(i)->getPositionY() >= cloud(i)->getContentSize().height / 2;
    EXPECT_EQ(high, 20) << "after ten seconds every cloud has landed high enough";
}

TEST_F(Sky, TheSameSeedDrawsTheSameSky) {
    // The lambda captures by reference and reads the sky at call time, so it also works after the
    // sky is replaced.
    auto picture = [&] {
        std::vector<float> values;
        for (int i = 1; i <= hBgr::kClouds; ++i)
            values.insert(values.end(), {cloud(i)->getPositionX(), cloud(i)->getPositionY(), cloud(i)->getScaleX()});
        return values;
    };
    advance(1);
    const auto first = picture();
    // The old sky leaves first, or its updates would draw from the same random sequence during the
    // second run.
    sky->removeFromParent();
    srand48(seed);
    sky = hBgr::create();
    scene->addChild(sky, 2, 2);
    advance(1);
    EXPECT_EQ(picture(), first);
}

}  // namespace
