// LobbyScene's carousel: the look of each place on the circle, the snapping, the arrows' and the
// opening spin's steps, and the touches that drag it and press the front tile.
#include "screens/LobbyScene.h"

#include <cstdlib>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "screens/MainScene.h"
#include "shell/hGame.h"
#include "widgets/hTop.h"

using namespace engine;

namespace {

// Four tiles ride a circle of 800 positions, and MoveScroll turns each position into a place,
// size, opacity and depth on the screen. Dragging, the queued turns of ScrollBtn and the snapping
// of ScrollAlign all work by setting lastTouchX and passing an x, whose difference is the
// movement. When its queue is empty ScrollBtn hands over to ScrollAlign, which sets carouselIdle
// and thereby lets touches in. Releasing a tile that is still marked pressed opens the match
// screen in that tile's mode.
constexpr float kTileWidth = 432;
constexpr float kTileY = 510;
constexpr float kPressSeconds = 0.05f;

// Size, tile opacity and caption opacity (fractions of 255) at place p of the circle.
struct Look {
    double s, a, c;
};
// The pieces meet at their ends, so nothing jumps as a tile turns. Place 200 gives 1, 1, 1; place
// 300 gives 0.9, 0.7, 0.5; place 400 gives 0.8, 0.4, 0; the size is least, 0.5, at 600 and climbs
// back to 0.8 at 800.
Look lookAt(int p) {
    const int r = p % 200;
    if (p <= 200) return {0.8 + 0.001 * p, 0.4 + 0.003 * p, 0.005 * p};
    if (p < 400) return {1 - 0.001 * r, 1 - 0.003 * r, 1 - 0.005 * r};
    if (p < 600) return {0.8 - 0.0015 * r, 0.4, 0};
    return {0.5 + 0.0015 * r, 0.4, 0};
}

// Front tiles lie over side tiles, and side tiles over the ones at the back.
int zOrderAt(int p) {
    if (p <= 100) return 99;
    if (p < 300) return 100;
    if (p <= 400) return 99;
    return 98;
}

void scaleTile(Node* tile, float scale) {
    // A scaling still under way would pull against the new one.
    tile->stopAllActions();
    tile->runAction(ScaleTo::create(kPressSeconds, scale));
}

}  // namespace

void LobbyScene::MoveScroll(int x) {
    for (int i = 0; i < kTiles; ++i) {
        // Half the finger's way, because a place counts double on the screen: 40 pixels move a
        // tile 20 places, which shifts it 40 pixels.
        int p = carouselPos[i] + (x - lastTouchX) / 2;  // truncating toward zero
        if (p > kCircle - 1) p %= kCircle;
        // One circle is enough as long as a single move goes back no more than 800 places.
        if (p < 0) p += kCircle;
        carouselPos[i] = p;

        // Across the front x rises with p, across the back it falls. Places 200 and 600 both give
        // 400, so the rear tile stands at the same x as the front one, 639.
        const int d = p <= 400 ? 2 * p : 800 - 2 * (p % 400);
        const Look look = lookAt(p);
        Node* t = tile(i);
        Node* text = caption(i);
        // A pressed tile keeps the scale its action gives it; setting it here would undo the
        // enlargement on each small finger movement.
        if (!tilePressed[i]) {
            t->setScale(float(1.1 * look.s));
            t->setOpacity(uint8_t(255 * look.a));
            text->setOpacity(uint8_t(255 * look.c));
        }
        t->setPosition(float(d) - kTileWidth / 2 + 455, kTileY);
        reorderChild(t, zOrderAt(p));
        reorderChild(text, zOrderAt(p));
    }
}

