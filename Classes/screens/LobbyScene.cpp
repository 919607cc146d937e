// LobbyScene: building the screen, entering and leaving it, the panels with their blocker, the back
// key's exit question.
#include "screens/LobbyScene.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "widgets/hJoyset.h"
#include "widgets/hMsgbox.h"
#include "widgets/hTop.h"
#include "widgets/hUpgrade.h"

using namespace engine;

namespace {

// The tiles' pictures, and the play mode each opens, in tag order.
const Rect kTileRects[LobbyScene::kTiles] = {
    {796, 766, 432, 294}, {362, 604, 432, 294}, {800, 108, 432, 294}, {366, 144, 432, 294}};
// Indexed by tag minus kFirstTile, in step with kTileRects and the lobby_text_ pictures:
// reordering one means reordering all three. Tag 10 opens ComputerMatch and tag 13 SinglePlay.
constexpr int kTileModes[LobbyScene::kTiles] = {ComputerMatch, QuickMatch, RoomMatch, SinglePlay};
// Where the tiles start on the circle; the first layout wraps 800 to 0.
constexpr int kStartPos[LobbyScene::kTiles] = {400, 600, 800, 200};

}  // namespace

Scene* LobbyScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName("LobbyScene");
    scene->addChild(create());
    return scene;
}

LobbyScene* LobbyScene::create() {
    auto* layer = new LobbyScene();
    layer->autorelease();
    layer->init();
    return layer;
}

// Relies on createScene adding the lobby as the scene's first child. The empty check must come
// before front(), and the cast gives null when another screen is running.
LobbyScene* LobbyScene::running() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<LobbyScene*>(scene->getChildren().front().get());
}

// Tag 12 gives index 2 and so RoomMatch; a tag outside 10-13 gives 0.
int LobbyScene::ModeOfTile(int tag) {
    const int i = tag - kFirstTile;
    return i >= 0 && i < kTiles ? kTileModes[i] : 0;
}

// Covers a layer destroyed without a preceding onExit. The pointer is still null if the screen was
// never entered. A waiting upgrade reply holds its own copy of the flag, so it can read false
// after the layer is gone.
LobbyScene::~LobbyScene() {
    if (shown_) *shown_ = false;
}

hTop* LobbyScene::top() const { return getChildByTag<hTop>(hTop::kTagLobby); }
hUpgrade* LobbyScene::upgradePanel() const { return getChildByTag<hUpgrade>(hUpgrade::kTagLobby); }
hJoyset* LobbyScene::controlsPanel() const { return getChildByTag<hJoyset>(hJoyset::kTagLobby); }

bool LobbyScene::init() {
    initValue();
    initLayout();
    return true;
}

