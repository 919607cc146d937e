// SDL events to the game's input: the mouse and fingers as touches in design units, keys and
// controller buttons by meaning, and what the window's state means for the application.
#pragma once

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <functional>
#include <map>

#include "engine/InputEvent.h"
#include "engine_sdl/SdlView.h"

namespace engine {

// The game key a keyboard key means; KeyCode::None for keys the game does not use.
KeyCode keyForSdlKey(SDL_Keycode key);
// The game key a controller button means (d-pad as arrows, face buttons as the play keys).
KeyCode keyForControllerButton(SDL_GameControllerButton button);

class SdlInput {
public:
    // What an event means beyond input for the game.
    enum class Signal { None, Quit, EnterBackground, EnterForeground };

    // Input goes to `sink` (the Director's queue by default). The view maps frame points to design units
    // and is resized and switched to fullscreen by the window's events.
    explicit SdlInput(SdlView& view, std::function<void(InputEvent)> sink = {});
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Translates one event. Main thread.
    Signal handle(const SDL_Event& event);
    bool inBackground() const { return background_; }

private:
    struct ActiveTouch {
        int id = 0;
        Vec2 location;  // design units, where it was last seen
    };
    void touch(InputEvent::Type type, ActiveTouch& t, Vec2 framePoint);
    void fingerEvent(const SDL_TouchFingerEvent& f, Uint32 type);
    void key(bool pressed, KeyCode code);
    Signal enterBackground();
    Signal enterForeground();

    SdlView& view_;
    std::function<void(InputEvent)> sink_;
    bool background_ = false;
    bool mouseDown_ = false;
    ActiveTouch mouse_;                           // always id 0
    std::map<SDL_FingerID, ActiveTouch> fingers_;  // further ids 1, 2, ...
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
};

}  // namespace engine
