// [Sdl][Input] SDL events as the game receives them: touches in design units under both fits,
// finger ids, keys and controller buttons by meaning, and the background rule of the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "SdlTestSupport.h"
#include "engine_sdl/SdlInput.h"
#include "engine_sdl/SdlView.h"

using engine::InputEvent;
using engine::KeyCode;
using engine::SdlInput;

namespace {

// Feeds hand-made SDL events straight into the input object and collects what the game would
// receive in events_. No window is opened and SDL's own event queue is not used, so the results do
// not depend on timing or on a display.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = engine::SdlView::headless({1000, 800});
        // The callback runs inside handle(), so events_ is already up to date when send() returns.
        input_ = std::make_unique<SdlInput>(*view_, [this](InputEvent e) { events_.push_back(std::move(e)); });
    }

    // Passes on the signal too, which is how the window tests learn about going to and coming from
    // the background.
    SdlInput::Signal send(const SDL_Event& e) { return input_->handle(e); }

    // Coordinates are window pixels with y down, as SDL reports them. The zeroed event leaves the
    // mouse id at 0, so it counts as a real mouse and not as one SDL made from a touch.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, not pixels. The touch id just has
    // to differ from SDL_MOUSE_TOUCHID, which marks fingers made from mouse events.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // A non-zero repeat marks a press the system generated because the key is held down.
    static SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    // Declared before input_ so that it is destroyed after it: the input object was given this
    // view and uses it to map touches.
    std::unique_ptr<engine::SdlView> view_;
    std::unique_ptr<SdlInput> input_;
    std::vector<InputEvent> events_;
};

// One row of the mapping table: a window pixel under a given fit and the design point it must turn
// into.
struct TouchCase {
    const char* name;
    engine::ResolutionPolicy policy;
    int frameX, frameY;     // pixels from the window's top left
    float designX, designY;  // where the game sees it, y up
};

// Combines the fixture with a table row, so SetUp gives each row a new view and an empty event
// list.
class SdlTouchMapping : public SdlInputTest, public ::testing::WithParamInterface<TouchCase> {};

// A 1000 x 800 window: show-all scales by 0.78125 with 87.5 pixels of border above and below;
// exact fit scales x by 0.78125 and y by 1.
TEST_P(SdlTouchMapping, MouseAndFingerLandOnTheSameDesignPoint) {
    const TouchCase& c = GetParam();
    view_->setDesignResolutionSize(1280, 800, c.policy);
    send(mouseButton(SDL_MOUSEBUTTONDOWN, c.frameX, c.frameY));
    // The same pixel as a fraction of the 1000 x 800 window: 500, 400 becomes 0.5, 0.5.
    send(finger(SDL_FINGERDOWN, 42, c.frameX / 1000.0f, c.frameY / 800.0f));
    ASSERT_EQ(events_.size(), 2u);
    for (const InputEvent& e : events_) {
        EXPECT_EQ(e.type, InputEvent::Type::TouchesBegan);
        // ASSERT ends the test here if the list is empty, before touches[0] is read.
        ASSERT_EQ(e.touches.size(), 1u);
        EXPECT_NEAR(e.touches[0].location.x, c.designX, 0.01);
        EXPECT_NEAR(e.touches[0].location.y, c.designY, 0.01);
    }
    EXPECT_EQ(events_[0].touches[0].id, 0);  // the mouse
    EXPECT_EQ(events_[1].touches[0].id, 1);  // the first finger
}

