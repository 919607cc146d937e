// [Sdl][Scene] One scene with every node kind of the engine, drawn headless through the SDL backend,
// checked at the pixels where the picture is certain.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "SdlTestSupport.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine_sdl/SdlFontRasterizer.h"
#include "engine_sdl/SdlImageIO.h"

using engine::Color4B;
using engine::Image;
using namespace sdltest;

namespace {

// Builds one scene from the engine's node kinds, each in its own part of the screen, and checks
// single pixels of one rendered frame. Test pictures are computed from a function of column and
// row, with row 0 at the top, while nodes are placed and pixels read with y pointing up. The
// fixture plugs SDL parts into the engine's shared singletons before the test and clears them
// afterwards, so nothing leaks into the next one. frameOf runs the scene, arms a capture and steps
// the Director once, so all nodes must be added before it is called.
Image filled(int w, int h, const std::function<Color4B(int, int)>& colourAt) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = colourAt(x, y);
            img.rgba.insert(img.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return img;
}

engine::Texture2D* texture(Image img) { return engine::Texture2D::create(std::move(img), "test"); }

class SdlScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the renderer is made, since SDL reads these variables when it picks
        // its drivers.
        useDummyDrivers();
        engine::Director::getInstance()->reset();
        engine::TextureCache::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::Label::clearCache();
        engine::TextureCache::setDecoder(std::make_shared<engine::SdlImageDecoder>());
        engine::Label::setRasterizer(std::make_shared<engine::SdlFontRasterizer>());
        std::string error;
        renderer_ = engine::SdlRenderer::offscreen(view_, error);
        ASSERT_TRUE(renderer_) << error;
        engine::Director::getInstance()->setRenderer(renderer_.get());
        // The process id in the name keeps test processes running side by side from deleting each
        // other's folder in TearDown.
        dir_ = std::filesystem::temp_directory_path() / ("kelo-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The Director was given a plain pointer to the renderer, so it is reset while renderer_
        // still lives.
        engine::Director::getInstance()->reset();
        engine::Label::clearCache();
        engine::Label::setRasterizer(nullptr);
        engine::TextureCache::getInstance()->reset();
        engine::TextureCache::setDecoder(nullptr);
        engine::FileUtils::getInstance()->reset();
        renderer_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Returns the picture of one frame. If the capture does not run during that step the picture
    // stays empty, which the caller has to check.
    Image frameOf(engine::Scene* scene) {
        engine::Director::getInstance()->runWithScene(scene);
        Image shot;
        // Armed before the step because it catches the next frame. The callback writes to a local
        // by reference, so it has to run before this method returns.
        renderer_->captureNextFrame([&shot](const Image& f) { shot = f; });
        engine::Director::getInstance()->stepFrame();
        return shot;
    }

    // Left at its defaults: at() reads one frame pixel per design unit, so the frame has to match
    // the 1280 x 800 design.
    engine::View view_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
    std::filesystem::path dir_;
};

TEST_F(SdlScene, EveryNodeKindDrawsWhereAPlayerWouldSeeIt) {
    auto* scene = engine::Scene::create();
    const Color4B white{255, 255, 255, 255};
    auto* whiteTex = texture(filled(64, 64, [&](int, int) { return white; }));

    // A colour layer in its colour.
    auto* layer = engine::LayerColor::create({255, 0, 0, 255}, 200, 200);
    scene->addChild(layer);

    // A hidden sprite draws nowhere.
    auto* hidden = engine::Sprite::createWithTexture(whiteTex);
    hidden->setPosition(300, 100);
    hidden->setVisible(false);
    scene->addChild(hidden);

    // Additive light over grey is brighter than the same sprite drawn normally.
    auto* grey = engine::LayerColor::create({100, 100, 100, 255}, 300, 200);
    grey->setPosition(400, 0);
    scene->addChild(grey);
    auto* glow = engine::Sprite::createWithTexture(whiteTex);
    glow->setColor({100, 50, 0});
    glow->setBlendMode(engine::BlendMode::Additive);
    glow->setPosition(480, 100);
    scene->addChild(glow);
    auto* flat = engine::Sprite::createWithTexture(whiteTex);
    flat->setColor({100, 50, 0});
    flat->setPosition(620, 100);
    scene->addChild(flat);

    // A clipping node cuts its child at the stencil's edge.
    auto* stencil = engine::LayerColor::create(white, 100, 100);
    auto* clip = engine::ClippingNode::create(stencil);
    clip->setPosition(800, 0);
    auto* big = engine::LayerColor::create({0, 255, 0, 255}, 300, 300);
    // In scene units the child would span x 750-1050 and y -50 to 250, past the stencil's 800-900
    // by 0-100 on every side, so green outside that box means the clip failed.
    big->setPosition(-50, -50);
    clip->addChild(big);
    scene->addChild(clip);

    // A quarter turn clockwise: the picture's top-left red quarter comes to the top right.
    auto* quarters = texture(filled(64, 64, [](int x, int y) {
        return y < 32 ? (x < 32 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255})
                      : (x < 32 ? Color4B{0, 0, 255, 255} : Color4B{255, 255, 255, 255});
    }));
    auto* turned = engine::Sprite::createWithTexture(quarters);
    // At 128 pixels across, each quarter is 64 wide, so the samples 32 away from the centre (1100,
    // 100) fall in the middle of a quarter, far from the filtered seams.
    turned->setScale(2);
    turned->setRotation(90);
    turned->setPosition(1100, 100);
    scene->addChild(turned);

