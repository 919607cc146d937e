// The match screen's input on a stand-in screen: a layer holding the two boards of the board tests,
// the empty d-pad and stick layers, and the input helper, fed through the engine's queued input.
#pragma once

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "BoardFixture.h"
#include "InputDriver.h"
#include "board/hBoardTypes.h"
#include "engine/Director.h"
#include "screens/hMatchInput.h"
#include "widgets/hPad.h"

// Failures show actions by their number.
inline void PrintTo(TouchType t, std::ostream* os) { *os << "TouchType " << int(t); }

// Plays the match screen's part for the input: holds the children the input looks for and passes
// the stick's reports on, keeping a list of them.
class InputScreen : public engine::Layer, public hPadListener {
public:
    static InputScreen* create() {
        auto* s = new InputScreen();
        s->autorelease();
        return s;
    }
    void padTouchEvent(int direction) override {
        reports.push_back(direction);
        input.padTouchEvent(direction);
    }

    hMatchInput input{this};
    std::vector<int> reports;
};

class InputTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        screen = InputScreen::create();
        scene->addChild(screen);
        screen->addChild(engine::Layer::create(), hMatchInput::kTagDPadLayer, hMatchInput::kTagDPadLayer);
        screen->addChild(engine::Layer::create(), hMatchInput::kTagStickLayer, hMatchInput::kTagStickLayer);
        build();
        // The boards move onto the stand-in screen, where the input finds board 1001.
        for (hBoard* bd : {player, opponent}) {
            engine::RefPtr<hBoard> keep(bd);
            const int tag = bd->getTag();
            bd->removeFromParentAndCleanup(false);
            screen->addChild(bd, tag, tag);
        }
    }
    void TearDown() override {
        hGame::get()->padType = 1;
        BoardTest::TearDown();
    }

    hMatchInput& input() { return screen->input; }

    // The player's pair in play in an empty well at column `column`, high enough to fall for seconds.
    void pairInPlay(int column = 2) { pairAt(player, engine::Vec2(62.0f * column, 600), Up); }

    // Touches of several fingers delivered in one event of one frame.
    static void touches(engine::InputEvent::Type type, std::initializer_list<engine::TouchPoint> points) {
        engine::InputEvent e;
        e.type = type;
        e.touches = points;
        engine::Director::getInstance()->queueInput(std::move(e));
    }

    // The frames, counted from a press at `at` with finger 1 (frame 0), in which the pair moved a
    // column or made a soft drop of 61 (the fall itself takes 1.5 a frame).
    std::vector<int> movesWhileHeld(engine::Vec2 at, int framesHeld) {
        std::vector<int> moved;
        engine::Vec2 last = player->pivot;
        controls_test::touchDown(at, 1);
        for (int f = 0; f <= framesHeld; ++f) {
            if (f > 0) frames(1);
            const engine::Vec2 now = player->pivot;
            if (std::fabs(now.x - last.x) > 30 || std::fabs(now.y - last.y) > 30) moved.push_back(f);
            last = now;
        }
        return moved;
    }

    InputScreen* screen = nullptr;
};
