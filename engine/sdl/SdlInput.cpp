// Event translation: touches, keys, controller hot-plug, window resizing and the background rule.
#include "engine_sdl/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Director.h"

namespace engine {

// Each SDL event given to handle() becomes an InputEvent for the sink, a change to the view or the
// controller list, a returned Signal, or nothing. Mouse and finger positions pass through touch(),
// which maps them to design coordinates; keys and controller buttons pass through the two tables
// here and then key(). The mouse flag and the finger map hold the presses in progress, so moves
// and ends are passed on only for a press that began. Going to the background cancels and forgets
// those presses, and the background flag keeps repeated window events from signalling the same
// change twice.
KeyCode keyForSdlKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_z: return KeyCode::Z;
        case SDLK_x: return KeyCode::X;
        case SDLK_1:
        case SDLK_KP_1: return KeyCode::Key1;
        case SDLK_2:
        case SDLK_KP_2: return KeyCode::Key2;
        case SDLK_3:
        case SDLK_KP_3: return KeyCode::Key3;
        case SDLK_F1:
        case SDLK_m:
        case SDLK_MENU:
        case SDLK_APPLICATION: return KeyCode::Menu;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        default: return KeyCode::None;
    }
}

// Gives the same codes as the keyboard table, so a listener need not know which device was used.
// Buttons not listed, such as the stick clicks, give None, which key() drops.
KeyCode keyForControllerButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::Z;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::X;
        case SDL_CONTROLLER_BUTTON_X: return KeyCode::Space;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return KeyCode::Key1;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::Key2;
        case SDL_CONTROLLER_BUTTON_Y: return KeyCode::Key3;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::Enter;
        case SDL_CONTROLLER_BUTTON_BACK: return KeyCode::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return KeyCode::Menu;
        default: return KeyCode::None;
    }
}

namespace {

// Tested on both press and release, so that neither half of the shortcut reaches the game as a
// key.
bool isFullscreenToggle(const SDL_Keysym& k) {
    const bool enter = k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER;
    return k.sym == SDLK_F11 || (enter && (k.mod & KMOD_ALT) != 0);
}

}  // namespace

SdlInput::SdlInput(SdlView& view, std::function<void(InputEvent)> sink) : view_(view), sink_(std::move(sink)) {
    // Without a sink of the caller's own, events join the Director's input queue.
    if (!sink_) sink_ = [](InputEvent e) { Director::getInstance()->queueInput(std::move(e)); };
}

SdlInput::~SdlInput() {
    // The map owns one open handle per connected controller.
    for (auto& c : controllers_) SDL_GameControllerClose(c.second);
}

void SdlInput::touch(InputEvent::Type type, ActiveTouch& t, Vec2 framePoint) {
    // The mapped position is kept in the caller's record because a later cancel has no position of
    // its own and reports this one.
    t.location = view_.frameToDesign(framePoint);
    InputEvent e;
    e.type = type;
    e.touches.push_back(TouchPoint{t.id, t.location});
    sink_(std::move(e));
}

void SdlInput::key(bool pressed, KeyCode code) {
    // Both tables answer None for keys the game does not use, so callers can pass their result on
    // unchecked.
    if (code == KeyCode::None) return;
    InputEvent e;
    e.type = pressed ? InputEvent::Type::KeyPressed : InputEvent::Type::KeyReleased;
    e.key = code;
    sink_(std::move(e));
}

void SdlInput::fingerEvent(const SDL_TouchFingerEvent& f, Uint32 type) {
    // Touches SDL makes up from the mouse are already the mouse.
    if (f.touchId == SDL_MOUSE_TOUCHID) return;
    const Size frame = view_.getFrameSize();
    // On a frame 800 wide, an x of 0.5 becomes 400, the same window units the mouse events are
    // handled in.
    const Vec2 p(f.x * frame.width, f.y * frame.height);  // SDL gives positions normalised to the window
    auto it = fingers_.find(f.fingerId);
    if (type == SDL_FINGERDOWN) {
        // A second press of a finger already down is ignored, keeping its id and its single
        // beginning.
        if (it != fingers_.end()) return;
        // The smallest id no finger holds: ids stay small and are reused, as on a phone.
        int id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& t) { return t.second.id == id; })) ++id;
        // With ids 1 and 3 held, the search above stops at 2. The entry is added only afterwards,
        // so the search compares held fingers alone.
        ActiveTouch& t = fingers_[f.fingerId];
        t.id = id;
        touch(InputEvent::Type::TouchesBegan, t, p);
        return;
    }
    // A finger forgotten by enterBackground() may still move or lift; with no record here, those
    // events are dropped.
    if (it == fingers_.end()) return;
    if (type == SDL_FINGERMOTION) {
        touch(InputEvent::Type::TouchesMoved, it->second, p);
    } else {
        // Copied because erasing destroys the record, while touch() still needs its id. The finger
        // is already gone from the map when the sink hears of the end.
        ActiveTouch t = it->second;
        fingers_.erase(it);
        touch(InputEvent::Type::TouchesEnded, t, p);
    }
}

