// The match screen: the two boards and what each play mode needs around them (stage cards, the
// single-play HUD and menu, the waiting room's views), the match flow, its effects and the result.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "board/hBoardHost.h"
#include "widgets/hPad.h"
#include "engine/ControlButton.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "online/GameData.h"
#include "online/hSocket.h"

class hBoard;
class hInfo;
class hMatchInput;
class hResult;
class hSingle;

class MainScene : public engine::Layer, public hBoardHost, public hPadListener {
public:
    // Children of the screen (z-order equal to the tag unless noted); the top bar, the name plates,
    // the control layers and single play's HUD and buttons carry the tags their classes name.
    static constexpr int kBackground = 1, kEffects = 2505, kRoomLayer = 9002, kResultLayer = 9503;
    // The banners of the match flow, removed when their animation ends.
    static constexpr int kReadyBanner = 70000, kReadyZ = 7000, kGoBanner = 70001, kGoZ = 7001;
    // The comets' z-order in the effects batch and the chain counter's on the screen.
    static constexpr int kCometZ = 6000, kComboZ = 5999;
    // Children of the room layer.
    static constexpr int kClouds = 2, kEmblem = 3, kWaitMarkPlayer = 2599, kWaitMarkOpponent = 2600,
                         kReadyButton = 2404, kUnreadyButton = 2405, kExitButton = 2403, kMakeRoomButton = 2409,
                         kJoinRoomButton = 2410;
    // Stage card i (0-11) of mode 3 is tag kFirstCard + i.
    static constexpr int kFirstCard = 2200, kStages = 12;
    // Children of the result layer.
    static constexpr int kResultBlocker = 1, kResultPanel = 2701;
    // `resultState`: no result yet, the result arrived, the opponent left during the match.
    static constexpr int kNoResult = 0, kResultArrived = 1, kOpponentLeft = 2;
    // `Result` gives up after this many 0.5 s steps.
    static constexpr int kResultSteps = 30;
    // Seconds from a top-out to `End` or `EndInfi`; the action that waits for `EndInfi` has this tag.
    static constexpr float kJudgeSeconds = 4;
    static constexpr int kEndInfiAction = 1;

    // A scene holding one new match screen in the current `hGame::gameMode`.
    static engine::Scene* createScene();
    static MainScene* create();
    // The match screen of the running scene, or null.
    static MainScene* running();

    int newLevel = 0;
    int opponentPresent = 0;
    int resultState = kNoResult;
    int resultWaitTicks = 0;
    bool queueHeld = false;

    // Entering: the waiting music (none in single play). Leaving: the socket listeners go.
    void onEnter() override;
    void onExit() override;

    // Building (MainScene.cpp).
    void initSocketListener();
    void removeSocketListener();
    // The four socket notifications. They do nothing yet: reading the game server's messages and the
    // waiting room's dialogue come with online play.
    void hSocketConnected(engine::Ref* object);
    void hSocketClosed(engine::Ref* object);
    void hSocketReceived(engine::Ref* object);
    void hSocketError(engine::Ref* object);
    void initJoinlayer();
    void initSingleBattle();
    void initResultLayer();
    void initBtnLayer();
    void touchUpInsideBtnLayer(engine::Ref* button, engine::ControlEvent event);
    // Once, 2 s after the build in modes 1 and 2: connects to the mode's game server.
    void ConnectSocket(float dt);
    // The waiting view, the match view, and the result panel's advert.
    void JoinShow();
    void GameShow();
    void ResultShow();

    // The match flow (MainSceneFlow.cpp).
    void Ready(float dt);
    void Go(engine::Node* node);
    void Start(engine::Node* node);
    void WaitDone(float dt);
    void End(engine::Node* node);
    void Result(float dt);
    void EndInfi(engine::Node* node);
    void touchUpInsideSingleBattle(engine::Ref* button, engine::ControlEvent event);
    void touchUpInsideResultLayer(engine::Ref* button, engine::ControlEvent event);
    void DeleteDone(engine::Node* node);
    void CardEnabled(engine::Node* node);
    void MsgGoLobby(engine::Ref* button, engine::ControlEvent event);
    void MsgGoTitle(engine::Ref* button, engine::ControlEvent event);
    void MsgGoUpdate(engine::Ref* button, engine::ControlEvent event);
    void MsgHideDefault(engine::Ref* button, engine::ControlEvent event);

