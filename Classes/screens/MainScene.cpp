// MainScene: building the screen for each play mode, its socket listeners, the item buttons and the
// three views.
#include "screens/MainScene.h"

#include "board/hBoard.h"
#include "board/hBoardSetup.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteBatchNode.h"
#include "online/hSocket.h"
#include "shell/LocalizedString.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"
#include "screens/hMatchInput.h"
#include "widgets/hBgr.h"
#include "widgets/hInfo.h"
#include "widgets/hMsgbox.h"
#include "widgets/hName.h"
#include "widgets/hResult.h"
#include "widgets/hTop.h"

using namespace engine;

namespace {

// Builds the match screen to suit hGame's gameMode and switches between its views. Single play
// goes straight to the boards, a computer match first shows the stage cards, and the other modes
// first show a room. For modes counted as online, init also registers the socket observers and
// schedules ConnectSocket, which connects and then starts MainLoop. Children are found again by
// tag, so the layers must exist before the init steps that fill them. JoinShow and GameShow flip
// the visibility of the room and match groups; onExit undoes the socket registration.
constexpr float kConnectDelay = 2;
constexpr int kEffectsCapacity = 29;

// Each item's button picture and height; it has one button at each screen edge.
struct ItemButton {
    int item;
    Rect rect;
    float y;
};
// Each entry becomes two buttons at the same height, one at the left edge and one at the right.
const ItemButton kItemButtons[] = {
    {hBoard::CloudItem, Rect(506, 1691, 130, 130), 700},
    {hBoard::BubbleItem, Rect(1056, 1522, 130, 130), 580},
    {hBoard::MagnetItem, Rect(0, 1877, 130, 130), 460},
};

}  // namespace

Scene* MainScene::createScene() {
    Scene* scene = Scene::create();
    scene->setName("MainScene");
    // When no layer could be made the scene stays empty, a case running() tests for.
    if (MainScene* layer = create()) scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new MainScene();
    // Autorelease comes only after init has succeeded: until then nothing else owns the layer, so
    // a failure can delete it directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MainScene* MainScene::running() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<MainScene*>(scene->getChildren().front().get());
}

MainScene::MainScene() = default;

// The flag is set in init, so it is null if init did not get that far.
MainScene::~MainScene() {
    if (shown_) *shown_ = false;
}

hBoard* MainScene::playerBoard() const { return getChildByTag<hBoard>(hBoard::kPlayerTag); }
hBoard* MainScene::opponentBoard() const { return getChildByTag<hBoard>(hBoard::kOpponentTag); }

bool MainScene::init() {
    const Size win = Director::getInstance()->getWinSize();
    const int mode = hGame::get()->gameMode;
    setContentSize(win);
    // Shared so that a copy held elsewhere outlives the layer and reads false once the screen has
    // been left or destroyed.
    shown_ = std::make_shared<bool>(true);
    // Remembered instead of asked again, so onExit removes the listeners exactly when init added
    // them, even if gameMode has changed meanwhile.
    online_ = hBoardSetup::IsOnline(mode);

    Sprite* background = Sprite::create("game_bgr.png");
    background->setPosition(win.width / 2, win.height / 2);
    addChild(background, kBackground, kBackground);

    hTop* top = hTop::create();
    top->setPosition(0, win.height - top->getContentSize().height);
    top->Refresh();
    top->Change3();
    addChild(top, hTop::kTagMatch, hTop::kTagMatch);

    // Single play has no plates, and ShowMatchView leaves them out on the same condition; keep the
    // two tests alike.
    if (mode != SinglePlay) {
        for (int tag : {hName::kTagPlayer, hName::kTagOpponent}) {
            hName* plate = hName::create();
            plate->setPosition(win.width / 2 - plate->getContentSize().width / 2, tag == hName::kTagPlayer ? 130 : 60);
            addChild(plate, tag, tag);
        }
    }

    const hBoardSetup boards = hBoardSetup::Add(this);
    boards.Place(win.width);
    // Taken right after Place, so they hold the resting positions that BoardHome hands out later,
    // wherever a board may have moved by then.
    homes_[0] = boards.player->getPosition();
    homes_[1] = boards.opponent->getPosition();

    auto* effects = SpriteBatchNode::create("game_effects.png", kEffectsCapacity);
    // Additive blending adds the effects' colours to what lies behind them, so overlapping ones
    // grow brighter.
    effects->setBlendMode(BlendMode::Additive);
    addChild(effects, kEffects, kEffects);

    // Empty containers, found again by tag. The room, result and item-button builders below add
    // children to theirs without a null test, so this loop has to run before them.
    for (int tag : {kRoomLayer, kResultLayer, hBoard::kItemButtonLayerTag, hMatchInput::kTagDPadLayer, hMatchInput::kTagStickLayer}) addChild(Layer::create(), tag, tag);
    resultLayer()->setVisible(false);

    boards.Join(this, mode);

    if (online_) {
        // Observers are in place before the connection is attempted, so its first notification
        // finds a receiver.
        initSocketListener();
        hMsgbox* loading = hMsgbox::createLoading(LocalizedString::Create("CONNECT"));
        addChild(loading, hMsgbox::kTagLoading, hMsgbox::kTagLoading);
        loading->Show();
        schedule(&MainScene::ConnectSocket, kConnectDelay);
    }
    if (mode == SinglePlay) {
        initSingle();
        GameShow();
    } else if (mode == ComputerMatch) {
        initSingleBattle();
        hBoardSetup::SeatComputer(opponentBoard(), 0);
    } else {
        initJoinlayer();
    }
    // The result panel and the item buttons are built here for the two-sided modes only. JoinShow
    // then hides the match group, so these modes open on the room or the cards.
    if (mode != SinglePlay) {
        initResultLayer();
        initBtnLayer();
        JoinShow();
    }
    initInput();
    return true;
}

