// Schedule bookkeeping: an index walk over a vector, with removals swept after the frame.
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Timing.h"
#include <functional>

namespace engine {
// Entries marked removed are passed over, so a key unscheduled during update can be scheduled
// again as a new entry before the sweep.
Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) {
    for (auto& e : entries_)
        if (!e->removed && e->target == target && e->key == key) return e.get();
    return nullptr;
}

const Scheduler::Entry* Scheduler::find(const void* target, const std::string& key) const {
    return const_cast<Scheduler*>(this)->find(target, key);
}

void Scheduler::schedule(const void* target, const std::string& key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (Entry* e = find(target, key)) {
        // For a key already scheduled only the interval changes; the callback, repeat, delay and
        // paused arguments are ignored and the elapsed time runs on.
        e->interval = std::max(0.0f, interval);
        return;
    }
    // A negative delay is stored as -1, meaning the first run waits for the interval. The frame_
    // stamp keeps update from running the entry until frame_ has moved past it.
    entries_.push_back(std::make_unique<Entry>(Entry{target, key, std::move(callback), std::max(0.0, double(interval)),
                                                     0, delay >= 0 ? double(delay) : -1.0, repeat, frame_}));
    // Pauses the target as a whole, its earlier entries included.
    if (paused) pauseTarget(target);
}

void Scheduler::unschedule(const void* target, const std::string& key) {
    if (Entry* e = find(target, key)) e->removed = true;
    // During update the entry is only marked: erasing would shift the indexes of the walk and
    // could destroy the callback that is running.
    if (!updating_) std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& e : entries_)
        if (e->target == target) e->removed = true;
    if (!updating_) std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
}

bool Scheduler::isScheduled(const void* target, const std::string& key) const { return find(target, key); }

void Scheduler::pauseTarget(const void* target) {
    // paused_ stays sorted and free of duplicates, as the binary searches require; std::less gives
    // a total order even for unrelated pointers.
    auto it = std::lower_bound(paused_.begin(), paused_.end(), target, std::less<const void*>());
    if (it == paused_.end() || *it != target) paused_.insert(it, target);
}

void Scheduler::resumeTarget(const void* target) {
    auto it = std::lower_bound(paused_.begin(), paused_.end(), target, std::less<const void*>());
    if (it != paused_.end() && *it == target) paused_.erase(it);
}

bool Scheduler::isTargetPaused(const void* target) const {
    return std::binary_search(paused_.begin(), paused_.end(), target, std::less<const void*>());
}

void Scheduler::update(double dt) {
    updating_ = true;
    // Index walk: callbacks may schedule more, which may grow the vector (entries themselves stay put).
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        // Skipped entries gather no elapsed time, so a pause does not count towards the wait.
        if (e.removed || e.addedInFrame >= frame_ || (!paused_.empty() && isTargetPaused(e.target))) continue;
        e.elapsed += dt;
        const double wait = e.firstDelay >= 0 ? e.firstDelay : e.interval;
        if (e.elapsed + kTimeTolerance < wait) continue;
        const float ran = float(e.elapsed);
        // The overshoot is dropped: at interval 0.5 and dt 0.2 the third update runs the callback
        // with 0.6 and counting restarts at 0. A long frame gives one run, not several.
        e.elapsed = 0;
        e.firstDelay = -1;
        // `repeat` counts the runs after the first: 2 goes to 1, then 0, and the third run marks
        // the entry removed. This happens before the callback, so the callback can schedule the
        // same key afresh.
        if (e.repeatsLeft != kRepeatForever) {
            if (e.repeatsLeft == 0) e.removed = true;  // this run is the last
            else --e.repeatsLeft;
        }
        e.callback(ran);  // removed entries are only destroyed after the walk
    }
    updating_ = false;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
}

void Scheduler::clear() {
    // From inside a callback the walk still holds the entries; it sweeps them when it ends.
    if (updating_)
        for (auto& e : entries_) e->removed = true;
    else
        entries_.clear();
    paused_.clear();
}

}  // namespace engine
