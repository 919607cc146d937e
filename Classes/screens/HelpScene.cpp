// HelpScene: the build, the sky, entering and leaving, advancing by touch, the skip button and the
// coin gift of the credits.
#include "screens/HelpScene.h"

#include <algorithm>
#include <cstdlib>

#include "board/hBoardHelp.h"
#include "board/hMover.h"
#include "engine/ActionFade.h"
#include "engine/ActionMove.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/LayerColor.h"
#include "engine/RandomSeed.h"
#include "engine/Sprite.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"
#include "online/hWebResults.h"
#include "screens/TitleScene.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/CloudSky.h"
#include "widgets/hMsgbox.h"

using namespace engine;

namespace {

// The system's own generator, apart from the game's 48-bit one: the tutorial's sky does not move
// the draws of the game.
long systemDraw() { return random(); }
// Holds the rules only; the clouds themselves are children of the kCloudLayer node. It draws
// through systemDraw, so the srandom call in init decides the sky.
const CloudSky kTutorialSky{HelpScene::kClouds, 300, 400, systemDraw};

// The phone picture and its black cover share this centre, so the cover lies over the picture.
const Vec2 kPhoneAt(841.5f, 544);
// The lower left corner of the credits window, whose anchor is (0, 0). Its y equals kAdvanceTop,
// so a touch inside the window, on the gift button for instance, does not advance the tutorial.
const Vec2 kCreditsAt(545, 373);
const Vec2 kBoardAt(655, 400);
const Vec2 kPairAt(650, 500);
// Touches with higher identifiers are not looked at.
constexpr int kLastTouchId = 4;
constexpr float kLeaveFade = 1.0f;

}  // namespace

Scene* HelpScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName("HelpScene");
    scene->addChild(HelpScene::create());
    return scene;
}

// The layer is handed to autorelease before init runs, so a caller that wants to keep it must add
// it to a parent or retain it, as createScene does.
HelpScene* HelpScene::create() {
    auto* layer = new HelpScene();
    layer->autorelease();
    layer->init();
    return layer;
}

// Covers a layer destroyed without onExit. The flag is null if the layer was never entered.
HelpScene::~HelpScene() {
    if (shown_) *shown_ = false;
}