// Whatever is not the player's board gets the opponent's home, a null pointer included.
Vec2 MainScene::BoardHome(const hBoard* board) const { return homes_[board == playerBoard() ? 0 : 1]; }

void MainScene::onEnter() {
    Layer::onEnter();
    hGame* game = hGame::get();
    game->stopBgm();
    // Single play stops the earlier music as well, but starts none here.
    if (game->gameMode != SinglePlay) game->playBgm("bgm_wait.mp3");
}

void MainScene::onExit() {
    if (shown_) *shown_ = false;
    // The actions that would reopen the impact-sound gates end with the screen; reopen them now, or
    // no impact would sound again for the rest of the run.
    hGame::get()->attackSoundBusy = hGame::get()->bigAttackSoundBusy = 0;
    if (online_) removeSocketListener();
    Layer::onExit();
}

// The callbacks hold a bare pointer to this layer, so each name added here must also stand in the
// list of removeSocketListener, which onExit calls.
void MainScene::initSocketListener() {
    NotificationCenter* centre = NotificationCenter::getInstance();
    centre->addObserver(this, hSocket::kNotiConnected, [this](Ref* o) { hSocketConnected(o); });
    centre->addObserver(this, hSocket::kNotiClosed, [this](Ref* o) { hSocketClosed(o); });
    centre->addObserver(this, hSocket::kNotiReceived, [this](Ref* o) { hSocketReceived(o); });
    centre->addObserver(this, hSocket::kNotiError, [this](Ref* o) { hSocketError(o); });
}

void MainScene::removeSocketListener() {
    NotificationCenter* centre = NotificationCenter::getInstance();
    for (const char* name : {hSocket::kNotiConnected, hSocket::kNotiClosed, hSocket::kNotiReceived, hSocket::kNotiError})
        centre->removeObserver(this, name);
    // The observers are already gone at this point, so a closing notification does not reach a
    // screen that is being left.
    if (hSocket::get()->getState() == hSocket::kConnected) hSocket::get()->close();
}

void MainScene::ConnectSocket(float) {
    // Schedules repeat; without this a new connection would be attempted every two seconds.
    unschedule(&MainScene::ConnectSocket);
    hGame* game = hGame::get();
    // QuickMatch uses the A host and port; any other mode that gets here uses the B pair. Host and
    // port must come from the same pair.
    const bool quick = game->gameMode == QuickMatch;
    const unsigned port = unsigned(quick ? game->serverPortA : game->serverPortB);
    hSocket::get()->connect((quick ? game->serverHostA : game->serverHostB).c_str(), port);
    // Given no interval, it runs every frame, and it starts only after the connection has been
    // requested.
    schedule(&MainScene::MainLoop);
}