// Show-all, pixel 88: (88 - 87.5) / 0.78125 = 0.64 below the top, so y is 800 - 0.64 = 799.36.
// Pixel 750: 662.5 / 0.78125 = 848, so y is -48; touches on the border are passed on with
// positions outside the design area, not clamped. Exact fit, pixel 100, 700: x is 100 / 0.78125 =
// 128 and y is 800 - 700 = 100. The names become part of the test names and must be unique and
// without spaces.
INSTANTIATE_TEST_SUITE_P(
    Sdl, SdlTouchMapping,
    ::testing::Values(TouchCase{"ShowAllCentre", engine::ResolutionPolicy::ShowAll, 500, 400, 640, 400},
                      TouchCase{"ShowAllDesignTopLeft", engine::ResolutionPolicy::ShowAll, 0, 88, 0, 799.36f},
                      TouchCase{"ShowAllLowerBorder", engine::ResolutionPolicy::ShowAll, 100, 750, 128, -48},
                      TouchCase{"ExactFitCentre", engine::ResolutionPolicy::ExactFit, 500, 400, 640, 400},
                      TouchCase{"ExactFitCorner", engine::ResolutionPolicy::ExactFit, 100, 700, 128, 100}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(SdlInputTest, MouseIsTouchZeroFromPressThroughDragToRelease) {
    send(mouseMotion(10, 10));  // moving without a press is no touch
    // Another button neither starts a touch nor disturbs the left press that follows.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    send(mouseMotion(200, 100));
    send(mouseButton(SDL_MOUSEBUTTONUP, 300, 100));
    send(mouseMotion(400, 100));
    // Six events went in and three come out: the motion before the press, the right button and the
    // motion after the release are dropped.
    ASSERT_EQ(events_.size(), 3u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::TouchesBegan);
    EXPECT_EQ(events_[1].type, InputEvent::Type::TouchesMoved);
    EXPECT_EQ(events_[2].type, InputEvent::Type::TouchesEnded);
    for (const InputEvent& e : events_) EXPECT_EQ(e.touches.at(0).id, 0);
    // The release reports its own position, 300, and not the last dragged one, 200.
    EXPECT_GT(events_[2].touches[0].location.x, events_[1].touches[0].location.x);
}

TEST_F(SdlInputTest, FingersGetTheirOwnIdsAndAFreedIdIsReused) {
    send(finger(SDL_FINGERDOWN, 1001, 0.1f, 0.5f));
    send(finger(SDL_FINGERDOWN, 1002, 0.9f, 0.5f));
    send(finger(SDL_FINGERMOTION, 1002, 0.8f, 0.5f));
    send(finger(SDL_FINGERUP, 1001, 0.1f, 0.5f));
    // Id 1 went to finger 1001 and is free again after its release, while 1002 still holds 2. The
    // new finger takes the free 1 and not 3, so ids stay small however many touches come and go.
    send(finger(SDL_FINGERDOWN, 1003, 0.5f, 0.5f));
    ASSERT_EQ(events_.size(), 5u);
    EXPECT_EQ(events_[0].touches[0].id, 1);
    EXPECT_EQ(events_[1].touches[0].id, 2);
    EXPECT_EQ(events_[2].type, InputEvent::Type::TouchesMoved);
    EXPECT_EQ(events_[2].touches[0].id, 2);
    EXPECT_EQ(events_[3].type, InputEvent::Type::TouchesEnded);
    EXPECT_EQ(events_[3].touches[0].id, 1);
    EXPECT_EQ(events_[4].touches[0].id, 1);
}

// SDL can send a mouse event for a touch and a finger event for a mouse click, each marked with a
// special id. If the copies were let through, one tap would begin two touches.
TEST_F(SdlInputTest, TouchesSdlCopiesBetweenMouseAndFingersAreNotCountedTwice) {
    SDL_Event fromTouch = mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100);
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    send(fromTouch);
    SDL_Event fromMouse = finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f);
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    send(fromMouse);
    EXPECT_TRUE(events_.empty());
}

// An SDL key and the game key it must arrive as.
struct KeyCase {
    SDL_Keycode sym;
    KeyCode key;
};

class SdlKeyTable : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};

// Press and release must carry the same game key, or the game would be left with a key that never
// comes up.
TEST_P(SdlKeyTable, KeyboardKeyIsPressedAndReleasedByItsMeaning) {
    send(keyEvent(SDL_KEYDOWN, GetParam().sym));
    send(keyEvent(SDL_KEYUP, GetParam().sym));
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::KeyPressed);
    EXPECT_EQ(events_[0].key, GetParam().key);
    EXPECT_EQ(events_[1].type, InputEvent::Type::KeyReleased);
    EXPECT_EQ(events_[1].key, GetParam().key);
}

