// TitleScene: building the screen, its listeners, the exit question, the account check, registration
// and the way on.
#include "screens/TitleScene.h"

#include "screens/HelpScene.h"

#include "shell/LocalizedString.h"
#include "engine/ActionEase.h"
#include "engine/ActionFade.h"
#include "engine/ActionMove.h"
#include "engine/ActionScale.h"
#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "online/hAccount.h"
#include "screens/LobbyScene.h"
#include "shell/hGame.h"
#include "widgets/hMsgbox.h"
#include "shell/hUtil.h"
#include "online/hWeb.h"
#include "online/hWebReply.h"

using namespace engine;

namespace {

// Calls `handler` with the pressed button when OK of `box` is released on it.
void onOk(hMsgbox* box, Ref* target, std::function<void(Ref*)> handler) {
    // OK is a child of the box's panel and is used without a test, so `box` must be of a kind that
    // has this button.
    auto* ok = box->panel()->getChildByTag<ControlButton>(hMsgbox::kOk);
    ok->addTargetWithActionForControlEvents(
        target, [handler = std::move(handler)](Ref* sender, ControlEvent) { handler(sender); },
        ControlEvent::TouchUpInside);
}

}  // namespace

Scene* TitleScene::createScene() {
    Scene* scene = Scene::create();
    scene->addChild(TitleScene::create());
    return scene;
}

Scene* TitleScene::createLobbyScene() { return LobbyScene::createScene(); }

TitleScene* TitleScene::create() {
    auto* layer = new TitleScene();
    layer->autorelease();
    layer->init();
    return layer;
}

TitleScene::~TitleScene() {
    // Lowered here as well as in onExit. A request still under way holds its own share of the flag
    // and so finds out that the scene is gone. The pointer is null if the scene was never entered.
    if (shown_) *shown_ = false;
}

// Builds the children only. Listeners, music and timers wait for onEnter, and the account check
// starts from there.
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
    // Down 50 and back up 50, each in 0.8 s, so the title ends each round where it began and does
    // not drift as the loop repeats.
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
    // Visibility is the switch that lets the player go on: the reply handlers show this image once
    // an account is ready, and onTouchEnded ignores touches until then.
    touch->setVisible(false);
    // One round takes 0.8 + 0.2 + 0.8 + 0.2 = 2 s. Fading changes the opacity and not the
    // visibility, so a touch counts even while the image is faded out.
    touch->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.8f, 0), DelayTime::create(0.2f),
                                                            FadeTo::create(0.8f, 255), DelayTime::create(0.2f))));
    addChild(touch, kTouchImage, kTouchImage);

    // Made once and used again: Back shows it and Cancel hides it, unlike the message boxes, which
    // are made anew each time.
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
    // Each entry gets a new flag. Replies to requests from an earlier stay still hold the old one,
    // which onExit set to false, and remain ignored.
    shown_ = std::make_shared<bool>(true);
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key) { onKeyReleased(key); };
    events.addEventListenerWithSceneGraphPriority(keyListener_, this);
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    // Every touch is claimed, since the end of a touch is reported only to a listener that
    // accepted its beginning.
    touchListener_->onTouchBegan = [](Touch*) { return true; };
    touchListener_->onTouchEnded = [this](Touch*) { onTouchEnded(); };
    // Registered by priority and not with this node, so onExit has to remove it; its handler
    // captures `this`.
    events.addEventListenerWithFixedPriority(touchListener_, 100);

    hGame::get()->stopBgm();
    hGame::get()->playBgm("bgm_title.mp3");

    // Called directly for the first round, as the timer below fires only after a full
    // kParadeSeconds. That timer keeps repeating, while ConnectServer takes itself off after one
    // call.
    initMiniAction();
    schedule(&TitleScene::ConnectServer, kConnectDelay);
    schedule(&TitleScene::StartAction, kParadeSeconds);
}

