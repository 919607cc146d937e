// HelpScene's steps: the pictures of each, the hand-and-pair loops, the board demonstrations, the
// credits roll, and the small operations the loops call.
#include "screens/HelpScene.h"

#include "board/hBoardHelp.h"
#include "board/hMover.h"
#include "board/hBoardTypes.h"
#include "engine/ActionFade.h"
#include "engine/ActionInstants.h"
#include "engine/ActionMove.h"
#include "engine/Sprite.h"
#include "shell/hGame.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

// The helpers return the common base type, so waits, calls and moves can stand together in one
// braced list.
FiniteTimeAction* wait(float seconds) { return DelayTime::create(seconds); }
FiniteTimeAction* call(std::function<void()> fn) { return CallFunc::create(std::move(fn)); }
// The hand moves in a straight line to an absolute place.
FiniteTimeAction* handTo(float seconds, Vec2 at) { return MoveTo::create(seconds, at); }

// Both pictures measure 158 by 133, so swapping them does not shift the hand.
const Rect kHandUp(580, 1556, 158, 133), kHandDown(1298, 930, 158, 133);
constexpr float kPhoneFade = 0.3f;
// 440 units lower than the usual board place at y 400, for the steps that use a lowered board.
const Vec2 kLowBoard(655, -40);

}  // namespace

// Step1 to Step4 fill this by position in a braced list, so a member that is moved or inserted
// changes the meaning of all four lists.
struct HelpScene::PairStep {
    Rect hintA;
    Vec2 hintAAt;
    Rect hintB;
    Vec2 hintBAt;
    bool mirrorB;
    Vec2 hand;
    Vec2 pair;
    int first, second;
};

// Maps the position in the tutorial to a step method, and the two numberings part after 4:
// position 5 runs Step10, 6 runs Step5, and 10 runs Step9. Text images follow the method's number,
// so position 5 shows help_text_10. Position 0 has no case and leaves the introduction as init
// built it.
void HelpScene::StepNext() {
    switch (stepNumber) {
        case 1: Step1(); break;
        case 2: Step2(); break;
        case 3: Step3(); break;
        case 4: Step4(); break;
        case 5: Step10(); break;
        case 6: Step5(); break;
        case 7: Step6(); break;
        case 8: Step7(); break;
        case 9: Step8(); break;
        case 10: Step9(); break;
        default: break;
    }
}

void HelpScene::ShowPictures(const std::string& phone, const std::string& text) {
    getChildByTag<Sprite>(kPhone)->setTexture(phone);
    getChildByTag<Sprite>(kText)->setTexture(text);
}

// Does not stop an earlier loop. Each caller first calls stopAllActions on the hand; without that,
// two demonstrations would run at once.
void HelpScene::Loop(const std::vector<FiniteTimeAction*>& steps) {
    getChildByTag(kHand)->runAction(RepeatForever::create(Sequence::create(steps)));
}

void HelpScene::StartPairStep(const PairStep& s) {
    Node* hand = getChildByTag(kHand);
    hand->stopAllActions();
    board()->setVisible(false);
    auto* hintA = getChildByTag<Sprite>(kHintA);
    hintA->setTextureRect(s.hintA);
    hintA->setPosition(s.hintAAt);
    hintA->setFlippedX(false);
    hintA->setOpacity(255);
    hintA->setVisible(true);
    auto* hintB = getChildByTag<Sprite>(kHintB);
    hintB->setTextureRect(s.hintB);
    hintB->setPosition(s.hintBAt);
    hintB->setFlippedX(s.mirrorB);
    hintB->setOpacity(255);
    hintB->setVisible(true);
    hand->setPosition(s.hand);
    hand->setVisible(true);
    // The previous loop may have been stopped between TouchDown and TouchUp, so the hand is put
    // back to released here.
    TouchUp();
    hMover* demo = pair();
    // Place and target are reset together, so no target left from the last step remains, and the
    // two pieces are built anew before the pair is shown.
    demo->setPosition(s.pair);
    demo->target = s.pair;
    demo->Reset();
    demo->NewMinis(s.first, s.second);
    demo->setVisible(true);
}

