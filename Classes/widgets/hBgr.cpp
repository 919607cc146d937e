// hBgr: the two sky pictures, the cloud layer between them and the per-frame drift.
#include "widgets/hBgr.h"

#include <cstdlib>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {

const Rect kSmallCloud(353, 1620, 151, 103), kLargeCloud(1035, 1194, 251, 174);
// The right edge is the design width, whatever the window.
constexpr double kRightEdge = 1280;
constexpr double kDrift = 1.3;

// A non-negative draw of the game's 48-bit generator, so a seeded run draws the same sky.
long randomDraw() { return lrand48(); }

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

void hBgr::initCloud() {
    Sprite* cloud = hUtil::CreateSprite(randomDraw() % 10 < 6 ? kSmallCloud : kLargeCloud);
    cloud->setPosition(0, 0);
    clouds()->addChild(cloud, cloudIndex, cloudIndex);
}

void hBgr::initClouds() {
    for (cloudIndex = 1; cloudIndex <= kClouds; ++cloudIndex) initCloud();
}

void hBgr::resetCloud() {
    Node* cloud = clouds()->getChildByTag(cloudIndex);
    if (!cloud) return;
    const long r1 = randomDraw(), r2 = randomDraw(), r3 = randomDraw(), r4 = randomDraw();
    const float s = 9.0f / float(r1 % 10 + 5);
    cloud->setScale(s);
    if (r2 % 2 == 1) cloud->setScaleX(-s);
    const float w = cloud->getContentSize().width;
    const float x = float(r3 % (long(s * w) + 1280)) - s * w / 2;
    const float y = float(r4 % 700);
    cloud->setPosition(x, y);
}

void hBgr::CloudsUpdate(float) {
    for (int i = 1; i <= kClouds; ++i) {
        Node* cloud = clouds()->getChildByTag(i);
        if (!cloud) continue;
        const Size size = cloud->getContentSize();
        // The vertical scale: a mirrored cloud's horizontal one is negative and would drift left.
        double x = double(cloud->getPositionX()) + double(cloud->getScaleY()) * kDrift;
        const float y = cloud->getPositionY();
        if (x > kRightEdge + size.width / 2) x = -size.width / 2;
        if (y < size.height / 2) {
            cloudIndex = i;
            resetCloud();
        } else {
            cloud->setPosition(float(x), y);
        }
    }
}