// Several keys may share one meaning: the number row and the keypad, F1 and M, Escape and the Back
// key, both Enter keys. A new key needs a row here as well as in the mapping.
INSTANTIATE_TEST_SUITE_P(
    Sdl, SdlKeyTable,
    ::testing::Values(KeyCase{SDLK_LEFT, KeyCode::LeftArrow}, KeyCase{SDLK_RIGHT, KeyCode::RightArrow},
                      KeyCase{SDLK_UP, KeyCode::UpArrow}, KeyCase{SDLK_DOWN, KeyCode::DownArrow},
                      KeyCase{SDLK_SPACE, KeyCode::Space}, KeyCase{SDLK_z, KeyCode::Z}, KeyCase{SDLK_x, KeyCode::X},
                      KeyCase{SDLK_1, KeyCode::Key1}, KeyCase{SDLK_2, KeyCode::Key2}, KeyCase{SDLK_3, KeyCode::Key3},
                      KeyCase{SDLK_KP_1, KeyCode::Key1}, KeyCase{SDLK_KP_3, KeyCode::Key3},
                      KeyCase{SDLK_F1, KeyCode::Menu}, KeyCase{SDLK_m, KeyCode::Menu},
                      KeyCase{SDLK_ESCAPE, KeyCode::Back}, KeyCase{SDLK_AC_BACK, KeyCode::Back},
                      KeyCase{SDLK_RETURN, KeyCode::Enter}, KeyCase{SDLK_KP_ENTER, KeyCode::Enter},
                      KeyCase{SDLK_BACKSPACE, KeyCode::Backspace}));

// The release is dropped along with the press, so the game sees no release of a key that never
// went down.
TEST_F(SdlInputTest, KeysTheGameDoesNotUseAreNotPassedOn) {
    for (SDL_Keycode sym : {SDLK_a, SDLK_q, SDLK_4, SDLK_TAB, SDLK_F2, SDLK_LSHIFT}) {
        send(keyEvent(SDL_KEYDOWN, sym));
        send(keyEvent(SDL_KEYUP, sym));
    }
    EXPECT_TRUE(events_.empty());
}

TEST_F(SdlInputTest, AHeldKeyActsOncePerPress) {
    send(keyEvent(SDL_KEYDOWN, SDLK_LEFT));
    // The last argument marks these two as repeats; of the four events sent, just the real press
    // and the release get through.
    send(keyEvent(SDL_KEYDOWN, SDLK_LEFT, 0, 1));
    send(keyEvent(SDL_KEYDOWN, SDLK_LEFT, 0, 1));
    send(keyEvent(SDL_KEYUP, SDLK_LEFT));
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::KeyPressed);
    EXPECT_EQ(events_[1].type, InputEvent::Type::KeyReleased);
}

TEST_F(SdlInputTest, FullscreenKeysAreNotGameKeys) {
    // Return by itself is the Enter key of the table above, so the Alt modifier has to be looked
    // at, and on the release as well as on the press.
    send(keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    send(keyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_LALT));
    send(keyEvent(SDL_KEYDOWN, SDLK_F11));
    send(keyEvent(SDL_KEYUP, SDLK_F11));
    EXPECT_TRUE(events_.empty());
}

TEST_F(SdlInputTest, TypedTextArrivesAsEnteredText) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds UTF-8 in a fixed array; the copy is cut to fit and stays terminated. The two
    // syllables take six bytes and must arrive together as one event.
    SDL_strlcpy(e.text.text, "한글", sizeof e.text.text);
    send(e);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::TextEntered);
    EXPECT_EQ(events_[0].text, "한글");
}

// A controller button and the keyboard meaning it shares.
struct ButtonCase {
    SDL_GameControllerButton button;
    KeyCode key;
};

class SdlControllerTable : public SdlInputTest, public ::testing::WithParamInterface<ButtonCase> {};

// Buttons leave as ordinary key events, so the game needs no separate handling for controllers.
TEST_P(SdlControllerTable, ControllerButtonMeansTheSameAsItsKey) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // SDL stores the button in a single byte, hence the cast from the enum.
    e.cbutton.button = Uint8(GetParam().button);
    send(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    send(e);
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::KeyPressed);
    EXPECT_EQ(events_[0].key, GetParam().key);
    EXPECT_EQ(events_[1].type, InputEvent::Type::KeyReleased);
}

