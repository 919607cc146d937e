// The window behind the view: creation, title, size and the fullscreen switch.
#include "engine_sdl/SdlView.h"

#include <SDL.h>

namespace engine {

// Opens or resizes an SDL window, then reads its size back and passes that on, so the view follows
// what the window really got and not what was asked for. A headless view holds a null window,
// which the later methods test before calling SDL.
std::unique_ptr<SdlView> SdlView::openWindow(const std::string& title, Size frame, std::string& error) {
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, int(frame.width),
                         int(frame.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlView> view(new SdlView(window));
    view->View::setViewName(title);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    view->frameResized(Size(float(w), float(h)));
    return view;
}

std::unique_ptr<SdlView> SdlView::headless(Size frame) {
    std::unique_ptr<SdlView> view(new SdlView(nullptr));
    view->View::setFrameSize(frame);
    return view;
}

SdlView::~SdlView() {
    if (window_) SDL_DestroyWindow(window_);
}

void SdlView::setFrameSize(Size frame) {
    // Sizes are cut to whole units below, so 0.5 would become 0; anything under 1 is dropped here.
    if (frame.width < 1 || frame.height < 1) return;
    if (window_ && !fullscreen_) {
        SDL_SetWindowSize(window_, int(frame.width), int(frame.height));
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        frame = Size(float(w), float(h));
    }
    // While a window is fullscreen, the request changes neither the window nor the view.
    if (!window_ || !fullscreen_) View::setFrameSize(frame);
}

void SdlView::setViewName(const std::string& title) {
    View::setViewName(title);
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlView::toggleFullscreen() {
    if (!window_) return;
    const bool on = !fullscreen_;
    // A non-zero result means SDL failed to switch, so the flag and frame size stay as they were.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    fullscreen_ = on;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    frameResized(Size(float(w), float(h)));
}

}  // namespace engine
