// Actions that happen at once: hide, show, place, and remove the node from its parent.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    void execute() override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    Hide() = default;
};

// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    void execute() override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    Show() = default;
};

// Puts the node at `position`.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void execute() override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    explicit Place(const Vec2& position) : position_(position) {}
    Vec2 position_;
};

// Removes the node from its parent; with `cleanup` (the default) its actions, this one included,
// and its schedules end. The steps after it in a sequence then never run.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void execute() override;

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

}  // namespace engine
