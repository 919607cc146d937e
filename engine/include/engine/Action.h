// Actions: timed changes of a node. Base kinds and the composites that chain, join and repeat them.
#pragma once

#include <functional>
#include <vector>

#include "engine/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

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
    double getElapsed() const { return elapsed_; }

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

// Runs its steps one after another; each gets the time the previous one left over.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::vector<FiniteTimeAction*> steps);
    template <class... A>
    static Sequence* create(A*... steps) {
        return create(std::vector<FiniteTimeAction*>{steps...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

private:
    explicit Sequence(std::vector<FiniteTimeAction*> steps);
    std::vector<RefPtr<FiniteTimeAction>> steps_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its parts side by side; it ends when the longest ends.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::vector<FiniteTimeAction*> parts);
    template <class... A>
    static Spawn* create(A*... parts) {
        return create(std::vector<FiniteTimeAction*>{parts...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    double step(double dt) override;
    void update(float) override {}

private:
    explicit Spawn(std::vector<FiniteTimeAction*> parts);
    std::vector<RefPtr<FiniteTimeAction>> parts_;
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
