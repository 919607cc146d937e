// The title screen: title music, the piece parade, the account check or registration, and the touch that leads on.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/EventListener.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"

class hMini;
struct hWebRequest;

class TitleScene : public engine::Layer {
public:
    // Child tags of the screen (z-order equal to the tag).
    static constexpr int kBackground = 1, kTitle = 3, kStatusBar = 4, kStatusText = 5, kTouchImage = 500;
    // The parade's pieces share the title image's z-order; added later, they are drawn over it.
    static constexpr int kParadeZ = 3;
    // One parade pass lasts this long; a new one starts every time it has passed.
    static constexpr float kParadeSeconds = 43;
    // The account check waits this long after the screen is entered.
    static constexpr float kConnectDelay = 2;

    // A new scene holding one title layer.
    static engine::Scene* createScene();
    static TitleScene* create();
    // The lobby the title and the match screen lead to.
    static engine::Scene* createLobbyScene();

    void onEnter() override;
    void onExit() override;

    // Scheduled once, 2 s after entering: checks the stored account, or starts registration.
    void ConnectServer(float dt);
    // Scheduled every 43 s: another parade pass.
    void StartAction(float dt);
    // One pass of the parade: four groups of pieces hopping across the screen.
    void initMiniAction();
    // Parade steps at the ends of a piece's moves.
    void Face(hMini* piece);
    void Flip(hMini* piece);
    void Del(hMini* piece);

    // The exit question's buttons.
    void AppExitOK();
    void AppExitCancel();
    // OK of the nickname box: sends the nickname when it is long enough.
    void RegOk();
    // OK after "NOCHAR" or "ALREADYNICK" (the pressed button is `sender`): the nickname box again.
    void RegAlreadyOk(engine::Ref* sender);
    // OK after "FAILAUTH": a fresh registration.
    void RegErrorOk(engine::Ref* sender);
    // OK after "DISCONNECT": the title again, through black.
    void AppReloadOK();

    // Web completions: the account check and the registration. Null `response`: nothing happens.
    void onUserInfo(engine::HttpClient* client, const engine::HttpResponse* response);
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);

    // True when `name` is long enough to register: 2 bytes when all plain characters, else 4.
    static bool NicknameLongEnough(const std::string& name);

protected:
    TitleScene() = default;
    ~TitleScene() override;
    bool init();

private:
    void onKeyReleased(engine::KeyCode key);
    void onTouchEnded();
    // Hides the status bar and its text.
    void HideStatus();
    // The nickname box (shown, OK wired) and the loading box (hidden) of a registration.
    void StartRegistration();
    // An OK box under tag 30003 with the text of `key`; its OK calls `onOk` with the button.
    void ShowMessage(const char* key, std::function<void(engine::Ref*)> onOk);
    void ShowDisconnect();
    // Sends `request`; its completion reaches `handler` only while this screen is still shown.
    void Send(const hWebRequest& request,
              void (TitleScene::*handler)(engine::HttpClient*, const engine::HttpResponse*));

    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    // Cleared when the screen is left, so that a late reply finds no screen to act on.
    std::shared_ptr<bool> shown_;
};
