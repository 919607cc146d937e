// The title screen: title music, the account check or registration, and the touch that leads on.
#pragma once

#include "engine/EventListener.h"
#include "engine/Scene.h"

class TitleScene : public engine::Layer {
public:
    // Child tags of the screen (z-order equal to the tag).
    static constexpr int kBackground = 1, kTitle = 3, kStatusBar = 4, kStatusText = 5, kTouchImage = 500;

    // A new scene holding one title layer.
    static engine::Scene* createScene();
    static TitleScene* create();

    void onEnter() override;
    void onExit() override;

    // The exit question's buttons.
    void AppExitOK();
    void AppExitCancel();

protected:
    TitleScene() = default;
    bool init();

private:
    void onKeyReleased(engine::KeyCode key);
    void onTouchEnded();

    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
};
