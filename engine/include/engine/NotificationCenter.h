// Named notifications: observers by name, called on the main thread when a name is posted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    static NotificationCenter* getInstance();

    // Calls `callback` for every later post of `name`; `target` identifies the observer for removal.
    // Adding the same target and name twice keeps one observer with the newer callback.
    void addObserver(const void* target, const std::string& name, Callback callback);
    // Removes `target`'s observer of `name`. Safe inside a callback.
    void removeObserver(const void* target, const std::string& name);
    // Removes every observer of `target`; returns how many there were.
    int removeAllObservers(const void* target);

    // Calls the observers of `name` in the order they were added, with `object` (may be null).
    // Main thread only; worker threads hand posts over through Director::runOnMainThread.
    // Observers added during a post are not called for it; observers removed are no longer called.
    void postNotification(const std::string& name, Ref* object = nullptr);

    int observerCount(const std::string& name) const;

private:
    struct Observer {
        const void* target;
        std::string name;
        Callback callback;
        unsigned long id;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    unsigned long nextId_ = 1;
    int posting_ = 0;

    void compact();
};

}  // namespace engine
