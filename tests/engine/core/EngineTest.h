// Test fixture for the engine group: a clean Director with a running scene, and frame helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/InputEvent.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
public:
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Frames run since the test began: the number of the frame running now, inside a callback.
    static int frame() { return int(director()->getTotalFrames() - startFrame_); }

protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        scene_ = engine::Scene::create();
        director()->runWithScene(scene_);
        startFrame_ = director()->getTotalFrames();
    }
    void TearDown() override {
        liftEveryFinger();
        director()->reset();
    }

    // Cancels the touches a test left down, so the next test's touches with those ids begin afresh.
    static void liftEveryFinger() {
        engine::InputEvent lift;
        lift.type = engine::InputEvent::Type::TouchesCancelled;
        for (const auto& [id, t] : director()->getEventDispatcher().activeTouches())
            lift.touches.push_back({id, t->getLocation()});
        if (lift.touches.empty()) return;
        director()->queueInput(lift);
        director()->stepFrame();
    }

    engine::Scene* scene() const { return scene_; }

    // A node on the running scene, so its actions and schedules run.
    engine::Node* addNode(engine::Node* parent = nullptr) {
        engine::Node* n = engine::Node::create();
        (parent ? parent : static_cast<engine::Node*>(scene_))->addChild(n);
        return n;
    }

    // Runs frames until `done` holds, returning the frame (1-based) on which it first did; 0 if it
    // never did within `limit` frames.
    template <class F>
    static int framesUntil(F done, int limit = 600) {
        for (int f = 1; f <= limit; ++f) {
            director()->stepFrame();
            if (done()) return f;
        }
        return 0;
    }

private:
    engine::Scene* scene_ = nullptr;
    static inline uint64_t startFrame_ = 0;
};

// Input as a backend queues it.
inline engine::InputEvent touchEvent(engine::InputEvent::Type type, std::vector<engine::TouchPoint> touches) {
    engine::InputEvent e;
    e.type = type;
    e.touches = std::move(touches);
    return e;
}

inline engine::InputEvent keyEvent(engine::InputEvent::Type type, engine::KeyCode key) {
    engine::InputEvent e;
    e.type = type;
    e.key = key;
    return e;
}

// A node (of kind `Base`) that sets its flag when it is deleted; the flag outlives it and the test.
template <class Base = engine::Node>
class Tracked : public Base {
public:
    static Tracked* create(std::shared_ptr<bool> gone) {
        auto* t = new Tracked(std::move(gone));
        t->autorelease();
        return t;
    }

private:
    explicit Tracked(std::shared_ptr<bool> gone) : gone_(std::move(gone)) {}
    ~Tracked() override { *gone_ = true; }
    std::shared_ptr<bool> gone_;
};

inline std::shared_ptr<bool> goneFlag() { return std::make_shared<bool>(false); }

}  // namespace enginetest
