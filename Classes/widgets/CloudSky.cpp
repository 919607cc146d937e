// CloudSky: the cloud pictures, the reset of one cloud and the per-frame drift.
#include "widgets/CloudSky.h"

#include "engine/Sprite.h"
#include "shell/hUtil.h"

using namespace engine;

namespace {
const Rect kSmallCloud(353, 1620, 151, 103), kLargeCloud(1035, 1194, 251, 174);
// The right edge is the design width, whatever the window.
constexpr double kRightEdge = 1280;
constexpr double kDrift = 1.3;
}  // namespace

Sprite* CloudSky::NewCloud() const {
    Sprite* cloud = hUtil::CreateSprite(draw() % 10 < 6 ? kSmallCloud : kLargeCloud);
    cloud->setPosition(0, 0);
    return cloud;
}

void CloudSky::Reset(Node* cloud) const {
    const long r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
    const float s = 9.0f / float(r1 % 10 + 5);
    cloud->setScale(s);
    if (r2 % 2 == 1) cloud->setScaleX(-s);
    const float w = cloud->getContentSize().width;
    const float x = float(r3 % (long(s * w) + 1280)) - s * w / 2;
    const float y = float(lowest + r4 % band);
    cloud->setPosition(x, y);
}

void CloudSky::Drift(Node* layer, const std::function<void(int)>& reset) const {
    for (int i = 1; i <= count; ++i) {
        Node* cloud = layer->getChildByTag(i);
        if (!cloud) continue;
        const Size size = cloud->getContentSize();
        // The vertical scale: a mirrored cloud's horizontal one is negative and would drift left.
        double x = double(cloud->getPositionX()) + double(cloud->getScaleY()) * kDrift;
        const float y = cloud->getPositionY();
        if (x > kRightEdge + size.width / 2) x = -size.width / 2;
        if (y < size.height / 2) reset(i);
        else cloud->setPosition(float(x), y);
    }
}
