// Texture lifetime, pixels that arrive after the texture, and the backend's handle.
#include "engine/Texture2D.h"

namespace engine {

Texture2D* Texture2D::create(Image image, std::string name) {
    auto* t = new Texture2D(std::move(image), std::move(name));
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createPending(int width, int height, std::future<Image> pixels, std::string name) {
    auto* t = new Texture2D(width, height, std::move(pixels), std::move(name));
    t->autorelease();
    return t;
}

const Image& Texture2D::image() const {
    if (pending_.valid()) {
        Image arrived = pending_.get();
        // Pixels of another size than the header promised would be read out of bounds by whoever
        // laid the texture out; such a picture draws as nothing.
        if (arrived.width == width_ && arrived.height == height_) image_ = std::move(arrived);
    }
    return image_;
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> release) {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
    handle_ = handle;
    releaseHandle_ = std::move(release);
}

Texture2D::~Texture2D() {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
}

}  // namespace engine