// Hand and pair go right, back, left and back, ending where they began, so the loop needs no dark
// reset. The indicator appears after 0.5 + 0.5 + 4 x 0.8 = 4.2 s, and a round lasts 5.2 s.
void HelpScene::Step1() {
    ShowPictures("phone_bgr_1.png", hGame::get()->LocalString("help_text_1"));
    StartPairStep({Rect(517, 108, 110, 32), Vec2(680, 480), Rect(366, 108, 149, 32), Vec2(950, 600), false,
                   Vec2(945, 450), Vec2(650, 500), Color1, Color2});
    std::vector<FiniteTimeAction*> steps{wait(0.5f), call([this] { TouchDown(); }), wait(0.5f)};
    const struct {
        Vec2 hand;
        int pairX;
    } moves[] = {{{1007, 450}, 708}, {{945, 450}, 650}, {{883, 450}, 591}, {{945, 450}, 650}};
    // The x value is copied into the callback, because `moves` is gone by the time the loop runs.
    for (const auto& m : moves)
        steps.insert(steps.end(), {handTo(0.5f, m.hand), call([this, x = m.pairX] { MiniMove(x, 500); }), wait(0.3f)});
    steps.insert(steps.end(), {call([this] { TouchUp(); }), call([this] { StepDone(); }), wait(1)});
    Loop(steps);
}

// The pair sinks by 60 at each stroke, from 570 to 390. The phone is then darkened, and the 0.5 s
// wait outlasts the 0.3 s fade, so the jump back to the start happens unseen.
void HelpScene::Step2() {
    ShowPictures("phone_bgr_1.png", hGame::get()->LocalString("help_text_2"));
    StartPairStep({Rect(1565, 0, 31, 182), Vec2(630, 540), Rect(1598, 0, 31, 182), Vec2(920, 540), false,
                   Vec2(970, 550), Vec2(650, 570), Color3, Color4});
    Loop({wait(1), call([this] { TouchDown(); }), wait(0.5f),
          handTo(0.2f, Vec2(970, 490)), call([this] { MiniMove(650, 510); }), wait(0.1f),
          handTo(0.2f, Vec2(970, 430)), call([this] { MiniMove(650, 450); }), wait(0.1f),
          handTo(0.2f, Vec2(970, 370)), call([this] { MiniMove(650, 390); }), wait(0.5f),
          call([this] { TouchUp(); }), call([this] { StepDone(); }), wait(1), call([this] { PhoneOff(); }), wait(0.5f),
          Place::create(Vec2(970, 550)), call([this] { MiniMove(650, 570); }), wait(0.8f),
          call([this] { PhoneOn(); })});
}

// Step3Quick plays its animation on the pair, so Step3Reset builds the same two colours again
// while the phone is dark, before the next round.
void HelpScene::Step3() {
    ShowPictures("phone_bgr_1.png", hGame::get()->LocalString("help_text_3"));
    StartPairStep({Rect(1264, 930, 32, 135), Vec2(630, 550), Rect(1230, 930, 32, 135), Vec2(920, 550), false,
                   Vec2(970, 400), Vec2(650, 590), Color3, Color1});
    Loop({wait(1), call([this] { TouchDown(); }), wait(0.5f), handTo(0.5f, Vec2(970, 520)),
          call([this] { Step3Quick(); }), wait(0.5f), call([this] { TouchUp(); }), call([this] { StepDone(); }), wait(1),
          call([this] { PhoneOff(); }), wait(0.5f), call([this] { Step3Reset(); }), Place::create(Vec2(970, 370)),
          call([this] { MiniMove(650, 590); }), wait(0.8f), call([this] { PhoneOn(); })});
}

