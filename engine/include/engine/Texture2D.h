// A picture the renderer can draw: its pixels and the backend's uploaded copy of them.
#pragma once

#include <functional>
#include <future>
#include <string>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    // A texture of `image`, named after the file (or text) it came from.
    static Texture2D* create(Image image, std::string name);
    // A texture whose size is known before its pixels, which `pixels` brings once decoded (an empty
    // image if the decode fails). Only what reads the pixels waits for them.
    static Texture2D* createPending(int width, int height, std::future<Image> pixels, std::string name);

    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    // The pixels; waits for them when they are still being decoded. Main thread.
    const Image& image() const;
    const std::string& name() const { return name_; }

    // The backend keeps its uploaded copy here; `release` is called when the texture goes.
    void setBackendHandle(void* handle, std::function<void(void*)> release);
    void* backendHandle() const { return handle_; }

    ~Texture2D() override;

private:
    Texture2D(Image image, std::string name)
        : width_(image.width), height_(image.height), image_(std::move(image)), name_(std::move(name)) {}
    Texture2D(int width, int height, std::future<Image> pixels, std::string name)
        : width_(width), height_(height), pending_(std::move(pixels)), name_(std::move(name)) {}

    int width_ = 0, height_ = 0;
    // Filled from `pending_` at the first look.
    mutable Image image_;
    mutable std::future<Image> pending_;
    std::string name_;
    void* handle_ = nullptr;
    std::function<void(void*)> releaseHandle_;
};

}  // namespace engine
