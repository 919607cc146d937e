// The tutorial: a drawn phone that shows an introduction and ten steps with their demonstrations,
// its cloud sky, the credits roll with the coin gift, and the way on to the lobby.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ControlButton.h"
#include "engine/EventListener.h"
#include "engine/HttpClient.h"
#include "engine/Scene.h"

class hBoardHelp;
class hMover;

class HelpScene : public engine::Layer {
public:
    // Children by tag (z-order equal to the tag).
    static constexpr int kBackground = 1;      // help_bgr.png, over the clouds
    static constexpr int kCloudLayer = -5;
    static constexpr int kSky = -6;            // help_bgr_sub.png, under the clouds
    static constexpr int kPhone = -4;          // the phone's screen picture
    static constexpr int kCover = 35;          // the black cover that darkens the phone's screen
    static constexpr int kBoard = -2;
    static constexpr int kCredits = -3;        // the credits window
    static constexpr int kText = 40;
    static constexpr int kNext = 50;           // the next indicator
    static constexpr int kHintA = 20, kHintB = 21;
    static constexpr int kPair = 30;
    static constexpr int kHand = 31;
    static constexpr int kSkip = 70;
    // Inside the credits window.
    static constexpr int kCreditsUpper = 1, kCreditsLower = 2, kGift = 60;
    // Inside the hand pointer.
    static constexpr int kHandGlow = 1, kHandRing = 2, kHandPicture = 3;

    static constexpr int kClouds = 15;
    // The last step; the advance after it leaves for the lobby.
    static constexpr int kLastStep = 10;
    // Touches at or above this height never advance: the credits window's y.
    static constexpr float kAdvanceTop = 373;
    // The credits roll stops once the lower half passes this height.
    static constexpr float kRollEnd = 1150;

    // An empty scene named "HelpScene" holding one new tutorial layer.
    static engine::Scene* createScene();
    static HelpScene* create();

    void onEnter() override;
    void onExit() override;

    // Shows the step `stepNumber` names: 0 the introduction, 1-10 the steps in the order shown.
    void StepNext();
    void Step1();
    void Step2();
    void Step3();
    void Step4();
    void Step5();
    void Step6();
    void Step7();
    void Step8();
    void Step9();
    void Step10();
    // Inside the demonstrations: the next indicator appears.
    void StepDone();
    // The tutorial board emptied and loaded with layout `type` (1-4, hBoardHelp::Layout).
    void StepBoard(int type);
    // The loaded layout starts: its pair falls.
    void StepBoardStart();
    // The demonstration pair glides to (x, y); a move up is a jump, a move sideways clicks.
    void MiniMove(int x, int y);
    void Step3Reset();
    void Step3Quick();
    // Flashes hint B (`flag`) or A and turns the pair from orientation `from` to `to`.
    void Step4Orien(int from, int to, bool flag);
    // The hand pressed (ring and glow shown) or released.
    void TouchDown();
    void TouchUp();
    // The screen cover fades in (dark) or out, in 0.3 s.
    void PhoneOff();
    void PhoneOn();
    // Every 0.01 s in the last step: the credits and the gift button move up one unit.
    void step(float dt);
    // Skip (tag 70) and coin gift (tag 60).
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent event);
    // OK of the gift's message boxes: removes the box.
    void DeleteOK(engine::Ref* sender, engine::ControlEvent event);
    // The gift's reply; dropped once the scene has been left.
    void onHttpRequestCompleted(engine::HttpClient* client, const engine::HttpResponse* response);

    // Starts at step position `n` (0-10) as if the player had advanced to it, for pictures.
    void StartAt(int n);

    int cloudIndex = 0;
    int stepNumber = 0;

    // The sky: the same rules as hBgr's, its own clouds, layer and band.
    void initCloud();
    void initClouds();
    void resetCloud();
    void CloudsUpdate(float dt);

    hBoardHelp* board() const;
    hMover* pair() const;

protected:
    HelpScene() = default;
    ~HelpScene() override;
    bool init();

private:
    void onTouchesEnded(const std::vector<engine::Touch*>& touches);
    void Skip();
    void AskGift();
    // Leaves for the lobby through black, once.
    void Leave();
    // The hints' pictures and places, the hand and the pair for one of Step1-Step4.
    struct PairStep;
    void StartPairStep(const PairStep& s);
    // Hides the hints, the hand (stopped) and the pair; shows the board at `at` and loads `layout`.
    void StartBoardStep(engine::Vec2 at, int layout, bool resetFirst, float seconds);
    // The phone picture and text image of the step.
    void ShowPictures(const std::string& phone, const std::string& text);
    // Runs `steps` forever on the hand pointer, which also times the demonstrations when hidden.
    void Loop(const std::vector<engine::FiniteTimeAction*>& steps);
    void RemoveLoading();
    void ShowMessage(const char* key);

    engine::RefPtr<engine::EventListenerKeyboard> keyListener_;
    engine::RefPtr<engine::EventListenerTouchAllAtOnce> touchListener_;
    // Cleared when the scene is left, so that a late gift reply finds no scene to act on.
    std::shared_ptr<bool> shown_;
    bool leaving_ = false;
};