void LobbyScene::initValue() {
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);

    Sprite* background = Sprite::create("title_bgr.png");
    background->setPosition(centre);
    addChild(background, kBackground, kBackground);

    hTop* bar = hTop::create();
    bar->setPosition(0, win.height - bar->getContentSize().height);
    bar->Refresh();
    addChild(bar, hTop::kTagLobby, hTop::kTagLobby);
    // The bar's buttons, the arrows and both close buttons share one handler, which tells them
    // apart by tag; a new button there needs a tag of its own.
    bar->upgradeButton()->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideAction,
                                                              ControlEvent::TouchUpInside);
    bar->menu()->getChildByTag<ControlButton>(hTop::kControlsButton)
        ->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideAction, ControlEvent::TouchUpInside);

    Scale9Sprite* strip = hUtil::CreateSprite9(Rect(1458, 1008, 50, 50), Rect(20, 20, 10, 10));
    strip->setPreferredSize(Size(1060, 174));
    strip->setPosition(640, 220);
    addChild(strip, kStrip, kStrip);

    // The tiles get no position, scale or opacity here; the MoveScroll call below gives them all
    // three.
    for (int i = 0; i < kTiles; ++i) addChild(hUtil::CreateSprite(kTileRects[i]), kFirstTile + i, kFirstTile + i);
    for (int i = 0; i < kTiles; ++i) {
        // The four captions lie on the same spot over the strip. Their opacity alone decides which
        // one can be read, and it follows the place of the tile with the same index.
        Sprite* text = Sprite::create(hGame::get()->LocalString(("lobby_text_" + std::to_string(i)).c_str()));
        text->setPosition(win.width / 2, 220);
        addChild(text, kFirstCaption + i, kFirstCaption + i);
    }
    for (int i = 0; i < kTiles; ++i) carouselPos[i] = kStartPos[i];
    lastTouchX = 0;
    // Equal x and lastTouchX make a move of zero, which only lays the carousel out. It must follow
    // both loops, because MoveScroll looks up each tile and caption by tag and uses them
    // unchecked. The starts become 400, 600, 0 and 200, so the fourth tile is in front.
    MoveScroll(0);

    ControlButton* right = hUtil::CreateDefaultButton(Rect(1382, 647, 117, 114));
    right->setPosition(win.width - right->getContentSize().width / 2 - 50, 300);
    right->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideAction, ControlEvent::TouchUpInside);
    addChild(right, kRightArrow, kRightArrow);
    ControlButton* left = hUtil::CreateDefaultButton(Rect(1263, 647, 117, 114));
    left->setPosition(50 + left->getContentSize().width / 2, 300);
    left->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideAction, ControlEvent::TouchUpInside);
    addChild(left, kLeftArrow, kLeftArrow);

    hUpgrade* upgrade = hUpgrade::create();
    upgrade->setPosition(centre);
    addChild(upgrade, hUpgrade::kTagLobby, hUpgrade::kTagLobby);
    upgrade->closeButton()->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideAction,
                                                                ControlEvent::TouchUpInside);
    // The price button goes to the purchase handler instead of the shared one, since it sends a
    // request to the server.
    upgrade->buyButton()->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideUpgrade,
                                                              ControlEvent::TouchUpInside);

    hJoyset* controls = hJoyset::create();
    controls->setPosition(centre);
    addChild(controls, hJoyset::kTagLobby, hJoyset::kTagLobby);
    controls->closeButton()->addTargetWithActionForControlEvents(this, &LobbyScene::touchUpInsideAction,
                                                                 ControlEvent::TouchUpInside);

    // A small patch of the sheet stretched over the whole window. Zooming is off because a press
    // anywhere outside a panel would otherwise visibly swell the full-screen button.
    ControlButton* blocker = hUtil::CreateDefaultButton(Rect(1478, 1028, 10, 10));
    blocker->setPreferredSize(win);
    blocker->setZoomOnTouchDown(false);
    blocker->setPosition(centre);
    addChild(blocker, kBlocker, kBlocker);
    // Has to come after addChild: setBlocked finds the blocker by its tag and does not test for
    // null.
    setBlocked(false);

    // Built once and kept: the back key shows it and Cancel hides it, so the same box serves
    // again. Message boxes, by contrast, are made for each message and deleted by their OK.
    hMsgbox* exitBox = hMsgbox::createCancel(LocalizedString::Create("APPEXIT"));
    addChild(exitBox, hMsgbox::kTagExit, hMsgbox::kTagExit);
    exitBox->panel()->getChildByTag<ControlButton>(hMsgbox::kOk)->addTargetWithActionForControlEvents(
        this, [this](Ref*, ControlEvent) { AppExitOK(); }, ControlEvent::TouchUpInside);
    exitBox->panel()->getChildByTag<ControlButton>(hMsgbox::kCancel)->addTargetWithActionForControlEvents(
        this, [this](Ref*, ControlEvent) { AppExitCancel(); }, ControlEvent::TouchUpInside);
}

void LobbyScene::initLayout() {}