void MainScene::initJoinlayer() {
    Node* room = roomLayer();
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre(win.width / 2, win.height / 2);
    const bool roomMatch = hGame::get()->gameMode == RoomMatch;
    room->addChild(hBgr::create(), kClouds, kClouds);
    Sprite* emblem = hUtil::CreateSpriteGame(Rect(469, 1030, 305, 169));
    emblem->setScale(0.9f);
    emblem->setPosition(centre + Vec2(0, 145));
    room->addChild(emblem, kEmblem, kEmblem);
    for (int tag : {kWaitMarkPlayer, kWaitMarkOpponent}) {
        Sprite* mark = hUtil::CreateSpriteGame(Rect(0, 1394, 298, 146));
        const float half = mark->getContentSize().width / 2;
        // Mirrored placement: each mark's outer edge is 83 from its side of the window, with half
        // the width added because the position is the centre.
        mark->setPosition(tag == kWaitMarkPlayer ? 83 + half : win.width - half - 83, 380);
        // Grows for half a second and shrinks for half a second, endlessly; it also runs while the
        // mark is hidden.
        mark->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 1.0f))));
        mark->setVisible(!roomMatch);
        room->addChild(mark, tag, tag);
    }
    struct RoomButton {
        int tag;
        Rect rect;
        const char* text;
        float dy;
        bool shown;
    };
    // Ready and Make share one spot and picture, as do Unready and Join. The last column picks the
    // pair that shows first: Ready and Unready normally, Make and Join in a room match.
    const RoomButton buttons[] = {
        {kReadyButton, Rect(1277, 355, 300, 111), "btn_text_ready", 10, !roomMatch},
        {kUnreadyButton, Rect(1554, 938, 300, 111), "btn_text_unready", -110, !roomMatch},
        {kExitButton, Rect(1501, 647, 300, 111), "btn_text_exit", -230, true},
        {kMakeRoomButton, Rect(1277, 355, 300, 111), "btn_text_make", 10, roomMatch},
        {kJoinRoomButton, Rect(1554, 938, 300, 111), "btn_text_join", -110, roomMatch},
    };
    for (const RoomButton& b : buttons) {
        // Outside a room match these two do not exist, so looking them up by tag gives null there.
        // A room match has all five, with Ready and Unready hidden.
        if (!roomMatch && (b.tag == kMakeRoomButton || b.tag == kJoinRoomButton)) continue;
        ControlButton* button = hUtil::CreateMainButton(b.rect, b.text);
        button->setPosition(centre + Vec2(0, b.dy));
        // Every button starts disabled, Exit included, and has to be enabled before it can act;
        // Pressed turns disabled buttons away too.
        button->setEnabled(false);
        button->setVisible(b.shown);
        room->addChild(button, b.tag, b.tag);
    }
    if (roomMatch) {
        hMsgbox* nick = hMsgbox::createNickInput(LocalizedString::Create("ROOMNICK"));
        // A child of the screen and not of the room layer, so hiding the room does not hide it.
        addChild(nick, hMsgbox::kTagNickname, hMsgbox::kTagNickname);
    }
    initPanels();
    initRoomFlow();
}

void MainScene::initPanels() {
    const Size win = Director::getInstance()->getWinSize();
    Node* room = roomLayer();
    for (int tag : {hInfo::kTagPlayer, hInfo::kTagOpponent}) {
        hInfo* panel = hInfo::create();
        const bool opponent = tag == hInfo::kTagOpponent;
        panel->CreateInfo(opponent);
        // Panels turn about their centre; the corner stands where the layout puts it.
        const Size size = panel->getContentSize();
        // The right panel mirrors the left one. In a window 1280 wide, a panel 400 wide gets its
        // left edge at 1280 - 400 - 45 = 835 and its centre at 1035.
        const float left = opponent ? win.width - size.width - 45 : 45;
        panel->setPosition(left + size.width / 2, 60 + size.height / 2);
        room->addChild(panel, tag, tag);
    }
    hInfo* player = playerPanel();
    hGame* game = hGame::get();
    // The name, rate, level and records are filled in before Refresh, and the three item levels
    // before ItemRefresh; a new field belongs ahead of the call that is to show it.
    player->playerName = game->nickname;
    player->rate = game->rate;
    player->level = game->level;
    player->record1 = game->record1;
    player->record2 = game->record2;
    player->record3 = game->record3;
    player->record4 = game->record4;
    player->winStreak = game->winStreak;
    player->Refresh();
    player->cloudLevel = game->cloudLevel;
    player->bubbleLevel = game->bubbleLevel;
    player->magnetLevel = game->magnetLevel;
    player->ItemRefresh();
    // Nothing is known about the opponent yet, so none of that panel's fields are filled in here.
    opponentPanel()->ItemRefresh();
}

// The panels hang in the room layer, so a search among the screen's own children would not find
// them; both are null until initPanels has run.
hInfo* MainScene::playerPanel() const { return roomLayer()->getChildByTag<hInfo>(hInfo::kTagPlayer); }
hInfo* MainScene::opponentPanel() const { return roomLayer()->getChildByTag<hInfo>(hInfo::kTagOpponent); }

void MainScene::initSingleBattle() {
    Node* room = roomLayer();
    const Size win = Director::getInstance()->getWinSize();
    room->addChild(hBgr::create(), kClouds, kClouds);
    for (int i = 0; i < kStages; ++i) {
        ControlButton* card = hUtil::CreateCardButton(i + 1);
        // Six cards to a row, counted from zero: card 7 has column 1 and row 1, so it stands at
        // 340, 270.
        card->setPosition(140 + 200 * (i % 6), 530 - 260 * (i / 6));
        // stageOpen counts from zero like i, while the card's picture is asked for with i + 1. A
        // value of 3 opens the first four cards.
        card->setEnabled(i <= hGame::get()->stageOpen);
        card->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideSingleBattle, ControlEvent::TouchUpInside);
        room->addChild(card, kFirstCard + i, kFirstCard + i);
    }
    ControlButton* exit = hUtil::CreateMainButton(Rect(1325, 1065, 309, 101), "btn_text_opexit");
    exit->setPosition(win.width - 200, 70);
    exit->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideSingleBattle, ControlEvent::TouchUpInside);
    // Shares its tag with the room's exit button, which is no clash because init builds either the
    // cards or the room.
    room->addChild(exit, kExitButton, kExitButton);
    initPanels();
}

