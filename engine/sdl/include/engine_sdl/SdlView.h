// The desktop view: the window (none when headless), its title, size and fullscreen state.
#pragma once

#include <memory>
#include <string>

#include "engine/View.h"

struct SDL_Window;

namespace engine {

class SdlView : public View {
public:
    // A resizable, high-DPI aware window of `frame` points; null with `error` set when none can be had.
    static std::unique_ptr<SdlView> openWindow(const std::string& title, Size frame, std::string& error);
    // A view with no window: its frame is the size of the off-screen pictures.
    static std::unique_ptr<SdlView> headless(Size frame);
    ~SdlView() override;

    // Resizes the window too (unless it is fullscreen, where the screen decides).
    void setFrameSize(Size frame) override;
    void setViewName(const std::string& title) override;
    // Between a desktop-sized borderless fullscreen and the window it came from.
    void toggleFullscreen();
    bool isFullscreen() const { return fullscreen_; }
    // Records a size the window now has (after the player or the screen resized it).
    void frameResized(Size frame) { View::setFrameSize(frame); }

    SDL_Window* window() const { return window_; }

private:
    explicit SdlView(SDL_Window* window) : window_(window) {}

    SDL_Window* window_ = nullptr;
    bool fullscreen_ = false;
};

}  // namespace engine