// Letters on the pad do not match letters on the keyboard: button A is Z, button B is X, and
// button X is Space.
INSTANTIATE_TEST_SUITE_P(
    Sdl, SdlControllerTable,
    ::testing::Values(ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LeftArrow},
                      ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::RightArrow},
                      ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::UpArrow},
                      ButtonCase{SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::DownArrow},
                      ButtonCase{SDL_CONTROLLER_BUTTON_A, KeyCode::Z}, ButtonCase{SDL_CONTROLLER_BUTTON_B, KeyCode::X},
                      ButtonCase{SDL_CONTROLLER_BUTTON_X, KeyCode::Space},
                      ButtonCase{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::Key1},
                      ButtonCase{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::Key2},
                      ButtonCase{SDL_CONTROLLER_BUTTON_Y, KeyCode::Key3},
                      ButtonCase{SDL_CONTROLLER_BUTTON_START, KeyCode::Enter},
                      ButtonCase{SDL_CONTROLLER_BUTTON_BACK, KeyCode::Back}));

// Minimized and hidden both mean gone, shown and restored both mean back. Just a change between
// the two states gives a signal, so the second event of a pair answers None. The last two lines
// mix the pairs: hidden is undone by restored.
TEST_F(SdlInputTest, MinimizingGoesToTheBackgroundOnceAndRestoringComesBack) {
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_MINIMIZED)), SdlInput::Signal::EnterBackground);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_HIDDEN)), SdlInput::Signal::None);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_SHOWN)), SdlInput::Signal::EnterForeground);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_RESTORED)), SdlInput::Signal::None);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_HIDDEN)), SdlInput::Signal::EnterBackground);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_RESTORED)), SdlInput::Signal::EnterForeground);
}

TEST_F(SdlInputTest, LosingFocusIsNotGoingToTheBackground) {
    // A window without focus may still be visible, so neither losing focus nor the pointer leaving
    // may pause the game.
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), SdlInput::Signal::None);
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_LEAVE)), SdlInput::Signal::None);
    EXPECT_FALSE(input_->inBackground());
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)), SdlInput::Signal::None);
    // Un-maximizing a window that never left reports RESTORED too: no foreground call for it.
    EXPECT_EQ(send(windowEvent(SDL_WINDOWEVENT_RESTORED)), SdlInput::Signal::None);
}

TEST_F(SdlInputTest, TouchesHeldWhenTheWindowGoesAwayAreCancelled) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    send(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    // Drops the two begins so that the list below holds what minimizing causes and nothing else.
    events_.clear();
    // The releases may never reach a window that is gone, so held touches are ended by a cancel
    // instead of being left down in the game.
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    ASSERT_EQ(events_.size(), 2u);
    EXPECT_EQ(events_[0].type, InputEvent::Type::TouchesCancelled);
    EXPECT_EQ(events_[1].type, InputEvent::Type::TouchesCancelled);
    // The mouse is 0 and the finger is 1, so the sum of 1 checks both ids without fixing the order
    // of the two cancels.
    EXPECT_EQ(events_[0].touches[0].id + events_[1].touches[0].id, 1);
    events_.clear();
    send(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));  // the release of a cancelled press is not a touch
    EXPECT_TRUE(events_.empty());
}

TEST_F(SdlInputTest, WindowResizingChangesTheMappingOfLaterTouches) {
    view_->setDesignResolutionSize(1280, 800, engine::ResolutionPolicy::ExactFit);
    SDL_Event e = windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    // For a size change SDL puts the new width in data1 and the new height in data2.
    e.window.data1 = 640;
    e.window.data2 = 400;
    send(e);
    // Handling the event updates the view itself, so the view and the touches cannot disagree
    // about the size.
    EXPECT_EQ(view_->getFrameSize(), engine::Size(640, 400));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 320, 100));
    ASSERT_EQ(events_.size(), 1u);
    // The 640 x 400 window scales both axes by 0.5: x is 320 / 0.5 = 640, and 100 pixels from the
    // top is 200 units, so y is 800 - 200 = 600. With the old 1000 x 800 size the point would have
    // been 409.6, 700.
    EXPECT_NEAR(events_[0].touches[0].location.x, 640, 0.01);
    EXPECT_NEAR(events_[0].touches[0].location.y, 600, 0.01);
}

}  // namespace
