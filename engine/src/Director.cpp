// The frame loop: queued work, input, schedules, actions, the scene change, drawing, then the pool.
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Backend.h"
#include "engine/Scene.h"
#include "engine/Timing.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released while the program ends still reach it.
    static Director* director = new Director();
    return director;
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    RefPtr<Scene> keep(scene);
    if (running_) retireScene(running_);
    running_ = scene;
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, float fadeSeconds, Color3B color) {
    if (!scene) return;
    pending_.push_back({scene, std::max(0.0, double(fadeSeconds)), color});
}

Scene* Director::getRunningScene() const { return running_.get(); }

void Director::retireScene(RefPtr<Scene>& scene) {
    RefPtr<Scene> old = std::move(scene);
    old->onExitTransitionDidStart();
    old->onExit();
    old->cleanup();
}

void Director::beginPendingChange() {
    if (pending_.empty()) return;
    // Only the latest request counts; a fade still running is cut short for it.
    PendingChange change = std::move(pending_.back());
    pending_.clear();
    if (transition_.active) finishTransition();
    if (change.scene == running_) return;
    // A touch that began on the old scene ends with it; its release may come under the veil,
    // where input is not delivered, and must not leave the id held down on the new scene.
    events_.cancelAllTouches();
    if (!running_ || change.fade <= 0) {
        runWithScene(change.scene);
        return;
    }
    transition_.active = true;
    transition_.outgoing = running_;
    transition_.duration = change.fade;
    transition_.elapsed = 0;
    transition_.color = change.color;
    transition_.outgoing->onExitTransitionDidStart();
    running_ = change.scene;
    running_->onEnter();
}

void Director::advanceTransition(double dt) {
    if (!transition_.active) return;
    transition_.elapsed += dt;
    if (transition_.elapsed + kTimeTolerance >= transition_.duration) finishTransition();
}

void Director::finishTransition() {
    RefPtr<Scene> old = std::move(transition_.outgoing);
    transition_ = Transition{};
    if (old) {
        old->onExit();
        old->cleanup();
    }
    if (running_) running_->onEnterTransitionDidFinish();
}

void Director::mainLoop(double dt) {
    if (!animating_) return;
    ++frames_;
    totalTime_ += dt;
    scheduler_.beginFrame();
    actions_.beginFrame();
    drainMainThreadQueue();
    beginPendingChange();
    std::vector<InputEvent> input;
    input.swap(input_);
    // Input waits out a scene change: neither scene should act on a touch under the veil.
    if (!transition_.active)
        for (const InputEvent& e : input) events_.dispatch(e);
    scheduler_.update(dt);
    actions_.update(dt);
    advanceTransition(dt);
    if (renderer_) {
        buildDrawList(drawList_);
        renderer_->render(drawList_);
    }
    AutoreleasePool::shared().drain();
}

void Director::advance(double seconds) { advanceFrames(int(std::lround(seconds / kFrameSeconds))); }

void Director::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) stepFrame();
}

void Director::buildDrawList(DrawList& list) {
    list.clear();
    const AffineTransform identity;
    float veil = 0;
    Scene* shown = running_.get();
    if (transition_.active) {
        const double half = transition_.duration / 2;
        if (transition_.elapsed < half) {
            shown = transition_.outgoing.get();
            veil = float(transition_.elapsed / half);
        } else {
            veil = float(1.0 - (transition_.elapsed - half) / half);
        }
    }
    if (shown) shown->visit(list, identity, 255, Color3B::WHITE);
    if (veil > 0) {
        const Color3B c = transition_.color;
        const Color4B v{c.r, c.g, c.b, uint8_t(std::clamp(veil, 0.0f, 1.0f) * 255)};
        const float w = kDesignSize.width, h = kDesignSize.height;
        const Vertex quad[4] = {{{0, 0}, v, 0, 1}, {{w, 0}, v, 1, 1}, {{w, h}, v, 1, 0}, {{0, h}, v, 0, 0}};
        list.addQuad(nullptr, BlendMode::Alpha, quad);
    }
}

void Director::runOnMainThread(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(work));
}

void Director::drainMainThreadQueue() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        work.swap(queue_);
    }
    for (auto& w : work) w();
}

void Director::queueInput(InputEvent event) { input_.push_back(std::move(event)); }

void Director::reset() {
    pending_.clear();
    if (transition_.active) finishTransition();
    if (running_) retireScene(running_);
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.clear();
    }
    input_.clear();
    actions_.clear();
    scheduler_.clear();
    events_.reset();
    AutoreleasePool::shared().drain();
    renderer_ = nullptr;
    interval_ = kFrameSeconds;
    animating_ = true;
    ended_ = false;
}

}  // namespace engine