void LobbyScene::ScrollAlign(float) {
    // All tiles move by the same amount and started 200 apart, so the first one's remainder holds
    // for all four.
    const int q = carouselPos[0] % kStep;
    if (q > 9) {
        // The pair 10 and 20 gives -5, the pair 10 and 0 gives +5. A remainder of 60 steps down
        // and one of 130 steps up, until the remainder is 9 or less and is simply cut off.
        lastTouchX = q <= 100 ? 20 : 0;
        MoveScroll(10);
        return;
    }
    for (int& p : carouselPos) p -= p % kStep;
    lastTouchX = 0;
    MoveScroll(0);
    carouselIdle = true;
    unschedule(&LobbyScene::ScrollAlign);
}

void LobbyScene::ScrollBtn(float) {
    if (pendingScroll > 0) {
        // The step of 20 must divide kStep and kOpeningSpin, so that the queue lands exactly on
        // zero; otherwise it would swing back and forth across it. One arrow press takes ten
        // steps.
        pendingScroll -= 20;
        lastTouchX = -40;
        MoveScroll(0);
    } else if (pendingScroll < 0) {
        pendingScroll += 20;
        lastTouchX = 40;
        MoveScroll(0);
    } else {
        unschedule(&LobbyScene::ScrollBtn);
        schedule(&LobbyScene::ScrollAlign, kScrollInterval);
    }
}

void LobbyScene::ForgetPresses() {
    for (bool& pressed : tilePressed) pressed = false;
}

Touch* LobbyScene::firstFinger(const std::vector<Touch*>& touches) {
    for (Touch* t : touches)
        if (t->getID() == 0) return t;
    return nullptr;
}

bool LobbyScene::tileContains(int i, Vec2 at) const { return tile(i)->getBoundingBox().containsPoint(at); }

void LobbyScene::onTouchesBegan(const std::vector<Touch*>& touches) {
    Touch* finger = firstFinger(touches);
    if (!finger || !carouselIdle) return;
    top()->Hide();
    // Snapping must stop here, or it would keep moving the tiles and overwriting lastTouchX under
    // the finger.
    unschedule(&LobbyScene::ScrollAlign);
    const Vec2 at = finger->getLocation();
    lastTouchX = touchStartX = int(at.x);
    ForgetPresses();
    for (int i = 0; i < kTiles; ++i) {
        // Only the front tile at rest has exactly this scale.
        if (!tileContains(i, at) || tile(i)->getScale() != kRestScale) continue;
        tilePressed[i] = true;
        scaleTile(tile(i), kPressedScale);
    }
}

void LobbyScene::onTouchesMoved(const std::vector<Touch*>& touches) {
    Touch* finger = firstFinger(touches);
    if (!finger || !carouselIdle) return;
    const int x = int(finger->getLocation().x);
    // Measured from where the touch began, so a slow drift adds up: 15 pixels still count as a
    // press, 16 do not.
    if (std::abs(touchStartX - x) > kPressSlack) {
        for (int i = 0; i < kTiles; ++i) {
            if (!tilePressed[i]) continue;
            scaleTile(tile(i), kRestScale);
            tilePressed[i] = false;
        }
    }
    MoveScroll(x);
    // Updated after the move, which needs the previous x to work out the distance.
    lastTouchX = x;
}

void LobbyScene::onTouchesEnded(const std::vector<Touch*>& touches) {
    Touch* finger = firstFinger(touches);
    if (!finger || !carouselIdle) return;
    schedule(&LobbyScene::ScrollAlign, kScrollInterval);
    const Vec2 at = finger->getLocation();
    for (int i = 0; i < kTiles; ++i) {
        Node* t = tile(i);
        if (!tileContains(i, at)) {
            if (t->getScale() > kRestScale) scaleTile(t, kRestScale);  // still marked pressed
            continue;
        }
        if (!tilePressed[i]) continue;
        scaleTile(t, kRestScale);
        tilePressed[i] = false;
        hGame* game = hGame::get();
        game->playSound("sfx_select.mp3");
        // Set before createScene, because MainScene reads the mode while it builds itself.
        game->gameMode = ModeOfTile(t->getTag());
        Director::getInstance()->replaceScene(MainScene::createScene(), 1.5f, Color3B::BLACK);
    }
}
