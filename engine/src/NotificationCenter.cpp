// Observer list kept stable while a post walks it; removals are swept once no post is running.
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Callback callback) {
    for (Observer& o : observers_) {
        if (!o.removed && o.target == target && o.name == name) {
            o.callback = std::move(callback);
            return;
        }
    }
    observers_.push_back({target, name, std::move(callback), nextId_++});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& o : observers_)
        if (o.target == target && o.name == name) o.removed = true;
    compact();
}

int NotificationCenter::removeAllObservers(const void* target) {
    int n = 0;
    for (Observer& o : observers_) {
        if (o.target == target && !o.removed) {
            o.removed = true;
            ++n;
        }
    }
    compact();
    return n;
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    RefPtr<Ref> keep(object);  // an observer may drop every other reference to it
    ++posting_;
    const unsigned long lastId = nextId_;
    // Index-based walk: callbacks may add observers, which can move the vector.
    for (size_t i = 0; i < observers_.size(); ++i) {
        if (observers_[i].removed || observers_[i].id >= lastId || observers_[i].name != name) continue;
        Callback cb = observers_[i].callback;  // the observer may replace itself while running
        cb(object);
    }
    --posting_;
    compact();
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [&](const Observer& o) { return !o.removed && o.name == name; }));
}

void NotificationCenter::compact() {
    if (posting_ > 0) return;
    std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

}  // namespace engine