SdlInput::Signal SdlInput::enterBackground() {
    // Minimising and hiding can both be reported for one departure; only the first cancels presses
    // and returns the signal.
    if (background_) return Signal::None;
    background_ = true;
    // A press held while the window goes away would stay claimed forever; it is cancelled instead.
    auto cancel = [this](const ActiveTouch& t) {
        InputEvent e;
        e.type = InputEvent::Type::TouchesCancelled;
        e.touches.push_back(TouchPoint{t.id, t.location});
        sink_(std::move(e));
    };
    if (mouseDown_) cancel(mouse_);
    for (auto& f : fingers_) cancel(f.second);
    // Cleared so that a button released later does not send an end for a touch already cancelled.
    mouseDown_ = false;
    fingers_.clear();
    return Signal::EnterBackground;
}

SdlInput::Signal SdlInput::enterForeground() {
    if (!background_) return Signal::None;
    background_ = false;
    return Signal::EnterForeground;
}

SdlInput::Signal SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: return Signal::Quit;

        case SDL_MOUSEBUTTONDOWN:
            // Mouse events SDL makes up from a touch are skipped, as the finger events already
            // report it. A press while the button counts as held is skipped too, so each beginning
            // has one end.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_) break;
            mouseDown_ = true;
            touch(InputEvent::Type::TouchesBegan, mouse_, Vec2(float(e.button.x), float(e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            touch(InputEvent::Type::TouchesMoved, mouse_, Vec2(float(e.motion.x), float(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only after a press seen here, so one that follows a cancel sends
            // nothing.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            touch(InputEvent::Type::TouchesEnded, mouse_, Vec2(float(e.button.x), float(e.button.y)));
            break;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: fingerEvent(e.tfinger, e.type); break;

        case SDL_KEYDOWN:
            if (isFullscreenToggle(e.key.keysym)) {
                // The repeat test sits inside this branch so that a held shortcut neither flips
                // the window back and forth nor falls through to the game as Enter.
                if (!e.key.repeat) view_.toggleFullscreen();
            } else if (!e.key.repeat) {  // the game's keys act once per press; held keys do not repeat
                key(true, keyForSdlKey(e.key.keysym.sym));
            }
            break;
        case SDL_KEYUP:
            if (!isFullscreenToggle(e.key.keysym)) key(false, keyForSdlKey(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT: {
            InputEvent t;
            t.type = InputEvent::Type::TextEntered;
            // Typed text travels apart from the key codes: it is what the keyboard layout
            // produced, in UTF-8, and may hold more than one character.
            t.text = e.text.text;
            sink_(std::move(t));
            break;
        }

        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, but in the removal event it is an instance id, so
            // the map is keyed by the instance id.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                // SDL counts opens of the same controller; closing gives back the extra one and
                // leaves the stored handle valid.
                if (controllers_.count(id)) SDL_GameControllerClose(c);
                else controllers_[id] = c;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers_.find(e.cdevice.which); it != controllers_.end()) {
                SDL_GameControllerClose(it->second);
                controllers_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            key(e.type == SDL_CONTROLLERBUTTONDOWN, keyForControllerButton(SDL_GameControllerButton(e.cbutton.button)));
            break;

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Also sent when the program itself changes the size, as on a switch to
                    // fullscreen, so the view follows both cases.
                    view_.frameResized(Size(float(e.window.data1), float(e.window.data2)));
                    break;
                // Losing focus is not leaving: a glance at another window must not end an online match.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: return enterBackground();
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                // A window can be maximised or shown without having been away; enterForeground()
                // then returns None.
                case SDL_WINDOWEVENT_MAXIMIZED: return enterForeground();
                default: break;
            }
            break;
        // The application-wide counterparts of the window events, sent on mobile systems; they
        // share the same flag, so a change reported both ways is signalled once.
        case SDL_APP_DIDENTERBACKGROUND: return enterBackground();
        case SDL_APP_WILLENTERFOREGROUND: return enterForeground();
        default: break;
    }
    return Signal::None;
}

}  // namespace engine