// Four phases at x 610, 758, 906 and 1054, each of four quarter turns. Even phases turn
// counter-clockwise and flash hint B, odd ones turn clockwise and flash hint A. The indicator
// appears after 1 + 4 x 1.6 + 3 x 0.5 = 8.9 s.
void HelpScene::Step4() {
    ShowPictures("phone_bgr_2.png", hGame::get()->LocalString("help_text_4"));
    const Rect turn(974, 1297, 37, 98);
    StartPairStep({turn, Vec2(925, 550), turn, Vec2(760, 550), true, Vec2(610, 380), Vec2(810, 520), Color3, Color1});
    // Control type 1: the outer-left and inner-right quarters turn counter-clockwise, the other two clockwise.
    const int counter[4][2] = {{Up, Left}, {Left, Down}, {Down, Right}, {Right, Up}};
    // In both tables each turn starts where the last one ended, and the fourth returns to Up, so
    // any phase can follow any other.
    const int clockwise[4][2] = {{Up, Right}, {Right, Down}, {Down, Left}, {Left, Up}};
    const float xs[4] = {610, 758, 906, 1054};
    std::vector<FiniteTimeAction*> steps{wait(1)};
    for (int phase = 0; phase < 4; ++phase) {
        // The hand already stands at the first place, so phase 0 needs no move; the last action of
        // the loop brings it back there.
        if (phase > 0) steps.push_back(handTo(0.5f, Vec2(xs[phase], 380)));
        const bool ccw = phase % 2 == 0;
        for (const auto& t : ccw ? counter : clockwise)
            steps.insert(steps.end(), {call([this] { TouchDown(); }), wait(0.2f), call([this, from = t[0], to = t[1], ccw] {
                                           TouchUp();
                                           Step4Orien(from, to, ccw);
                                       }),
                                       wait(0.2f)});
    }
    steps.insert(steps.end(), {call([this] { StepDone(); }), handTo(0.5f, Vec2(610, 380))});
    Loop(steps);
}

// Shared by the steps played on the board. `seconds` is the time given to the demonstration before
// the indicator appears: with 5, it shows at 5.5 s, the phone darkens at 6.5 s and the layout is
// loaded again at 7 s, ready for the next round.
void HelpScene::StartBoardStep(Vec2 at, int layout, bool resetFirst, float seconds) {
    getChildByTag(kHintA)->setVisible(false);
    getChildByTag(kHintB)->setVisible(false);
    Node* hand = getChildByTag(kHand);
    hand->stopAllActions();
    hand->setVisible(false);
    pair()->setVisible(false);
    hBoardHelp* b = board();
    b->setVisible(true);
    b->setPosition(at);
    // Without the reset, the layout is loaded onto a board that the caller of StepNext has just
    // emptied. A new path into Step5 or Step6 must empty it as well.
    if (resetFirst) b->Reset();
    b->LoadLayout(layout);
    // Loading alone starts nothing; StepBoardStart sets the board going half a second later. The
    // reload comes 0.5 s after PhoneOff, when the 0.3 s fade is over.
    Loop({wait(0.5f), call([this] { StepBoardStart(); }), wait(seconds), call([this] { StepDone(); }), wait(1),
          call([this] { PhoneOff(); }), wait(0.5f), call([this, layout] { StepBoard(layout); }),
          call([this] { PhoneOn(); })});
}

void HelpScene::Step5() {
    ShowPictures("phone_bgr_3.png", hGame::get()->LocalString("help_text_5"));
    StartBoardStep(Vec2(655, 400), hBoardHelp::FourClear, false, 5);
}

void HelpScene::Step6() {
    ShowPictures("phone_bgr_3.png", hGame::get()->LocalString("help_text_6"));
    StartBoardStep(Vec2(655, 400), hBoardHelp::FourChain, false, 9);
}

void HelpScene::Step7() {
    ShowPictures("phone_bgr_3.png", hGame::get()->LocalString("help_text_7"));
    StartBoardStep(Vec2(655, 400), hBoardHelp::GarbageClear, true, 5);
}

void HelpScene::Step8() {
    ShowPictures("phone_bgr_4.png", hGame::get()->LocalString("help_text_8"));
    StartBoardStep(kLowBoard, hBoardHelp::TopFilled, true, 4);
}

// Runs at position 5, between the pair steps and the board steps. Only the pictures remain; the
// hidden hand still times the indicator, which appears after 2 s.
void HelpScene::Step10() {
    ShowPictures("phone_bgr_6.png", hGame::get()->LocalString("help_text_10"));
    for (int tag : {kHintA, kHintB, kHand, kPair, kBoard, kCredits}) getChildByTag(tag)->setVisible(false);
    getChildByTag(kHand)->stopAllActions();
    Loop({wait(2), call([this] { StepDone(); })});
}