    // Effects (MainSceneEffects.cpp).
    void AttackEffectRun(float delay, int attack, int colour, engine::Vec2 from, engine::Vec2 to);
    void BoomEffect(engine::Node* node, int attack);
    void BoomEffectDone(engine::Node* node, int kind);
    void AttackShake(hBoard* board, float delay);
    // The top of a board's well on the screen, where comets land; where the board rests.
    engine::Vec2 BoardTop(const hBoard* board) const;
    engine::Vec2 BoardHome(const hBoard* board) const;
    // The chain counter's text for a chain of `chain`, in the cells of the "game_combo" map.
    static std::string ComboText(int chain);

    // The player's controls (MainSceneInput.cpp): the stick's reports go to the input helper.
    void padTouchEvent(int direction) override;
    hMatchInput* input() const { return input_.get(); }
    // The result panel and the two player panels of modes 1-3, the HUD of mode 4; or null.
    hResult* resultPanel() const;
    hInfo* playerPanel() const;
    hInfo* opponentPanel() const;
    hSingle* singleHud() const;

    // Stages and single play (MainSceneSingle.cpp).
    void initSingle();
    void touchUpInsideSingle(engine::Ref* button, engine::ControlEvent event);
    void CardOpenAction();
    // The computer match's report (`res` 1 won, 2 lost) and its completion.
    void SingleRequest(int res);
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);
    // True while a match report is on its way; a headless run then keeps to real time, so that the
    // reply comes within the match's own wait as it would in a window.
    bool ReportPending() const { return reportPending_; }
    // Headless play: the computer of `stage` steers the player's board too; in mode 3 the screen
    // chooses stage card `card` itself and closes the result panel when its count is done.
    void SetAutoplay(int stage, int card);
    // Online autoplay: the run ends (the Director stops) once the result of match `count` is closed;
    // 0 plays on for as long as the run lasts.
    void SetMatchLimit(int count) { matchLimit_ = count; }

    // What the boards ask of the screen.
    hBoard* OtherBoard(const hBoard& board) override;
    void Judge(hBoard& board) override;
    void AttackEffect(hBoard& board, engine::Vec2 position, int attack, int colour) override;
    void ShowCombo(hBoard& board, engine::Vec2 position) override;
    hBoardItems PanelItems(const hBoard& board) override;
    void SingleTurnReport(const hBoard& board) override;
    void BoardReport(hBoard& board, const PacketData& event) override;

    hBoard* playerBoard() const;
    hBoard* opponentBoard() const;

    // Online play: the game server's messages and their dispatch (MainSceneMessages.cpp), the waiting
    // room and room flow (MainSceneRoom.cpp), the opponent's board events (MainSceneSync.cpp).
    // Caps on what the server may make the screen hold; passing one ends the connection.
    static constexpr size_t kPendingTextCap = 4096;   // bytes waiting for an end byte
    static constexpr size_t kMessageQueueCap = 1024;  // items waiting for the dispatcher
    static constexpr size_t kPacketQueueCap = 512;    // events waiting on board 1002
    static constexpr float kPingSeconds = 10;
    // The released hold ends this long after a handler has run.
    static constexpr float kHoldSeconds = 0.5f;
    // Item prices in coins.
    static constexpr int kCloudPrice = 600, kBubblePrice = 700, kMagnetPrice = 500;
    // The highest rating a panel is given; the server's are far below it.
    static constexpr float kMaxRate = 1e7f;
    // The queue texts of the socket events.
    static constexpr const char* kSockConnectText = "pSockConnect";
    static constexpr const char* kSockDisconnectText = "pSockDisconnect";
    static constexpr const char* kSockErrorText = "pSockError";

    std::string pendingText;
    std::deque<GameData> messageQueue;

    void MainLoop(float dt);
    void Run_SockConnect();
    void Run_SockError();
    void Run_Login(std::string data);
    void Ping(float dt);
    void touchUpInsideJoinLayer(engine::Ref* button, engine::ControlEvent event);
    void NickOk(engine::Ref* button, engine::ControlEvent event);
    void Run_RoomMaker(int type);
    void Run_RoomJoin();
    void Run_RoomJoinFriend(std::string data);
    void Run_UserJoin(std::string data);
    void Run_UserExit();
    void Run_GameReady(std::string data);
    void Run_GameGo(std::string data);
    void Run_UserInfoRefresh(std::string data);
    void Run_GameResult(std::string data);
    void Run_GamePacket(int type, std::string data);
    void Run_GameItem(int type, std::string data);
    // Built for quick or room match: it talks to the game server.
    bool PlaysOnline() const { return online_; }
    // Headless online play with autoplay: in room match, make a room (`makeRoom`) or join the room of
    // `join`; in both online modes, declare ready whenever the room allows it.
    void SetRoomPlan(bool makeRoom, std::string join);
    // Whether the dispatcher has stopped for good after a loss of the connection.
    bool dispatchEnded() const { return dispatchEnded_; }

