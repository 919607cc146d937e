// Texture lifetime and the backend's handle.
#include "engine/Texture2D.h"

namespace engine {

Texture2D* Texture2D::create(Image image, std::string name) {
    auto* t = new Texture2D(std::move(image), std::move(name));
    t->autorelease();
    return t;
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
