// The Director: the running scene, scene changes through a fade, and the frame loop with its clock.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/DrawList.h"
#include "engine/EventDispatcher.h"
#include "engine/Geometry.h"
#include "engine/InputEvent.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/View.h"

namespace engine {

class Renderer;
class Scene;

class Director {
public:
    // The design screen every position is given in; origin at the lower left.
    static constexpr Size kDesignSize{1280, 800};
    // One frame of the fixed-step clock.
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    static Director* getInstance();

    // Makes `scene` the running scene at once. Use for the first scene.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame. With a fade, the old scene is
    // darkened to `color` over the first half and the new one revealed over the second; the new
    // scene enters when the fade begins and the old one exits and is released when it ends.
    void replaceScene(Scene* scene, float fadeSeconds = 0, Color3B color = Color3B::BLACK);
    // The scene in charge: the incoming one once a change has begun. Null before the first.
    Scene* getRunningScene() const;
    bool isInTransition() const { return transition_.active; }

    // Wall-clock frame interval the window loop aims for (1/60 s unless set).
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // While stopped, frames do nothing: no input, schedules, actions, drawing or queued work.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Asks the program to end after this frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }

    // Runs one frame of `dt` seconds: queued work, a pending scene change, input, schedules,
    // actions, the fade, drawing, then the autorelease pool.
    void mainLoop(double dt);
    // One frame of the fixed-step clock.
    void stepFrame() { mainLoop(kFrameSeconds); }
    // Fixed-step frames for `seconds` (rounded to whole frames).
    void advance(double seconds);
    // Fixed-step frames.
    void advanceFrames(int frames);

    // Hands `work` to the main thread; it runs at the start of the next frame. Any thread.
    void runOnMainThread(std::function<void()> work);
    // Queues input for the next frame. Main thread (the backend's event pump).
    void queueInput(InputEvent event);

    // The backend that draws finished frames; null draws nothing (headless tests).
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }
    // The view (window geometry and design fit); a plain one until a backend installs its own.
    void setView(View* view) { view_ = view ? view : &defaultView_; }
    View* getOpenGLView() const { return view_; }
    // The drawing of the current frame: the scene(s) and the fade's veil.
    void buildDrawList(DrawList& list);

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }

    Size getWinSize() const { return kDesignSize; }
    Size getVisibleSize() const { return kDesignSize; }
    Vec2 getVisibleOrigin() const { return Vec2(0, 0); }
    // Game time: frames run and the sum of their dt.
    uint64_t getTotalFrames() const { return frames_; }
    double getTotalTime() const { return totalTime_; }

    // Drops scenes, schedules, actions, handlers, queued work and input: a clean start for a test.
    void reset();

private:
    Director() = default;
    void drainMainThreadQueue();
    void beginPendingChange();
    void advanceTransition(double dt);
    void finishTransition();
    void retireScene(RefPtr<Scene>& scene);

    struct Transition {
        bool active = false;
        RefPtr<Scene> outgoing;
        double duration = 0;
        double elapsed = 0;
        Color3B color;
    };
    struct PendingChange {
        RefPtr<Scene> scene;
        double fade = 0;
        Color3B color;
    };

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    RefPtr<Scene> running_;
    Transition transition_;
    std::vector<PendingChange> pending_;
    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
    std::vector<InputEvent> input_;
    Renderer* renderer_ = nullptr;
    View defaultView_;
    View* view_ = &defaultView_;
    DrawList drawList_;
    double interval_ = kFrameSeconds;
    bool animating_ = true;
    bool ended_ = false;
    uint64_t frames_ = 0;
    double totalTime_ = 0;
};

}  // namespace engine