void TitleScene::onExit() {
    // From here on a late reply does nothing. The listeners go as well, before the base class
    // leaves the scene.
    if (shown_) *shown_ = false;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    events.removeEventListener(keyListener_);
    events.removeEventListener(touchListener_);
    Layer::onExit();
}

void TitleScene::StartAction(float) { initMiniAction(); }

void TitleScene::ConnectServer(float) {
    // schedule repeats, so without this the account request or the registration would start again
    // after each delay.
    unschedule(&TitleScene::ConnectServer);
    hGame* game = hGame::get();
    // A stored key means a known account, whose profile is asked for; without one the player has
    // to register.
    if (!game->userKey.empty()) {
        Send(hWeb::load().UserInfo(game->userIndex, game->userKey), &TitleScene::onUserInfo);
        return;
    }
    StartRegistration();
}

void TitleScene::HideStatus() {
    if (Node* bar = getChildByTag(kStatusBar)) bar->setVisible(false);
    if (Node* text = getChildByTag(kStatusText)) text->setVisible(false);
}

// Reached when no key is stored and again after the service has refused a stored account. The
// loading box is added now but not shown; RegOk shows it while the request runs.
void TitleScene::StartRegistration() {
    HideStatus();
    hMsgbox* nick = hMsgbox::createNickInput(LocalizedString::Create("REGNICK"));
    addChild(nick, hMsgbox::kTagNickname, hMsgbox::kTagNickname);
    nick->Show();
    onOk(nick, this, [this](Ref*) { RegOk(); });
    hMsgbox* loading = hMsgbox::createLoading(LocalizedString::Create("PLEASEWAIT"));
    addChild(loading, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
}

bool TitleScene::NicknameLongEnough(const std::string& name) {
    // The length is in bytes, with 2 needed for a name that CheckEng accepts and 4 for others. In
    // UTF-8 a Hangul syllable takes 3 bytes, so one is too short and two, at 6, pass.
    return name.size() >= (hUtil::CheckEng(name.c_str()) ? 2u : 4u);
}

void TitleScene::RegOk() {
    auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname);
    auto* shown = nick ? nick->panel()->getChildByTag<Label>(hMsgbox::kNickText) : nullptr;
    if (!shown) return;
    const std::string name = shown->getString();
    // A name that is too short leaves the input box open for another try, and nothing is sent.
    if (!NicknameLongEnough(name)) return;
    // Hidden and not deleted, so that RegAlreadyOk can bring the same box back if the name is
    // turned down.
    nick->Hide();
    if (auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading)) loading->Show();
    HideStatus();
    hGame::get()->playSound("sfx_drop.mp3");
    Send(hWeb::load().NewUser(name), &TitleScene::onHttpRequestCompleted);
}

void TitleScene::RegAlreadyOk(Ref* sender) {
    hGame::get()->playSound("sfx_drop.mp3");
    // The message is found through its pressed button and deleted, then the hidden input box
    // returns for another name.
    if (hMsgbox* box = hMsgbox::OfButton(sender)) box->Delete();
    if (auto* nick = getChildByTag<hMsgbox>(hMsgbox::kTagNickname)) nick->Show();
}

void TitleScene::RegErrorOk(Ref* sender) {
    hGame::get()->playSound("sfx_drop.mp3");
    if (hMsgbox* box = hMsgbox::OfButton(sender)) box->Delete();
    // This follows a refused stored account, where registration has not yet run in this scene, so
    // its boxes have to be built.
    StartRegistration();
}

void TitleScene::AppReloadOK() {
    hGame::get()->playSound("sfx_drop.mp3");
    // A new title scene enters from the start, which repeats the account check after a lost
    // connection.
    Director::getInstance()->replaceScene(createScene(), 1.5f, Color3B::BLACK);
}