void MainScene::initResultLayer() {
    const Size win = Director::getInstance()->getWinSize();
    ControlButton* blocker = hUtil::CreateDefaultButton(Rect(1478, 1028, 10, 10));
    blocker->setPreferredSize(win);
    blocker->setPosition(win.width / 2, win.height / 2);
    // Blocker and panel both belong to the result layer, so they appear and vanish together with
    // it.
    resultLayer()->addChild(blocker, kResultBlocker, kResultBlocker);
    hResult* panel = hResult::create();
    panel->closeButton()->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideResultLayer,
                                                              ControlEvent::TouchUpInside);
    resultLayer()->addChild(panel, kResultPanel, kResultPanel);
}

void MainScene::initBtnLayer() {
    const Size win = Director::getInstance()->getWinSize();
    Node* layer = getChildByTag(hBoard::kItemButtonLayerTag);
    for (const ItemButton& item : kItemButtons) {
        for (int edge : {0, 1}) {
            ControlButton* button = hUtil::CreateItemButton(item.rect);
            button->setPosition(edge == 1 ? win.width - 55 : 55, item.y);
            button->addTargetWithActionForControlEvents(this, &MainScene::touchUpInsideBtnLayer,
                                                        ControlEvent::TouchUpInside);
            // The tag carries both item and edge; touchUpInsideBtnLayer reads the item back out of
            // it.
            const int tag = hBoard::ItemButtonTag(item.item, edge);
            layer->addChild(button, tag, tag);
        }
    }
}

// Gives null for a null sender, for something that is not a button, and for a button that is
// disabled or hidden, so a handler needs just one test.
ControlButton* MainScene::Pressed(Ref* button) {
    auto* b = dynamic_cast<ControlButton*>(button);
    return b && b->isEnabled() && b->isVisible() ? b : nullptr;
}

void MainScene::touchUpInsideBtnLayer(Ref* button, ControlEvent) {
    ControlButton* b = Pressed(button);
    hBoard* player = playerBoard();
    if (!b || !player) return;
    // Both edges' buttons of an item act alike.
    const int item = b->getTag() / 10;
    // Rebuilding the tag from the item guards the division: a tag with the same tens but a last
    // digit that stands for neither edge is ignored.
    if (b->getTag() != hBoard::ItemButtonTag(item, 0) && b->getTag() != hBoard::ItemButtonTag(item, 1)) return;
    switch (item) {
    case hBoard::CloudItem: player->itemEffectCloud(); break;
    case hBoard::BubbleItem: player->itemEffectBubble(); break;
    case hBoard::MagnetItem: player->itemEFFectMagnet(); break;
    default: break;
    }
}

void MainScene::setShown(int tag, bool shown) {
    // A missing child is skipped, so the callers can name tags that the current mode did not
    // build.
    if (Node* n = getChildByTag(tag)) n->setVisible(shown);
}

// Sets both groups on each call, one shown and the other hidden, so the result does not depend on
// the view before. The result layer is in neither group and keeps its state.
void MainScene::ShowMatchView(bool match) {
    for (int tag : {kBackground, hBoard::kPlayerTag, hBoard::kOpponentTag, kEffects, hBoard::kItemButtonLayerTag,
                    hMatchInput::kTagDPadLayer, hMatchInput::kTagStickLayer})
        setShown(tag, match);
    // Single play has no name plates.
    if (hGame::get()->gameMode != SinglePlay) {
        setShown(hName::kTagPlayer, match);
        setShown(hName::kTagOpponent, match);
    }
    setShown(hTop::kTagMatch, !match);
    setShown(kRoomLayer, !match);
}

void MainScene::JoinShow() {
    ShowMatchView(false);
    hGame::hideAd();
}

void MainScene::GameShow() { ShowMatchView(true); }

// Deals with the advert alone; making the result layer visible is left to others.
void MainScene::ResultShow() { hGame::showAd(); }

// Compares addresses, not contents. A board that is neither of this screen's two gives null, which
// the caller has to expect.
hBoard* MainScene::OtherBoard(const hBoard& board) {
    if (&board == playerBoard()) return opponentBoard();
    if (&board == opponentBoard()) return playerBoard();
    return nullptr;
}

// Online boards report to the game server; that dialogue comes with online play.
void MainScene::BoardReport(hBoard&, const PacketData&) {}
