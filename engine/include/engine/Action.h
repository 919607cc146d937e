// Actions: timed changes of a node. Base kinds and the composites that chain, join and repeat them.
#pragma once

#include <array>
#include <functional>
#include <span>
#include <vector>

#include "engine/Ref.h"
#include "engine/SmallObjectPool.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Every action kind is made and freed through the small-object pool.
    static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
    static void operator delete(void* p) noexcept { SmallObjectPool::deallocate(p); }

    // Binds the action to `target` and resets it to its start. Called when it is run.
    virtual void startWithTarget(Node* target);
    // Ends the action early or at its end; composites stop their running parts. Clears the target.
    virtual void stop();
    // Advances by `dt` seconds. Returns the time left over once the action finished in this step
    // (0 while it is still running), so a sequence can hand it to its next step.
    virtual double step(double dt) = 0;
    bool isDone() const { return done_; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    bool done_ = false;

private:
    int tag_ = kInvalidTag;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }

protected:
    explicit FiniteTimeAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
};

// An action spread over its duration: `update` is told the progress, from 0 to exactly 1 at the end.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    // Shows progress `t` in [0, 1]; eased actions may pass values outside it.
    virtual void update(float t) = 0;

protected:
    explicit ActionInterval(double duration) : FiniteTimeAction(duration) {}
    double elapsed_ = 0;
};

// An action that happens at once when it is reached; it takes no time.
class ActionInstant : public FiniteTimeAction {
public:
    double step(double dt) override;
    // Does the action's work.
    virtual void execute() = 0;

protected:
    ActionInstant() : FiniteTimeAction(0) {}
};

// Waits.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float seconds);
    void update(float) override {}

private:
    explicit DelayTime(double seconds) : ActionInterval(seconds) {}
};

// Calls a function; with the node form, the function is given the action's target.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    static CallFunc* create(std::function<void(Node*)> fn);
    void execute() override;

private:
    CallFunc(std::function<void()> fn, std::function<void(Node*)> withNode)
        : fn_(std::move(fn)), withNode_(std::move(withNode)) {}
    std::function<void()> fn_;
    std::function<void(Node*)> withNode_;
};

// The parts of a composite, in order, null ones left out. Short lists (the usual case) live inside
// the composite; longer ones in a block from the small-object pool.
class ActionList {
public:
    explicit ActionList(std::span<FiniteTimeAction* const> actions);
    ~ActionList();
    ActionList(const ActionList&) = delete;
    ActionList& operator=(const ActionList&) = delete;

    size_t size() const { return size_; }
    FiniteTimeAction* operator[](size_t i) const { return items_[i]; }
    FiniteTimeAction* const* begin() const { return items_; }
    FiniteTimeAction* const* end() const { return items_ + size_; }

private:
    static constexpr size_t kInline = 4;
    FiniteTimeAction* inline_[kInline] = {};
    FiniteTimeAction** items_ = inline_;  // each one retained
    size_t size_ = 0;
};

// Runs its steps one after another; each gets the time the previous one left over.
class Sequence : public ActionInterval {
public:
    // Null steps are left out.
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps) { return fromList(steps); }
    template <class... A>
    static Sequence* create(A*... steps) {
        const std::array<FiniteTimeAction*, sizeof...(A)> list{steps...};
        return fromList(list);
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

private:
    explicit Sequence(std::span<FiniteTimeAction* const> steps);
    static Sequence* fromList(std::span<FiniteTimeAction* const> steps);
    ActionList steps_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its parts side by side; it ends when the longest ends.
class Spawn : public ActionInterval {
public:
    // Null parts are left out.
    static Spawn* create(const std::vector<FiniteTimeAction*>& parts) { return fromList(parts); }
    template <class... A>
    static Spawn* create(A*... parts) {
        const std::array<FiniteTimeAction*, sizeof...(A)> list{parts...};
        return fromList(list);
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

private:
    explicit Spawn(std::span<FiniteTimeAction* const> parts);
    static Spawn* fromList(std::span<FiniteTimeAction* const> parts);
    ActionList parts_;
};

// Runs an action `times` times in a row (forever for RepeatForever), handing on leftover time.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

protected:
    Repeat(FiniteTimeAction* action, unsigned times, bool forever);
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_;
    unsigned done_count_ = 0;
    bool forever_;
    bool innerStarted_ = false;
};

class RepeatForever : public Repeat {
public:
    static RepeatForever* create(FiniteTimeAction* action);

private:
    explicit RepeatForever(FiniteTimeAction* action) : Repeat(action, 0, true) {}
};

}  // namespace engine
