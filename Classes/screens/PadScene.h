// The layout editor of the d-pad and the stick: the match screen's look with the chosen controls
// drawn over it, each dragged into place, stepped in size and opacity, reset, and saved on exit.
#pragma once

#include "engine/ControlButton.h"
#include "engine/Scene.h"

class PadScene : public engine::Layer {
public:
    // Children: background, name plates, the item buttons' layer, the four buttons.
    static constexpr int kBackground = 1, kPlayerPlate = 901, kOpponentPlate = 902, kItemButtons = 8000,
                         kReset = 10001, kSize = 10002, kOpacity = 10003, kExit = 10004;
    // The draggable controls: the stick (a 360 x 360 layer holding its picture as child kStickPicture)
    // and its buttons, and the six d-pad buttons.
    static constexpr int kStick = 50000, kStickA = 50001, kStickB = 50002, kPadLeft = 50003, kPadRight = 50004,
                         kPadUp = 50005, kPadDown = 50006, kPadA = 50007, kPadB = 50008;
    static constexpr int kStickPicture = 2;
    // Size and opacity steps cycle through 1-9.
    static constexpr int kTopStep = 9;

    // An empty scene holding one new editor, for the current `hGame::padType`.
    static engine::Scene* createScene();
    static PadScene* create();
    // The editor of the running scene, or null.
    static PadScene* running();

    // Places, scales and fades the current type's controls by the layout and writes the steps back.
    void Refresh();
    // Reset, size, opacity and exit.
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent event);
    // Entering: the match music.
    void onEnter() override;

    int sizeStep = 0;
    int alphaStep = 0;

protected:
    PadScene() = default;
    bool init();

private:
    void buildMatchLook();
    void buildElements();
};
