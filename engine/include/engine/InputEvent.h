// Raw input the backends queue for the Director: touches in design units (y up), keys by meaning.
#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

// The game's keys, by meaning; backends map keyboards and controllers onto these.
enum class KeyCode {
    None,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Z,
    X,
    Key1,
    Key2,
    Key3,
    Menu,
    Back,  // Escape on a keyboard
    Enter,
    Backspace,
};

struct TouchPoint {
    int id = 0;      // the mouse is touch 0; fingers get further ids
    Vec2 location;   // design units, origin lower left
};

struct InputEvent {
    enum class Type {
        TouchesBegan,
        TouchesMoved,
        TouchesEnded,
        TouchesCancelled,
        KeyPressed,
        KeyReleased,
        TextEntered,  // committed text for the focused text box
    };
    Type type = Type::TouchesBegan;
    std::vector<TouchPoint> touches;
    KeyCode key = KeyCode::None;
    std::string text;
};

}  // namespace engine