// Builds every node the steps need once, hidden where a step must reveal it; the steps then only
// move, retexture and show these nodes by tag. Negative tags lie behind the front picture, and the
// cover at 35 lies over the hints, the pair and the hand but under the text at 40 and the next
// indicator at 50.
bool HelpScene::init() {
    const Size win = Director::getInstance()->getWinSize();
    hGame* game = hGame::get();
    // Headless runs fix the seed, so the tutorial's sky repeats from picture to picture.
    srandom(unsigned(drawSeed()));

    Sprite* front = Sprite::create("help_bgr.png");
    front->setPosition(win.width / 2, win.height / 2);
    addChild(front, kBackground, kBackground);
    addChild(Layer::create(), kCloudLayer, kCloudLayer);
    Sprite* sky = Sprite::create("help_bgr_sub.png");
    sky->setPosition(win.width / 2, win.height - sky->getContentSize().height / 2);
    addChild(sky, kSky, kSky);

    Sprite* phone = Sprite::create(game->LocalString("phone_bgr_0"));
    phone->setPosition(kPhoneAt);
    addChild(phone, kPhone, kPhone);
    Sprite* cover = Sprite::create("phone_bgr_1.png");
    // The cover starts opaque black, so the PhoneOn call at the end of init opens the tutorial by
    // fading the phone in from the dark.
    cover->setColor(Color3B{0, 0, 0});
    cover->setPosition(kPhoneAt);
    addChild(cover, kCover, kCover);

    hBoardHelp* helpBoard = hBoardHelp::create();
    helpBoard->setScale(0.95f);
    helpBoard->setPosition(kBoardAt);
    helpBoard->setVisible(false);
    addChild(helpBoard, kBoard, kBoard);

    // The stencil is centred in a window of the cover's size, so the credits are drawn only inside
    // the shape of the phone's screen.
    const Size window = cover->getContentSize();
    Sprite* stencil = Sprite::create("phone_bgr_0.png");
    stencil->setPosition(window.width / 2, window.height / 2);
    ClippingNode* credits = ClippingNode::create(stencil);
    credits->setContentSize(window);
    credits->setAnchorPoint(Vec2(0, 0));
    credits->setAlphaThreshold(0);
    credits->setPosition(kCreditsAt);
    credits->setVisible(false);
    addChild(credits, kCredits, kCredits);
    Sprite* upper = Sprite::create("credits.png", Rect(0, 0, 512, 1024));
    upper->setAnchorPoint(Vec2(0.5f, 1));
    // The roll is one column cut in two. The upper half hangs from y 0, just below the window, and
    // the lower half from -1024, where the upper one, 1024 high, ends.
    upper->setPosition(296, 0);
    credits->addChild(upper, kCreditsUpper, kCreditsUpper);
    Sprite* lower = Sprite::create("credits.png", Rect(512, 0, 512, 1024));
    lower->setAnchorPoint(Vec2(0.5f, 1));
    lower->setPosition(296, -1024);
    credits->addChild(lower, kCreditsLower, kCreditsLower);
    ControlButton* gift = hUtil::CreateMainButton(Rect(673, 1361, 299, 66), "btn_text_getcoin");
    // The lower half ends at -1024 - 1024 = -2048, so the button follows 32 units beneath it.
    gift->setPosition(296, -2080);
    gift->addTargetWithActionForControlEvents(this, &HelpScene::touchUpInsideAction, ControlEvent::TouchUpInside);
    credits->addChild(gift, kGift, kGift);
    // Lies at z-order -1 behind the roll and has no tag that step() moves, so it stays in place
    // while the credits pass over it.
    credits->addChild(LayerColor::create(Color4B{0, 0, 0, 200}, win.width, win.height), -1);

    Sprite* text = Sprite::create(game->LocalString("help_text_0"));
    // Anchored at its top left corner, so text images of different heights all begin at the same
    // place.
    text->setAnchorPoint(Vec2(0, 1));
    text->setPosition(405, 220);
    addChild(text, kText, kText);

    Sprite* next = hUtil::CreateSprite(Rect(737, 108, 43, 27));
    next->setPosition(1160, 60);
    // The two moves cancel out, 10 down and 10 up, so the endless loop does not drift. The
    // indicator is left visible, which lets the introduction be advanced at once.
    next->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(0.2f, Vec2(0, -10)), MoveBy::create(0.2f, Vec2(0, 10)))));
    addChild(next, kNext, kNext);

    Sprite* hintA = hUtil::CreateSprite(Rect(517, 108, 110, 32));
    hintA->setPosition(680, 480);
    hintA->setVisible(false);
    addChild(hintA, kHintA, kHintA);
    Sprite* hintB = hUtil::CreateSprite(Rect(366, 108, 149, 32));
    hintB->setPosition(950, 600);
    hintB->setVisible(false);
    addChild(hintB, kHintB, kHintB);

    hMover* demo = hMover::create();
    demo->setScale(0.95f);
    demo->setPosition(kPairAt);
    // Position and target are set together, because MiniMove compares the next place with
    // `target`.
    demo->target = kPairAt;
    demo->setVisible(false);
    addChild(demo, kPair, kPair);

    // The hand is a layer so that picture, ring and glow move as one. Its action slot also carries
    // the loop of every step, even while it is hidden.
    Layer* hand = Layer::create();
    hand->setContentSize(Size(159, 133));
    hand->setPosition(945, 450);
    hand->setVisible(false);
    Sprite* picture = hUtil::CreateSprite(Rect(580, 1556, 158, 133));
    picture->setPosition(79.5f, 66.5f);
    hand->addChild(picture, kHandPicture, kHandPicture);
    Sprite* ring = hUtil::CreateSprite(Rect(724, 999, 69, 68));
    ring->setOpacity(190);
    ring->setPosition(9.5f, 96.5f);
    hand->addChild(ring, kHandRing, kHandRing);
    Sprite* glow = hUtil::CreateSprite(Rect(580, 1464, 90, 90));
    glow->setOpacity(190);
    glow->setPosition(9.5f, 96.5f);
    hand->addChild(glow, kHandGlow, kHandGlow);
    addChild(hand, kHand, kHand);

    // Only a player who has finished the tutorial before gets the skip button; this is why Skip
    // does not store the "HELP" mark itself.
    if (game->helpDone == 1) {
        ControlButton* skip = hUtil::CreateDefaultButton(Rect(891, 1429, 163, 140));
        skip->setPosition(130, 730);
        skip->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.2f, Vec2(5, 0)), MoveBy::create(0.4f, Vec2(-5, 0)))));
        skip->addTargetWithActionForControlEvents(this, &HelpScene::touchUpInsideAction, ControlEvent::TouchUpInside);
        addChild(skip, kSkip, kSkip);
    }

    // The clouds must exist before CloudsUpdate is scheduled; the interval 0 runs it on every
    // frame.
    initClouds();
    schedule(&HelpScene::CloudsUpdate, 0);
    stepNumber = 0;
    PhoneOn();
    return true;
}

