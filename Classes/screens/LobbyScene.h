// The lobby: the top bar, the carousel of the four play-mode tiles that opens the match screen, the
// item upgrade panel with its purchase, the control-settings panel and the exit question.
#pragma once

#include <memory>
#include <vector>

#include "engine/ControlButton.h"
#include "engine/EventListener.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

class hJoyset;
class hTop;
class hUpgrade;

class LobbyScene : public engine::Layer {
public:
    // Children of the screen (z-order equal to the tag unless the carousel moves it); the top bar, the
    // two panels and the boxes carry the tags their classes name.
    static constexpr int kBackground = 1, kStrip = 9, kFirstTile = 10, kFirstCaption = 20, kLeftArrow = 200,
                         kRightArrow = 201, kBlocker = 499;
    static constexpr int kTiles = 4;
    // Carousel positions run round 0-799; the tile at kFront is in front, 200 apart from the next.
    static constexpr int kCircle = 800, kFront = 200, kStep = 200;
    // The opening spin, and the most the arrows may have queued before a press is refused.
    static constexpr int kOpeningSpin = 1200, kMostQueued = 400;
    // The carousel's schedules run every 0.01 s (at most once a frame).
    static constexpr float kScrollInterval = 0.01f;
    // A press on the front tile ends once the finger has moved this far sideways.
    static constexpr int kPressSlack = 15;
    // The front tile at rest, and while pressed.
    static constexpr float kRestScale = 1.1f, kPressedScale = 1.2f;

    // A new scene holding one lobby layer.
    static engine::Scene* createScene();
    static LobbyScene* create();
    // The lobby of the running scene, or null.
    static LobbyScene* running();
    // The play mode of the tile with tag `tag` (10-13).
    static int ModeOfTile(int tag);

    // Entering: the lobby music, the listeners, the opening spin, the banner advert. Leaving: both go.
    void onEnter() override;
    void onExit() override;

    // Building: every child, in order, and the carousel laid out once.
    void initValue();
    void initLayout();

    // The carousel: every tile moves by (x - lastTouchX) / 2 and takes the look of its new place.
    void MoveScroll(int x);
    // Every 0.01 s after a drag or the arrows: 5 units toward the nearer rest, then rests.
    void ScrollAlign(float dt);
    // Every 0.01 s while the arrows or the opening spin have movement queued: 20 units of it.
    void ScrollBtn(float dt);

    // The arrows, the top bar's upgrade (302) and controls (324) buttons, the panels' close buttons.
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent event);
    // The upgrade panel's price button: the purchase, unless one is already waiting for its reply.
    void touchUpInsideUpgrade(engine::Ref* sender, engine::ControlEvent event);
    // The upgrade reply. Null `response`: nothing happens.
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);
    // The exit question's buttons, and the OK of a message box (the pressed button is `sender`).
    void AppExitOK();
    void AppExitCancel();
    void DeleteOK(engine::Ref* sender);

    // All touches at once; only touch 0 counts, and nothing while the opening spin runs.
    void onTouchesBegan(const std::vector<engine::Touch*>& touches);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
    void onKeyReleased(engine::KeyCode key);

    hTop* top() const;
    hUpgrade* upgradePanel() const;
    hJoyset* controlsPanel() const;
    engine::Node* tile(int i) const { return getChildByTag(kFirstTile + i); }
    engine::Node* caption(int i) const { return getChildByTag(kFirstCaption + i); }
    // True while an upgrade request waits for its reply.
    bool upgradeWaiting() const { return upgradeWaiting_; }

    int carouselPos[kTiles] = {};
    int lastTouchX = 0;
    int touchStartX = 0;
    int pendingScroll = 0;
    bool tilePressed[kTiles] = {};
    bool carouselIdle = false;

protected:
    LobbyScene() = default;
    ~LobbyScene() override;
    bool init();

private:
    // The touch with id 0 among `touches`, or null.
    static engine::Touch* firstFinger(const std::vector<engine::Touch*>& touches);
    bool tileContains(int i, engine::Vec2 at) const;
    // A tile released off keeps its mark until the next touch or turn, which end it: a marked tile
    // would keep the front look wherever the carousel took it, and open its mode from the side.
    void ForgetPresses();
    // The modal blocker under an open panel.
    void setBlocked(bool blocked);
    // An OK box under tag 30003 with the text of `key`, whose OK removes it; shown.
    void ShowMessage(const char* key);

    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    // Cleared when the screen is left, so that a late reply finds no screen to act on.
    std::shared_ptr<bool> shown_;
    bool upgradeWaiting_ = false;
};
