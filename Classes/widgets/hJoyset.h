// The lobby's control-settings panel: four control types to choose from, a preview of the chosen one,
// and, for the d-pad and the stick, the way into the layout editor.
#pragma once

#include "engine/ControlButton.h"
#include "engine/Scene.h"

class hJoyset : public engine::Layer {
public:
    // The panel under the lobby (z-order equal to the tag).
    static constexpr int kTagLobby = 600;
    // Children: background, preview, title, the four type buttons (type t is kFirstType + t - 1),
    // the editor's button and the close button.
    static constexpr int kBackground = 1, kPreview = 2, kTitle = 3, kFirstType = 5, kCustom = 20, kClose = 100;
    static constexpr int kTypes = 4;
    static constexpr float kWidth = 986, kHeight = 558;

    // The panel, hidden, with the stored control type chosen (and stored again by Refresh).
    static hJoyset* create();

    // Shows `joyChoice`: preview, editor button for types 3 and 4, highlighted type button; sets
    // `padType` and stores "JOYPADTYPE" at once.
    void Refresh();
    // Pops the panel open; only when closed and at rest.
    void Show();
    // Pops it closed; only when open and at rest. Returns true when the closing began.
    bool Hide();
    // The type buttons 5-8 and the editor's button 20.
    void touchUpInsideAction(engine::Ref* sender, engine::ControlEvent event);
    // End of the closing: not shown, hidden.
    void HideDone();

    engine::ControlButton* typeButton(int type) const {
        return getChildByTag<engine::ControlButton>(kFirstType + type - 1);
    }
    engine::ControlButton* closeButton() const { return getChildByTag<engine::ControlButton>(kClose); }

    int joyChoice = 1;
    bool joyShown = false;

protected:
    hJoyset() = default;
    bool init();
};
