// The autorelease pool behind Ref::autorelease.
#include "engine/Ref.h"

namespace engine {

Ref* Ref::autorelease() {
    AutoreleasePool::shared().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::shared() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // The two vectors trade places each frame, so neither grows again once frames are alike.
    std::vector<Ref*> batch = std::move(spare_);
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
    batch.clear();
    if (batch.capacity() > spare_.capacity()) spare_ = std::move(batch);
}

}  // namespace engine