protected:
    MainScene();
    ~MainScene() override;
    MainScene(const MainScene&) = delete;
    MainScene& operator=(const MainScene&) = delete;
    bool init();

private:
    // A button handler acts only on a button that is enabled and visible.
    static engine::ControlButton* Pressed(engine::Ref* button);
    engine::Node* roomLayer() const { return getChildByTag(kRoomLayer); }
    engine::Node* resultLayer() const { return getChildByTag(kResultLayer); }
    // An OK box under tag 30003 with the text of `key`, its OK to `handler`; shown.
    void ShowMessage(const char* key, void (MainScene::*handler)(engine::Ref*, engine::ControlEvent));
    // Sets a child's visibility when it exists.
    void setShown(int tag, bool shown);
    // The match view's children shown and the waiting view's hidden, or the reverse.
    void ShowMatchView(bool match);
    // The two player panels of modes 1-3, hidden, the player's item levels copied in.
    void initPanels();
    // Mode 3: the levels both boards play a chosen stage with.
    void PrepareStage(int stage);
    // Mode 4: the HUD and the buttons at `Start`, the HUD at the top-out.
    void StartSingle();
    void StopSingle();
    // Steps 13 and 14 of the build: the controls of `hGame::padType` and the keys.
    void initInput();
    // The player's input from `Start` on.
    void StartInput();
    // The result panel counted in, and put away.
    void ShowResult();
    void HideResult();
    // The top bar shows the profile as it now is.
    void RefreshTop();
    // The headless driver's look at the screen, every frame while autoplay is on.
    void AutoplayStep(float dt);

    // Online play.
    // The room buttons and the player panel's item buttons to touchUpInsideJoinLayer, the nickname OK to NickOk.
    void initRoomFlow();
    bool Listening() const;
    // WaitDone after kHoldSeconds: the end of the hold the dispatcher set for this message.
    void Release();
    // A cap was passed or the server spoke nonsense: the connection ends through the loss path.
    void DropConnection();
    void SendReady(int ready);
    void setButtonEnabled(int tag, bool enabled);
    void setButtonShown(int tag, bool shown);
    // An OK box that only closes: the loss of the connection replaces it with its own box.
    void ShowClosingMessage(const char* key);
    // A panel takes a profile from fields [first] ... [first + 10]: level, rate, four records, win
    // streak, the three item levels and the name; then it is refreshed and shown.
    void ReadProfile(hInfo* panel, const hSocket::Fields& fields, int first);
    // A toast of the opponent's name and the text of `key`.
    void ShowToast(const char* key);
    // The item pick of a player panel's button `tag` (30-32), with the price rule.
    void PickItem(int tag);
    // The waiting room's part of autoplay, every frame while autoplay is on in an online mode.
    void OnlineAutoplayStep(float dt);
    bool dispatchEnded_ = false;
    bool planMakeRoom_ = false;
    std::string planJoin_;
    float roomLook_ = 0;
    bool pinging_ = false;

    std::unique_ptr<hMatchInput> input_;
    // Where boards 1001 and 1002 rest.
    engine::Vec2 homes_[2];
    // Cleared when the screen is left, so that a late web reply finds no screen to act on.
    std::shared_ptr<bool> shown_;
    // Built for an online mode: the socket listeners are to go with the screen.
    bool online_ = false;
    // The longest chain the match report was sent with, for reading its reply.
    int reportChain_ = 0;
    bool reportPending_ = false;
    int autoplayCard_ = -1;
    bool autoplayPicked_ = false;
    float resultShownFor_ = 0;
    bool resultClosed_ = false;
    float autoplayWaited_ = 0;
    int matchLimit_ = 0;
    int matchesClosed_ = 0;
};
