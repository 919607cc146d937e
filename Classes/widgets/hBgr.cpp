// hBgr: the two sky pictures, the cloud layer between them and the per-frame drift.
#include "widgets/hBgr.h"

#include <cstdlib>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "widgets/CloudSky.h"

using namespace engine;

namespace {

// The game's 48-bit generator, so a seeded run draws the same sky.
long randomDraw() { return lrand48(); }
const CloudSky kSky{hBgr::kClouds, 0, 700, randomDraw};

}  // namespace

hBgr* hBgr::create() {
    auto* sky = new hBgr();
    sky->autorelease();
    sky->init();
    return sky;
}

bool hBgr::init() {
    const Size win = Director::getInstance()->getWinSize();
    Sprite* back = Sprite::create("lobby_bgr.png");
    back->setPosition(win.width / 2, win.height / 2);
    addChild(back, kTagBack, kTagBack);
    addChild(Layer::create(), kTagClouds, kTagClouds);
    Sprite* front = Sprite::create("lobby_bgr_sub.png");
    front->setPosition(win.width / 2, win.height / 2);
    addChild(front, kTagFront, kTagFront);
    initClouds();
    schedule(&hBgr::CloudsUpdate, 0);
    return true;
}

void hBgr::initCloud() { clouds()->addChild(kSky.NewCloud(), cloudIndex, cloudIndex); }

void hBgr::initClouds() {
    for (cloudIndex = 1; cloudIndex <= kClouds; ++cloudIndex) initCloud();
}

void hBgr::resetCloud() {
    if (Node* cloud = clouds()->getChildByTag(cloudIndex)) kSky.Reset(cloud);
}

void hBgr::CloudsUpdate(float) {
    kSky.Drift(clouds(), [this](int i) {
        cloudIndex = i;
        resetCloud();
    });
}