// The handler is given the pressed button, through which RegAlreadyOk and RegErrorOk find the box
// to delete. AppReloadOK needs no button, as it replaces the whole scene.
void TitleScene::ShowMessage(const char* key, std::function<void(Ref*)> handler) {
    hMsgbox* box = hMsgbox::createOK(LocalizedString::Create(key));
    addChild(box, hMsgbox::kTagMessage, hMsgbox::kTagMessage);
    onOk(box, this, std::move(handler));
    box->Show();
}

void TitleScene::ShowDisconnect() {
    ShowMessage("DISCONNECT", [this](Ref*) { AppReloadOK(); });
}

void TitleScene::Send(const hWebRequest& request,
                      void (TitleScene::*handler)(HttpClient*, const HttpResponse*)) {
    // Both account requests pass through here. The flag is copied into the lambda and tested
    // first, because `this` may already be gone when the reply comes; only then is the handler
    // called.
    hWeb::send(request, [this, shown = shown_, handler](HttpClient* client, const HttpResponse& response) {
        if (shown && *shown) (this->*handler)(client, &response);
    });
}

void TitleScene::onUserInfo(HttpClient*, const HttpResponse* response) {
    if (!response) return;
    HideStatus();
    const hWebReply reply = hWebReply::Read(response);
    // Tested before the code is looked at: a failed request ends in the DISCONNECT message, whose
    // OK reloads the title.
    if (reply.status == hWebReply::Status::Failed) {
        ShowDisconnect();
        return;
    }
    if (reply.code == hWebReply::kDone) {
        // The account was already known by its stored key, so its identity is not stored again
        // here, as it is after a registration.
        hAccount::WriteProfile(hWebProfile::From(reply), false);
        getChildByTag(kTouchImage)->setVisible(true);
    } else if (reply.code == hWebReply::kRefused) {
        // The stored account is dropped before the message is shown, and OK on that message then
        // leads to registration.
        hAccount::ForgetStoredAccount();
        ShowMessage("FAILAUTH", [this](Ref* sender) { RegErrorOk(sender); });
    }
}

void TitleScene::onHttpRequestCompleted(HttpClient*, const HttpResponse* response) {
    if (!response) return;
    const hWebReply reply = hWebReply::Read(response);
    auto* loading = getChildByTag<hMsgbox>(hMsgbox::kTagLoading);
    if (reply.status == hWebReply::Status::Failed) {
        if (loading) loading->Hide();
        ShowDisconnect();
        return;
    }
    if (reply.code == hWebReply::kDone) {
        hAccount::WriteProfile(hWebProfile::From(reply), true);
        // Takes no arguments, so the new account must have been written by WriteProfile before it
        // can be stored.
        hAccount::StoreIdentity();
        if (loading) loading->Complete(LocalizedString::Create("NICKSUCCESS"));
        getChildByTag(kTouchImage)->setVisible(true);
    } else if (reply.code == hWebReply::kRefused || reply.code == hWebReply::kRejected) {
        // A taken name and a name with characters that are not accepted differ only in the
        // message; OK leads back to the input box in both cases.
        if (loading) loading->Hide();
        ShowMessage(reply.code == hWebReply::kRefused ? "ALREADYNICK" : "NOCHAR",
                    [this](Ref* sender) { RegAlreadyOk(sender); });
    }
}

void TitleScene::onTouchEnded() {
    Node* touch = getChildByTag(kTouchImage);
    if (!touch || !touch->isVisible()) return;
    hGame::get()->playSound("sfx_select.mp3");
    // The help comes first for a player who has not finished it, and the lobby otherwise.
    Scene* next = hGame::get()->helpDone ? createLobbyScene() : HelpScene::createScene();
    Director::getInstance()->replaceScene(next, 1.5f, Color3B::BLACK);
}

void TitleScene::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back) return;
    auto* exitBox = getChildByTag<hMsgbox>(hMsgbox::kTagExit);
    // The test keeps a second press of Back from showing the box again while it is open.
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
