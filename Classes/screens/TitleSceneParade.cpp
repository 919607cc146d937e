// TitleScene's piece parade: four groups of pieces hop across the screen, turn their faces and leave.
#include <cstdlib>

#include "screens/TitleScene.h"
#include "engine/ActionInstants.h"
#include "engine/ActionMove.h"
#include "engine/RandomSeed.h"
#include "board/hBoardTypes.h"
#include "board/hMini.h"

using namespace engine;

namespace {

// One of the four colours.
int randomKind() { return int(lrand48() % 4) + 1; }

}  // namespace

// All four groups are created at once, and their opening delays set the order of appearance. The
// groups finish 10 s (6 + 1 + 3), 21 s (5 + 10 + 1 + 5), 33 s (18 + 10 + 5) and 40.5 s (30.5 + 10)
// after the start, so a pass is over before the next one begins at 43 s.
void TitleScene::initMiniAction() {
    srand48(drawSeed());
    const int block = int(MiniType::Block);
    auto add = [this](int kind, Vec2 at, float scale) {
        hMini* piece = hMini::createMini(kind);
        piece->setPosition(at);
        piece->setScale(scale);
        addChild(piece, kParadeZ);
        return piece;
    };
    // The step keeps a raw pointer to the piece whose sequence runs it, so Del has to stay the
    // last step of every sequence.
    auto step = [this](void (TitleScene::*what)(hMini*), hMini* piece) {
        return CallFunc::create([this, what, piece] { (this->*what)(piece); });
    };

    hMini* first = add(randomKind(), Vec2(1380, 80), 1.5f);
    first->runAction(Sequence::create(JumpBy::create(6, Vec2(-900, 0), 70, 10), step(&TitleScene::Face, first),
                                      DelayTime::create(1), step(&TitleScene::Flip, first),
                                      JumpBy::create(3, Vec2(900, 0), 50, 10), step(&TitleScene::Del, first)));

    for (int i = 1; i <= 3; ++i) {
        // Starts at -100, -200 and -300 and ends at 1580, 1480 and 1380, past the right edge of
        // the 1280-wide design.
        hMini* piece = add(block, Vec2(-100.0f * i, 80), 1.5f);
        piece->runAction(Sequence::create(DelayTime::create(5), JumpBy::create(10, Vec2(1680, 0), 70, 14 + i),
                                          step(&TitleScene::Face, piece), DelayTime::create(1),
                                          JumpBy::create(5, Vec2(-1680, 0), 50, 14 + i),
                                          step(&TitleScene::Del, piece)));
    }

    for (int i = 15; i <= 24; ++i) {
        const int kind = randomKind();
        const int r = int(lrand48() % 20);
        // Neighbours stand 81 to 119 apart, since r is 0 to 19. The same i also sets the number of
        // hops.
        hMini* piece = add(kind, Vec2(100.0f * i - 120 - r, 80), 1.5f);
        piece->runAction(Sequence::create(DelayTime::create(18), JumpBy::create(10, Vec2(-2680, 0), 70, i),
                                          step(&TitleScene::Face, piece), step(&TitleScene::Flip, piece),
                                          JumpBy::create(5, Vec2(2680, 0), 50, i), step(&TitleScene::Del, piece)));
    }

    for (int i = 0; i <= 3; ++i) {
        // The leader is twice as large, so the followers start a further 170 back, at -270, -370
        // and -470.
        hMini* piece = i == 0 ? add(block, Vec2(-100, 80), 3.0f) : add(block, Vec2(-100.0f * i - 170, 80), 1.5f);
        piece->runAction(Sequence::create(DelayTime::create(30.5f), JumpBy::create(10, Vec2(1880, 0), 70, 15 + i),
                                          step(&TitleScene::Face, piece), step(&TitleScene::Del, piece)));
    }
}

void TitleScene::Face(hMini* piece) {
    // A miniType of 1 takes its face from x = (1 + 4) * 64 = 320.
    piece->setTextureRect(Rect(float((piece->miniType + 4) * 64), 248, 64, 62));
    piece->setScale(1.8f);
    if (piece->miniType == int(MiniType::Block)) piece->setScale(1.5f);
}

void TitleScene::Flip(hMini* piece) {
    piece->setFlippedX(true);
    // Undoes the 1.8 that Face gave a coloured piece.
    piece->setScale(1.5f);
}

void TitleScene::Del(hMini* piece) { piece->removeFromParent(); }
