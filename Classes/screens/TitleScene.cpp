// TitleScene: building the screen, its listeners, the exit question and the way on.
#include "TitleScene.h"

#include "LocalizedString.h"
#include "engine/ActionEase.h"
#include "engine/ActionFade.h"
#include "engine/ActionMove.h"
#include "engine/ActionScale.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "hGame.h"
#include "hMsgbox.h"
#include "hUtil.h"

using namespace engine;

namespace {

// The screens the touch leads to; until they are built, an empty scene stands in for each.
Scene* lobbyScene() { return Scene::create(); }
Scene* tutorialScene() { return Scene::create(); }

}  // namespace

Scene* TitleScene::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(TitleScene::create());
    return scene;
}

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    layer->autorelease();
    layer->init();
    return layer;
}

bool TitleScene::init() {
    const Size win = Director::getInstance()->getWinSize();
    hGame* game = hGame::get();

    Sprite* background = Sprite::create("title_bgr.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, kBackground, kBackground);

    Sprite* title = Sprite::create(game->LocalString("title_text"));
    title->setScale(1.5f);
    title->setPosition(win.width / 2, win.height / 2 + win.height / 5);
    addChild(title, kTitle, kTitle);
    auto* bob = EaseOut::create(MoveBy::create(0.8f, Vec2(0, -50)), 0.4f);
    // The reverse of an eased move runs the inverted move with the inverse rate.
    auto* back = EaseOut::create(MoveBy::create(0.8f, Vec2(0, 50)), 1 / 0.4f);
    title->runAction(RepeatForever::create(Sequence::create(bob, back)));

    Scale9Sprite* bar = hUtil::CreateSprite9(Rect(1458, 1008, 50, 50), Rect(20, 20, 10, 10));
    bar->setPreferredSize(Size(800, 70));
    bar->setPosition(win.width / 2, 45);
    addChild(bar, kStatusBar, kStatusBar);

    Label* status = Label::createWithTTF(LocalizedString::Create("SERVERGETINFO"), hUtil::kKoreanFont, 35);
    status->setPosition(win.width / 2, 45);
    addChild(status, kStatusText, kStatusText);

    Sprite* touch = Sprite::create(game->LocalString("title_touch"));
    touch->setScale(1.2f);
    touch->setPosition(win.width / 2, win.height / 2 - 200);
    touch->setVisible(false);
    touch->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.8f, 0), DelayTime::create(0.2f),
                                                            FadeTo::create(0.8f, 255), DelayTime::create(0.2f))));
    addChild(touch, kTouchImage, kTouchImage);

    hMsgbox* exitBox = hMsgbox::createCancel(LocalizedString::Create("APPEXIT"));
    addChild(exitBox, hMsgbox::kTagExit, hMsgbox::kTagExit);
    auto* ok = exitBox->panel()->getChildByTag<ControlButton>(hMsgbox::kOk);
    ok->addTargetWithActionForControlEvents(this, [this](Ref*, ControlEvent) { AppExitOK(); },
                                            ControlEvent::TouchUpInside);
    auto* cancel = exitBox->panel()->getChildByTag<ControlButton>(hMsgbox::kCancel);
    cancel->addTargetWithActionForControlEvents(this, [this](Ref*, ControlEvent) { AppExitCancel(); },
                                                ControlEvent::TouchUpInside);
    return true;
}

void TitleScene::onEnter() {
    Layer::onEnter();
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    events.addEventListenerWithSceneGraphPriority(keyListener_, this);
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [](Touch*) { return true; };
    touchListener_->onTouchEnded = [this](Touch*) { onTouchEnded(); };
    events.addEventListenerWithFixedPriority(touchListener_, 100);

    hGame::get()->stopBgm();
    hGame::get()->playBgm("bgm_title.mp3");
}

void TitleScene::onExit() {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    events.removeEventListener(keyListener_);
    events.removeEventListener(touchListener_);
    Layer::onExit();
}

void TitleScene::onTouchEnded() {
    Node* touch = getChildByTag(kTouchImage);
    if (!touch || !touch->isVisible()) return;
    hGame::get()->playSound("sfx_select.mp3");
    Scene* next = hGame::get()->helpDone ? lobbyScene() : tutorialScene();
    Director::getInstance()->replaceScene(next, 1.5f, Color3B::BLACK);
}

void TitleScene::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    auto* exitBox = getChildByTag<hMsgbox>(hMsgbox::kTagExit);
    if (exitBox && !exitBox->boxShown) exitBox->Show();
}

void TitleScene::AppExitOK() {
    hGame::get()->playSound("sfx_drop.mp3");
    Director::getInstance()->end();
}

void TitleScene::AppExitCancel() {
    hGame::get()->playSound("sfx_drop.mp3");
    if (auto* exitBox = getChildByTag<hMsgbox>(hMsgbox::kTagExit); exitBox && exitBox->boxShown) exitBox->Hide();
}
