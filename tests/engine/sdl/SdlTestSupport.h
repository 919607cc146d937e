// Shared by the SDL backend tests: dummy drivers, an off-screen renderer, drawing a list into a picture, reading pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/View.h"
#include "engine_sdl/SdlRenderer.h"

namespace sdltest {

// SDL's dummy video and audio drivers: the tests never need a display or a sound card.
inline void useDummyDrivers() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// The pixel under design point (x, y) of a picture whose frame equals the 1280 x 800 design.
inline Rgb at(const engine::Image& img, float x, float y) {
    const int px = int(x), row = img.height - 1 - int(y);
    const uint8_t* p = &img.rgba[(size_t(row) * size_t(img.width) + size_t(px)) * 4];
    return Rgb{p[0], p[1], p[2]};
}

// The pixel at frame column `x`, row `y` counted from the top.
inline Rgb pixel(const engine::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
}

inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") instead of (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

// A clean Director and an off-screen renderer of the 1280 x 800 design screen (change `view_` to
// try other frames and fits).
class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        useDummyDrivers();
        engine::Director::getInstance()->reset();
        std::string error;
        renderer_ = engine::SdlRenderer::offscreen(view_, error);
        ASSERT_TRUE(renderer_) << error;
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        renderer_.reset();
        engine::AutoreleasePool::shared().drain();
    }

    engine::View view_;
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

// Draws `list` and returns the frame exactly as it would have been shown.
inline engine::Image draw(engine::SdlRenderer& renderer, const engine::DrawList& list) {
    engine::Image shot;
    renderer.captureNextFrame([&shot](const engine::Image& frame) { shot = frame; });
    renderer.render(list);
    return shot;
}

// A plain-colour axis-aligned quad in design units.
inline void colourQuad(engine::DrawList& list, float x, float y, float w, float h, engine::Color4B c,
                       engine::BlendMode blend = engine::BlendMode::Alpha, engine::Texture2D* texture = nullptr) {
    const engine::Vertex q[4] = {{{x, y}, c, 0, 1}, {{x + w, y}, c, 1, 1}, {{x + w, y + h}, c, 1, 0}, {{x, y + h}, c, 0, 0}};
    list.addQuad(texture, blend, q);
}

}  // namespace sdltest
