// [Input][Lifetime] Nothing of the input outlives what it calls: the screen may go during a held
// arrow or stick, and an input helper may go before its screen. Meant for the sanitizer build too.
#include <memory>

#include "InputFixture.h"

namespace {

using controls_test::touchDown;
using controls_test::touchMove;
using controls_test::touchUp;
using engine::Vec2;

class LifetimeTest : public InputTest {};

TEST_F(LifetimeTest, TheScreenMayGoWhileAnArrowIsHeld) {
    hGame::get()->padType = 3;
    input().initDPadLayer();
    input().initKeyListener();
    input().scheduleStepkey();
    pairInPlay(5);
    touchDown(Vec2(hGame::get()->padLeftX, hGame::get()->padLeftY), 1);
    frames(20);
    screen->removeFromParent();  // the scene is replaced: the screen and its input are freed
    screen = nullptr;
    frames(60);
    touchMove(Vec2(400, 400), 1);
    touchUp(Vec2(400, 400), 1);
    controls_test::key(engine::KeyCode::LeftArrow);
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher().listenerCount(), 0);
}

TEST_F(LifetimeTest, TheScreenMayGoWhileTheStickIsHeld) {
    hGame::get()->padType = 4;
    input().initPadLayer();
    input().scheduleStepkey();
    const engine::Rect box = screen->getChildByTag(hMatchInput::kTagStickLayer)->getChildByTag(hMatchInput::kTagStick)->getBoundingBox();
    const Vec2 centre(box.getMidX(), box.getMidY());
    touchDown(centre + Vec2(-100, 0), 1);
    frames(5);
    screen->removeFromParent();
    screen = nullptr;
    frames(30);
    touchMove(centre + Vec2(100, 0), 1);
    touchUp(centre, 1);
    EXPECT_EQ(engine::Director::getInstance()->getEventDispatcher().listenerCount(), 0);
}

// A helper made and dropped on a screen that stays: its handlers, schedules and button
// subscriptions go with it, and the screen's controls keep working for the helper that remains.
TEST_F(LifetimeTest, AHelperMayGoBeforeItsScreen) {
    engine::Layer* other = engine::Layer::create();
    scene->addChild(other);
    other->addChild(engine::Layer::create(), hMatchInput::kTagDPadLayer, hMatchInput::kTagDPadLayer);
    other->addChild(engine::Layer::create(), hMatchInput::kTagStickLayer, hMatchInput::kTagStickLayer);
    auto helper = std::make_unique<hMatchInput>(other);
    helper->initDPadLayer();
    helper->initPadLayer();
    auto& events = engine::Director::getInstance()->getEventDispatcher();
    const int controls = events.listenerCount();  // the buttons' and the stick's own
    helper->initTouchListener();
    helper->initKeyListener();
    helper->scheduleStepkey();
    const Vec2 left(hGame::get()->padLeftX, hGame::get()->padLeftY);
    touchDown(left, 1);
    ASSERT_EQ(helper->heldArrow, hPad::kLeft);
    helper.reset();

    frames(40);  // the repeat would have ticked
    touchMove(Vec2(640, 400), 1);
    touchUp(Vec2(640, 400), 1);
    touchDown(Vec2(hGame::get()->padAX, hGame::get()->padAY), 2);
    touchUp(Vec2(hGame::get()->padAX, hGame::get()->padAY), 2);
    controls_test::key(engine::KeyCode::Z);
    frames(5);
    EXPECT_EQ(events.listenerCount(), controls) << "the helper's touch and key handlers went with it";
}

}  // namespace