hBoardHelp* HelpScene::board() const { return getChildByTag<hBoardHelp>(kBoard); }

hMover* HelpScene::pair() const { return getChildByTag<hMover>(kPair); }

// Uses cloudIndex as both tag and z-order, so resetCloud can find the same cloud again. The caller
// sets cloudIndex first.
void HelpScene::initCloud() { getChildByTag(kCloudLayer)->addChild(kTutorialSky.NewCloud(), cloudIndex, cloudIndex); }

void HelpScene::initClouds() {
    for (cloudIndex = 1; cloudIndex <= kClouds; ++cloudIndex) initCloud();
}

void HelpScene::resetCloud() {
    if (Node* cloud = getChildByTag(kCloudLayer)->getChildByTag(cloudIndex)) kTutorialSky.Reset(cloud);
}

// Drift names a cloud by its number; the callback passes it on through cloudIndex, the only input
// resetCloud has.
void HelpScene::CloudsUpdate(float) {
    kTutorialSky.Drift(getChildByTag(kCloudLayer), [this](int i) {
        cloudIndex = i;
        resetCloud();
    });
}

void HelpScene::onEnter() {
    Layer::onEnter();
    // Each entry gets a fresh flag. A gift request sent during an earlier stay keeps its own copy,
    // which onExit has set to false, so its reply stays ignored after a new entry.
    shown_ = std::make_shared<bool>(true);
    hGame::get()->stopBgm();
    hGame::get()->playBgm("bgm_game.mp3");
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    // The keys do nothing here, the back key included.
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyPressed = [](KeyCode) {};
    keyListener_->onKeyReleased = [](KeyCode) {};
    events.addEventListenerWithSceneGraphPriority(keyListener_, this);
    touchListener_ = EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesEnded = [this](const std::vector<Touch*>& touches) { onTouchesEnded(touches); };
    // A cancelled touch counts as an ended one, so it can advance the tutorial too.
    touchListener_->onTouchesCancelled = touchListener_->onTouchesEnded;
    events.addEventListenerWithSceneGraphPriority(touchListener_, this);
    hGame::hideAd();
}

void HelpScene::onExit() {
    if (shown_) *shown_ = false;
    // A piece stopped in its landing would keep the shared landing-sound gate shut for the next screen.
    hGame::get()->dropSoundBusy = 0;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    events.removeEventListener(keyListener_);
    events.removeEventListener(touchListener_);
    Layer::onExit();
}

// Advances one step per batch at most. With two fingers lifted together, the first hides the next
// indicator and the second finds it hidden. A touch above kAdvanceTop ends the whole batch, while
// one with a high identifier is only passed over.
void HelpScene::onTouchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* touch : touches) {
        if (leaving_) return;
        if (touch->getID() > kLastTouchId) continue;
        if (touch->getLocation().y > kAdvanceTop) return;
        Node* next = getChildByTag(kNext);
        if (!next->isVisible()) continue;
        next->setVisible(false);
        hGame::get()->playSound("sfx_click.mp3");
        ++stepNumber;
        // The board is emptied before any step from the fifth position on. Step5 and Step6 rely on
        // this, since they load their layouts without a reset of their own.
        if (stepNumber > 4) board()->Reset();
        // Past the last step the tutorial counts as done, both in memory and in storage, before
        // the lobby is opened.
        if (stepNumber > kLastStep) {
            hGame* game = hGame::get();
            game->helpDone = 1;
            hGame::StoreInt("HELP", 1);
            Leave();
            return;
        }
        StepNext();
        PhoneOn();
    }
}

