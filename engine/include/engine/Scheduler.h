// Timed callbacks: every frame or every n seconds, at most once per frame, in the order scheduled.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    // Schedules `callback` for (`target`, `key`). Interval 0 runs every frame; otherwise it runs on
    // the first frame at which the time since its previous run (or since scheduling) reaches the
    // interval, and is given that time. `repeat` runs after the first (kRepeatForever: no end);
    // `delay` replaces the interval before the first run. A schedule made during a frame starts
    // counting on the next frame. Rescheduling an existing (target, key) only changes its interval.
    void schedule(const void* target, const std::string& key, Callback callback, float interval,
                  unsigned repeat = kRepeatForever, float delay = -1, bool paused = false);
    // Safe inside the schedule's own callback: it is not called again.
    void unschedule(const void* target, const std::string& key);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(const void* target, const std::string& key) const;

    // A paused target's schedules neither run nor count time until it is resumed.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Opens a frame: schedules made from now on wait for the next frame's update. Called by the
    // Director before anything of the frame runs (queued work, input), so that a schedule made by
    // them counts from the next frame too.
    void beginFrame() { ++frame_; }
    // Runs the frame's schedules with `dt` seconds. Called by the Director after beginFrame.
    void update(double dt);
    // Drops every schedule and pause (used when a run starts afresh).
    void clear();

    static constexpr unsigned kRepeatForever = 0xffffffffu;

private:
    struct Entry {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double elapsed = 0;
        double firstDelay;  // < 0 once the first run is behind it
        unsigned repeatsLeft;
        uint64_t addedInFrame;  // it first runs in the frame after this one
        bool removed = false;
    };
    Entry* find(const void* target, const std::string& key);
    const Entry* find(const void* target, const std::string& key) const;

    // Entries stay put while their callbacks run (the vector may grow under them), so a callback is
    // called where it lives, with no copy per run.
    std::vector<std::unique_ptr<Entry>> entries_;
    // Sorted; a flat set keeps its room as nodes come and go, where a hash set allocates per insert.
    std::vector<const void*> paused_;
    uint64_t frame_ = 0;
    bool updating_ = false;
};

}  // namespace engine