// Runs at the last position. The indicator comes after 1 s while the credits still roll, so the
// player need not wait for their end.
void HelpScene::Step9() {
    hGame* game = hGame::get();
    ShowPictures(game->LocalString("phone_bgr_5"), game->LocalString("help_text_9"));
    for (int tag : {kHintA, kHintB, kHand, kPair}) getChildByTag(tag)->setVisible(false);
    getChildByTag(kHand)->stopAllActions();
    hBoardHelp* b = board();
    b->setPosition(kLowBoard);
    b->Reset();
    b->setVisible(false);
    getChildByTag(kCredits)->setVisible(true);
    schedule(&HelpScene::step, 0.01f);
    Loop({wait(1), call([this] { StepDone(); })});
}

// The lower half starts at -1024 and stops the roll when it passes 1150, after 2175 calls. The
// gift button has then risen from -2080 to 95; it passes 0, where AskGift begins to accept it, at
// call 2080.
void HelpScene::step(float) {
    Node* credits = getChildByTag(kCredits);
    for (int tag : {kCreditsUpper, kCreditsLower, kGift}) {
        Node* n = credits->getChildByTag(tag);
        n->setPosition(n->getPositionX(), n->getPositionY() + 1);
    }
    if (credits->getChildByTag(kCreditsLower)->getPositionY() > kRollEnd) unschedule(&HelpScene::step);
}

// The indicator is also the gate for touches: until it is visible, onTouchesEnded advances
// nothing. Loops call this every round, and showing it again changes nothing.
void HelpScene::StepDone() { getChildByTag(kNext)->setVisible(true); }

void HelpScene::StepBoard(int type) {
    board()->Reset();
    board()->LoadLayout(type);
}

void HelpScene::StepBoardStart() { board()->state = hBoard::Falling; }

// Compares with the target and not the current position, which may still be on its way. From (650,
// 500) to (708, 500) it clicks and leaves the position alone; from (650, 390) to (650, 570) it is
// silent and jumps.
void HelpScene::MiniMove(int x, int y) {
    hMover* demo = pair();
    if (float(x) != demo->target.x) hGame::get()->playSound("sfx_move.wav");
    if (demo->target.y < float(y)) demo->setPosition(float(x), float(y));
    demo->target = Vec2(float(x), float(y));
}

void HelpScene::Step3Reset() { pair()->NewMinis(Color3, Color1); }

void HelpScene::Step3Quick() { pair()->HelpQucikAni(Color3, Color1); }

// The flash lasts 0.1 + 0.3 = 0.4 s, the same as one quarter turn in Step4's loop, so it is over
// when the same hint flashes again.
void HelpScene::Step4Orien(int from, int to, bool flag) {
    Node* hint = getChildByTag(flag ? kHintB : kHintA);
    hint->runAction(Sequence::create(FadeOut::create(0.1f), FadeIn::create(0.3f)));
    pair()->OrienAni(from, to, false);
    hGame::get()->playSound("sfx_spin.mp3");
}

void HelpScene::TouchDown() {
    Node* hand = getChildByTag(kHand);
    hand->getChildByTag<Sprite>(kHandPicture)->setTextureRect(kHandDown);
    hand->getChildByTag(kHandRing)->setVisible(true);
    hand->getChildByTag(kHandGlow)->setVisible(true);
}

void HelpScene::TouchUp() {
    Node* hand = getChildByTag(kHand);
    hand->getChildByTag<Sprite>(kHandPicture)->setTextureRect(kHandUp);
    hand->getChildByTag(kHandRing)->setVisible(false);
    hand->getChildByTag(kHandGlow)->setVisible(false);
}

// A fade that is still running is ended first, so that an advance in the dark lights the phone.
void HelpScene::PhoneOff() {
    Node* cover = getChildByTag(kCover);
    cover->stopAllActions();
    cover->runAction(FadeIn::create(kPhoneFade));
}

// Each loop that darkens the phone calls this after its reset, and so does every advance, so a
// step can begin in the middle of another's dark phase.
void HelpScene::PhoneOn() {
    Node* cover = getChildByTag(kCover);
    cover->stopAllActions();
    cover->runAction(FadeOut::create(kPhoneFade));
}