void LobbyScene::onEnter() {
    Layer::onEnter();
    // Each entry gets a new flag. A reply still waiting from an earlier visit keeps the old one,
    // which onExit set to false, and so stays without effect even if the lobby is shown again.
    shown_ = std::make_shared<bool>(true);
    hGame* game = hGame::get();
    game->stopBgm();
    game->playBgm("bgm_lobby.mp3");

    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    events.addEventListenerWithSceneGraphPriority(keyListener_, this);
    // On the screen's own layer, behind every child: buttons and the blocker take their touches first.
    touchListener_ = EventListenerTouchAllAtOnce::create();
    touchListener_->onTouchesBegan = [this](const std::vector<Touch*>& t) { onTouchesBegan(t); };
    touchListener_->onTouchesMoved = [this](const std::vector<Touch*>& t) { onTouchesMoved(t); };
    touchListener_->onTouchesEnded = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
    // A cancelled touch takes the same path as a release, so an interrupted drag still gets its
    // ScrollAlign and comes to rest.
    touchListener_->onTouchesCancelled = [this](const std::vector<Touch*>& t) { onTouchesEnded(t); };
    events.addEventListenerWithSceneGraphPriority(touchListener_, this);

    // 1200 units are one and a half turns, taken in 60 steps of 20. The second tile goes from 600
    // to 1800, which wraps to 200, so QuickMatch ends up in front.
    pendingScroll = kOpeningSpin;
    // Touches and arrows are ignored until ScrollAlign, which follows the spin, sets this to true.
    carouselIdle = false;
    schedule(&LobbyScene::ScrollBtn, kScrollInterval);
    hGame::showAd();
}

void LobbyScene::onExit() {
    if (shown_) *shown_ = false;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    // The listeners' callbacks hold a bare pointer to this layer, so they have to be gone before
    // it can be destroyed.
    events.removeEventListener(keyListener_);
    events.removeEventListener(touchListener_);
    hGame::hideAd();
    Layer::onExit();
}

void LobbyScene::setBlocked(bool blocked) {
    auto* blocker = getChildByTag<ControlButton>(kBlocker);
    blocker->setVisible(blocked);
    blocker->setEnabled(blocked);
}

void LobbyScene::touchUpInsideAction(Ref* sender, ControlEvent) {
    switch (static_cast<Node*>(sender)->getTag()) {
    case kLeftArrow:
    case kRightArrow: {
        // The opening spin must end with its tile in front: the arrows wait for it.
        if (!carouselIdle) return;
        const bool left = static_cast<Node*>(sender)->getTag() == kLeftArrow;
        // The limit applies only in the direction of the press, so a press the other way can still
        // shorten the queue. With 400 queued, another left press is taken and makes 600; the next
        // is refused until the queue has run down to 400.
        if (left ? pendingScroll > kMostQueued : pendingScroll < -kMostQueued) return;
        // One press queues one place on the circle. The left arrow raises the positions, which
        // carries the front tile to the right and brings in the one from the left.
        pendingScroll += left ? kStep : -kStep;
        ForgetPresses();
        schedule(&LobbyScene::ScrollBtn, kScrollInterval);
        hGame::get()->playSound("sfx_drop.mp3");
        break;
    }
    case hTop::kUpgradeButton:
        setBlocked(true);
        // The panel opens on the cloud item each time, whatever was selected before; the purchase
        // handler reads selectedItem, so it must agree with what Refresh shows.
        upgradePanel()->selectedItem = hUpgrade::Cloud;
        upgradePanel()->Refresh(hUpgrade::Cloud);
        upgradePanel()->Show();
        break;
    case hTop::kControlsButton:
        setBlocked(true);
        controlsPanel()->Refresh();
        controlsPanel()->Show();
        break;
    case hUpgrade::kClose:
        // Pressed while the panel still pops open, the panel stays: so does its blocker.
        if (upgradePanel()->Hide()) setBlocked(false);
        break;
    case hJoyset::kClose:
        if (controlsPanel()->Hide()) setBlocked(false);
        break;
    default:
        break;
    }
}

void LobbyScene::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    auto* exitBox = getChildByTag<hMsgbox>(hMsgbox::kTagExit);
    // A second Back press while the question is open changes nothing.
    if (exitBox && !exitBox->boxShown) exitBox->Show();
}

void LobbyScene::AppExitOK() {
    hGame::get()->playSound("sfx_drop.mp3");
    Director::getInstance()->end();
}

void LobbyScene::AppExitCancel() {
    hGame::get()->playSound("sfx_drop.mp3");
    if (auto* exitBox = getChildByTag<hMsgbox>(hMsgbox::kTagExit); exitBox && exitBox->boxShown) exitBox->Hide();
}

// The box is found from the pressed button instead of by tag, so the one deleted is the one whose
// OK was pressed.
void LobbyScene::DeleteOK(Ref* sender) {
    hGame::get()->playSound("sfx_drop.mp3");
    if (hMsgbox* box = hMsgbox::OfButton(sender)) box->Delete();
}
