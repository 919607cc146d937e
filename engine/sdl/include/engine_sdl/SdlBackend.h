// The whole SDL2 backend in one object: view, renderer, images, fonts, input, audio and host bridge.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine_sdl/SdlFontRasterizer.h"
#include "engine_sdl/SdlImageIO.h"
#include "engine_sdl/SdlInput.h"
#include "engine_sdl/SdlRenderer.h"
#include "engine_sdl/SdlView.h"

namespace engine {

struct SdlBackendOptions {
    // No window: SDL's dummy video and audio drivers and a software renderer onto a surface.
    bool headless = false;
    Size frameSize{1280, 800};
    std::string title = "Kelo Kelo";
};

class SdlBackend {
public:
    // Starts SDL, opens the window (or the off-screen picture) and installs the view and renderer in the
    // Director, the image decoder in the TextureCache, the font rasterizer for labels, the mixer in
    // the AudioEngine and the desktop host bridge. Null, with `error` saying why, when no window or
    // renderer can be had.
    static std::unique_ptr<SdlBackend> open(const SdlBackendOptions& options, std::string& error);
    // Takes the view, renderer, decoder and rasterizer back out of the engine.
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool headless() const { return headless_; }
    SdlView& view() { return *view_; }
    SdlRenderer& renderer() { return *renderer_; }
    SdlImageDecoder& imageDecoder() { return *decoder_; }
    SdlFontRasterizer& fontRasterizer() { return *fonts_; }

    // Handles every waiting event: input is queued for the Director's next frame, the window's own
    // matters (resizing, fullscreen) are dealt with, and `onSignal` hears quit, background and foreground.
    void pollEvents(const std::function<void(SdlInput::Signal)>& onSignal);
    // Sleeps until an event arrives or `milliseconds` pass.
    void waitForEvent(int milliseconds);

private:
    SdlBackend() = default;

    bool headless_ = false;
    std::unique_ptr<SdlView> view_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::shared_ptr<SdlImageDecoder> decoder_;
    std::shared_ptr<SdlFontRasterizer> fonts_;
    std::unique_ptr<SdlInput> input_;
    unsigned subsystems_ = 0;
};

}  // namespace engine