    // A radial progress timer at 25 % shows the quarter from 12 to 3 o'clock.
    auto* dial = engine::ProgressTimer::create(engine::Sprite::createWithTexture(whiteTex));
    dial->setScale(2);
    dial->setPercentage(25);
    dial->setPosition(150, 450);
    scene->addChild(dial);

    // A nine-slice sprite keeps its 10-pixel red border while its blue centre stretches.
    auto* frameTex = texture(filled(30, 30, [](int x, int y) {
        const bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        return border ? Color4B{255, 0, 0, 255} : Color4B{0, 0, 255, 255};
    }));
    // At 200 x 100 the blue centre covers x 410-590 and y 410-490. Plain stretching would widen
    // the left border to 200 * 10 / 30, about 67 pixels, and the check at (420, 420) would find
    // red.
    auto* panel = engine::Scale9Sprite::createWithTexture(frameTex, engine::Rect(0, 0, 30, 30), engine::Rect(10, 10, 10, 10));
    panel->setPreferredSize({200, 100});
    panel->setAnchorPoint({0, 0});
    panel->setPosition(400, 400);
    scene->addChild(panel);

    // A TTF label with an outline shows both colours.
    auto* label = engine::Label::createWithTTF("Kelo", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 64);
    label->setTextColor({255, 255, 0, 255});
    label->enableOutline({0, 0, 255, 255}, 4);
    label->setPosition(800, 450);
    scene->addChild(label);

    // A character-map label draws its digits from the sheet's cells: here, a bar per digit's value.
    const std::string digits = (dir_ / "digits.png").string();
    std::string error;
    // The sheet has ten cells of 10 x 20: x / 10 is the digit, which fills the lowest 2 * digit
    // rows. Digit 9 starts at row 2; digit 0 would start at row 20, which does not exist. It goes
    // to disk because LabelAtlas::create is given a path.
    ASSERT_TRUE(engine::savePng(filled(100, 20, [](int x, int y) {
                    return y >= 20 - 2 * (x / 10) ? Color4B{255, 255, 255, 255} : Color4B{0, 0, 0, 0};
                }),
                                digits, error))
        << error;
    auto* counter = engine::LabelAtlas::create("09", digits, 10, 20, '0');
    counter->setScale(4);
    counter->setPosition(1000, 400);
    scene->addChild(counter);

