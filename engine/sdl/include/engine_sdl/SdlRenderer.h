// Draws the core's draw lists with SDL's renderer, into a window or onto an off-screen surface.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Backend.h"
#include "engine/Image.h"
#include "engine/View.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class StretchCache;

class SdlRenderer : public Renderer {
public:
    // Draws into `window`, fitting the design screen as `view` says; null with `error` set when SDL
    // can give no renderer for it (not even a software one).
    static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window, const View& view, std::string& error);
    // Draws with SDL's software renderer onto a surface of the view's frame size (re-made when the
    // frame size changes), exactly as a window of that size would show it.
    static std::unique_ptr<SdlRenderer> offscreen(const View& view, std::string& error);
    ~SdlRenderer() override;

    // Clears the frame to black (the borders of show-all), draws `list` inside the design area, shows it.
    void render(const DrawList& list) override;
    // `receiver` gets the pixels of the next frame render() draws, taken before it is shown. Main thread.
    void captureNextFrame(std::function<void(const Image&)> receiver);
    // Frame pixels of the output (more than the view's frame size on a high-DPI screen).
    int outputWidth() const;
    int outputHeight() const;

private:
    struct Uploaded;
    explicit SdlRenderer(const View& view);
    [[nodiscard]] bool makeOffscreenTarget(std::string& error);
    void dropTarget();
    // The texture's upload for this target, made now when it has none; null when it cannot be.
    Uploaded* uploadedFor(Texture2D& texture);
    [[nodiscard]] bool readPixels(Image& out);

    const View& view_;
    SDL_Surface* surface_ = nullptr;  // the off-screen target
    SDL_Renderer* renderer_ = nullptr;
    bool software_ = false;  // SDL's software renderer, with its quirks
    // Uploaded textures remember which renderer made them; a new target gets a new token.
    std::shared_ptr<int> generation_;
    // Stretched sprites of the copies the software road writes itself, kept while they are drawn.
    std::unique_ptr<StretchCache> stretches_;
    std::vector<std::function<void(const Image&)>> captures_;
};

}  // namespace engine