// Advances without asking for the next indicator, so a demonstration can be cut short at any
// moment. The loop that was running is stopped by the step that follows.
void HelpScene::Skip() {
    if (leaving_) return;
    hGame::get()->playSound("sfx_click.mp3");
    ++stepNumber;
    if (stepNumber > 5) board()->Reset();
    if (stepNumber <= kLastStep) {
        StepNext();
        PhoneOn();
    } else {
        Leave();
    }
}

// leaving_ is set first; onTouchesEnded and Skip both test it, so further input cannot replace the
// scene a second time.
void HelpScene::Leave() {
    leaving_ = true;
    Director::getInstance()->replaceScene(TitleScene::createLobbyScene(), kLeaveFade, Color3B::BLACK);
}

// Zero or less keeps the introduction, and a number past the end is cut to the last step: 15
// becomes 10. The indicator is hidden because the step's loop shows it again through StepDone.
void HelpScene::StartAt(int n) {
    if (n <= 0) return;
    getChildByTag(kNext)->setVisible(false);
    stepNumber = std::min(n, kLastStep);
    if (stepNumber > 4) board()->Reset();
    StepNext();
    PhoneOn();
}

void HelpScene::touchUpInsideAction(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    if (button->getTag() == kSkip) Skip();
    else if (button->getTag() == kGift) AskGift();
}

// The loading box doubles as the lock: while a child with its tag exists, a further press sends
// nothing.
void HelpScene::AskGift() {
    // Still below the window, the button is drawn nowhere but would take a press; one request at a time.
    Node* credits = getChildByTag(kCredits);
    if (!credits->isVisible() || credits->getChildByTag(kGift)->getPositionY() < 0 || getChildByTag(hMsgbox::kTagLoading))
        return;
    hGame* game = hGame::get();
    game->playSound("sfx_drop.mp3");
    hMsgbox* loading = hMsgbox::createLoading(LocalizedString::Create("PLEASEWAIT"));
    addChild(loading, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
    loading->Show();
    // The callback holds its own reference to the flag, so it can test it even after the layer is
    // destroyed; `this` is used only once the flag is found true.
    hWeb::send(hWeb::load().UserEgg(game->userKey), [this, shown = shown_](HttpClient* client, const HttpResponse& response) {
        if (shown && *shown) onHttpRequestCompleted(client, &response);
    });
}

void HelpScene::onHttpRequestCompleted(HttpClient*, const HttpResponse* response) {
    const hWebReply reply = hWebReply::Read(response);
    if (reply.status == hWebReply::Status::None) return;
    if (reply.status == hWebReply::Status::Read && reply.code == hWebReply::kDone) {
        hGame* game = hGame::get();
        // The reply's number replaces the coin count and is not added to it.
        game->coins = hWebGift::From(reply).coins;
        game->playSound("sfx_upgrade.mp3");
        if (auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading)) loading->Complete(LocalizedString::Create("COINGET"));
        return;
    }
    // The loading box must go before the message appears; it would otherwise keep AskGift locked
    // and stop the player from trying again.
    RemoveLoading();
    // Any code but "given" and "already given" leaves the player where a failure does.
    const bool once = reply.status == hWebReply::Status::Read && reply.code == hWebReply::kRejected;
    ShowMessage(once ? "COINONCE" : "DISCONNECT");
}

void HelpScene::RemoveLoading() {
    if (Node* loading = getChildByTag(hMsgbox::kTagLoading)) loading->removeFromParent();
}

// An earlier message is removed first, so at most one box carries this tag.
void HelpScene::ShowMessage(const char* key) {
    removeChildByTag(hMsgbox::kTagMessage);
    hMsgbox* box = hMsgbox::createOK(LocalizedString::Create(key));
    addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
    box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)
        ->addTargetWithActionForControlEvents(this, &HelpScene::DeleteOK, ControlEvent::TouchUpInside);
    box->Show();
}

// Climbs from the button to its panel and from there to the box. Each stage may yield null, in
// which case no box is removed but the sound still plays.
void HelpScene::DeleteOK(Ref* sender, ControlEvent) {
    auto* button = dynamic_cast<Node*>(sender);
    Node* panel = button ? button->getParent() : nullptr;
    auto* box = panel ? dynamic_cast<hMsgbox*>(panel->getParent()) : nullptr;
    if (box) box->removeFromParent();
    hGame::get()->playSound("sfx_drop.mp3");
}