    const Image shot = frameOf(scene);
    // at() indexes the pixels without a bounds check, so an empty picture must stop the test here.
    ASSERT_FALSE(shot.empty());
    // For a person who wants to look at it: KELO_TEST_PICTURES=<folder>.
    if (const char* folder = std::getenv("KELO_TEST_PICTURES")) {
        EXPECT_TRUE(engine::savePng(shot, std::string(folder) + "/every-node-kind.png", error)) << error;
    }

    EXPECT_TRUE(near(at(shot, 100, 100), {255, 0, 0})) << "colour layer";
    EXPECT_TRUE(near(at(shot, 300, 100), {0, 0, 0})) << "hidden sprite";
    EXPECT_TRUE(near(at(shot, 480, 100), {200, 150, 100})) << "additive";
    EXPECT_TRUE(near(at(shot, 620, 100), {100, 50, 0})) << "normal blending";
    EXPECT_TRUE(near(at(shot, 850, 50), {0, 255, 0})) << "inside the stencil";
    EXPECT_TRUE(near(at(shot, 898, 50), {0, 255, 0})) << "just inside the stencil's edge";
    EXPECT_TRUE(near(at(shot, 902, 50), {0, 0, 0})) << "just outside the stencil's edge";
    EXPECT_TRUE(near(at(shot, 850, 120), {0, 0, 0})) << "above the stencil";
    EXPECT_TRUE(near(at(shot, 1132, 132), {255, 0, 0})) << "turned: top right";
    EXPECT_TRUE(near(at(shot, 1068, 132), {0, 0, 255})) << "turned: top left";
    EXPECT_TRUE(near(at(shot, 1068, 68), {255, 255, 255})) << "turned: bottom left";
    EXPECT_TRUE(near(at(shot, 1132, 68), {0, 255, 0})) << "turned: bottom right";
    EXPECT_TRUE(near(at(shot, 180, 480), {255, 255, 255})) << "dial: the swept quarter";
    EXPECT_TRUE(near(at(shot, 120, 480), {0, 0, 0})) << "dial: before 12 o'clock";
    EXPECT_TRUE(near(at(shot, 180, 420), {0, 0, 0})) << "dial: past 3 o'clock";
    EXPECT_TRUE(near(at(shot, 405, 450), {255, 0, 0})) << "nine-slice: left edge";
    EXPECT_TRUE(near(at(shot, 595, 450), {255, 0, 0})) << "nine-slice: right edge";
    EXPECT_TRUE(near(at(shot, 500, 495), {255, 0, 0})) << "nine-slice: top edge";
    EXPECT_TRUE(near(at(shot, 420, 420), {0, 0, 255})) << "nine-slice: centre reaches the caps";
    EXPECT_TRUE(near(at(shot, 500, 450), {0, 0, 255})) << "nine-slice: centre";

    // Counted rather than sampled, since where a letter's edge falls depends on the font. No other
    // node draws in this box, which matters for blue: the nine-slice panel's centre has the same
    // colour.
    int yellow = 0, blue = 0;
    for (int y = 400; y < 500; ++y)
        for (int x = 700; x < 900; ++x) {
            const Rgb p = at(shot, float(x), float(y));
            yellow += near(p, {255, 255, 0}, 30) ? 1 : 0;
            blue += near(p, {0, 0, 255}, 30) ? 1 : 0;
        }
    EXPECT_GT(yellow, 300) << "label letters";
    EXPECT_GT(blue, 300) << "label outline";

    // Anchored at its lower left and scaled by 4: "0" is the empty first cell over x 1000-1040,
    // "9" the tallest bar, 18 of 20 rows (y 400-472), over x 1040-1080.
    EXPECT_TRUE(near(at(shot, 1020, 420), {0, 0, 0})) << "digit 0";
    EXPECT_TRUE(near(at(shot, 1060, 420), {255, 255, 255})) << "digit 9";
    EXPECT_TRUE(near(at(shot, 1060, 468), {255, 255, 255})) << "digit 9 near its top";
    EXPECT_TRUE(near(at(shot, 1060, 476), {0, 0, 0})) << "above digit 9";
}

}  // namespace
