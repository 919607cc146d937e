// A picture the renderer can draw: its pixels and the backend's uploaded copy of them.
#pragma once

#include <functional>
#include <string>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    // A texture of `image`, named after the file (or text) it came from.
    static Texture2D* create(Image image, std::string name);

    int pixelsWide() const { return image_.width; }
    int pixelsHigh() const { return image_.height; }
    Size getContentSize() const { return Size(float(image_.width), float(image_.height)); }
    const Image& image() const { return image_; }
    const std::string& name() const { return name_; }

    // The backend keeps its uploaded copy here; `release` is called when the texture goes.
    void setBackendHandle(void* handle, std::function<void(void*)> release);
    void* backendHandle() const { return handle_; }

    ~Texture2D() override;

private:
    Texture2D(Image image, std::string name) : image_(std::move(image)), name_(std::move(name)) {}

    Image image_;
    std::string name_;
    void* handle_ = nullptr;
    std::function<void(void*)> releaseHandle_;
};

}  // namespace engine
