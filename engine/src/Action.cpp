// Timing of the base action kinds and the composites: exact ends and leftover time handed on.
#include "engine/Action.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Timing.h"

namespace engine {
// Actions run on a time budget: step(dt) spends what the action needs and returns what it left
// over, so a composite can hand the rest to its next child within the same frame. startWithTarget
// must come first, since it resets the state of a run and sets target_; the run is over once done_
// is set or stop clears target_. Composites rely on that second sign: a null target_ after a
// child's step means a callback stopped them, and they return at once. They hold references to
// their children, while the create functions hand out autoreleased objects that a caller must
// retain to keep.
void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    // Ten steps of 0.1 add up to just under 1 in doubles; the tolerance lets such a sum count as
    // the end. A zero duration also ends here, before the division below.
    if (elapsed_ + kTimeTolerance >= duration_) {
        const double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        // Set before update, so a composite stopped from inside that call sees this action as
        // finished and does not stop it again.
        done_ = true;
        update(1.0f);
        return left;
    }
    update(float(elapsed_ / duration_));
    return 0;
}

double ActionInstant::step(double dt) {
    if (done_) return dt;
    // Marked done before execute for the same reason as in ActionInterval. The whole dt goes back
    // because an instant takes no time.
    done_ = true;
    execute();
    return dt;
}

DelayTime* DelayTime::create(float seconds) { auto* a = new DelayTime(seconds);
    a->autorelease();
    return a; }

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc(std::move(fn), nullptr);
    a->autorelease();
    return a;
}

CallFunc* CallFunc::create(std::function<void(Node*)> fn) {
    auto* a = new CallFunc(nullptr, std::move(fn));
    a->autorelease();
    return a;
}

void CallFunc::execute() {
    RefPtr<Node> keep(target_);  // the function may remove the node
    if (fn_) fn_();
    else if (withNode_) withNode_(keep.get());
}

ActionList::ActionList(std::span<FiniteTimeAction* const> actions) {
    // Null entries are left out of the count and the list: {a, null, b} stores two pointers. Up to
    // kInline of them stay inside the object; more need pool memory, which the destructor returns.
    const size_t count = size_t(std::count_if(actions.begin(), actions.end(), [](auto* a) { return a != nullptr; }));
    if (count > kInline)
        items_ = static_cast<FiniteTimeAction**>(SmallObjectPool::allocate(count * sizeof(FiniteTimeAction*)));
    for (FiniteTimeAction* a : actions)
        if (a) {
            a->retain();
            items_[size_++] = a;
        }
}

ActionList::~ActionList() {
    for (FiniteTimeAction* a : *this) a->release();
    if (items_ != inline_) SmallObjectPool::deallocate(items_);
}

static double totalDuration(const ActionList& steps) {
    double sum = 0;
    for (auto* s : steps) sum += s->getDuration();
    return sum;
}

static double longestDuration(const ActionList& parts) {
    double longest = 0;
    for (auto* p : parts) longest = std::max(longest, p->getDuration());
    return longest;
}

// The base is built before steps_ exists, so it gets 0 and the sum is filled in afterwards.
Sequence::Sequence(std::span<FiniteTimeAction* const> steps) : ActionInterval(0), steps_(steps) {
    duration_ = totalDuration(steps_);
}

Sequence* Sequence::fromList(std::span<FiniteTimeAction* const> steps) {
    auto* a = new Sequence(steps);
    a->autorelease();
    return a;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only the current step can be running: earlier ones have finished and later ones have not
    // started.
    if (currentStarted_ && current_ < steps_.size() && !steps_[current_]->isDone()) steps_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

double Sequence::step(double dt) {
    if (done_) return dt;
    RefPtr<Sequence> keep(this);  // a step's callback may stop and drop this sequence
    Node* target = target_;
    double left = dt;
    while (current_ < steps_.size()) {
        FiniteTimeAction* s = steps_[current_];
        if (!currentStarted_) {
            // Started only when its turn comes, so a step that reads the node's position or scale
            // sees what the previous steps left. With steps of 0.2 and 0.5 seconds and a dt of
            // 0.3, the first returns 0.1 and the second starts and uses it in this same call.
            s->startWithTarget(target);
            currentStarted_ = true;
        }
        left = s->step(left);
        if (!target_) return 0;  // stopped from inside the step (its node was cleaned up)
        if (!s->isDone()) return 0;
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    return left;
}

Spawn::Spawn(std::span<FiniteTimeAction* const> parts) : ActionInterval(0), parts_(parts) {
    duration_ = longestDuration(parts_);
}

Spawn* Spawn::fromList(std::span<FiniteTimeAction* const> parts) {
    auto* a = new Spawn(parts);
    a->autorelease();
    return a;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& p : parts_) p->startWithTarget(target);
}

void Spawn::stop() {
    for (auto& p : parts_)
        if (!p->isDone()) p->stop();
    ActionInterval::stop();
}

double Spawn::step(double dt) {
    if (done_) return dt;
    RefPtr<Spawn> keep(this);
    elapsed_ += dt;
    bool allDone = true;
    for (auto& p : parts_) {
        // Each unfinished part gets the full dt, and its leftover is ignored. The spawn works out
        // its own from the longest part: parts of 0.2 and 0.5 with 0.6 elapsed leave 0.1.
        if (!p->isDone()) p->step(dt);
        if (!target_) return 0;
        allDone = allDone && p->isDone();
    }
    if (!allDone) return 0;
    done_ = true;
    return std::max(0.0, elapsed_ - duration_);
}

// The action must not be null, which create checks. An endless repeat gets a huge but finite
// duration, so sums in an enclosing sequence remain ordinary numbers.
Repeat::Repeat(FiniteTimeAction* action, unsigned times, bool forever)
    : ActionInterval(forever ? 1e300 : action->getDuration() * times), inner_(action), times_(times),
      forever_(forever) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    auto* a = new Repeat(action, times, false);
    a->autorelease();
    return a;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    auto* a = new RepeatForever(action);
    a->autorelease();
    return a;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_count_ = 0;
    innerStarted_ = false;
    // Without this, step would play one round before it compares the count.
    if (!forever_ && times_ == 0) done_ = true;
}

void Repeat::stop() {
    if (innerStarted_ && !inner_->isDone()) inner_->stop();
    innerStarted_ = false;
    ActionInterval::stop();
}

double Repeat::step(double dt) {
    if (done_) return dt;
    RefPtr<Repeat> keep(this);
    Node* target = target_;
    double left = dt;
    for (;;) {
        if (!innerStarted_) {
            inner_->startWithTarget(target);
            innerStarted_ = true;
        }
        // Leftover time flows into the next round: with a 0.2 second action and a dt of 0.5, two
        // rounds finish and a third is left 0.1 in.
        left = inner_->step(left);
        if (!target_) return 0;
        if (!inner_->isDone()) return 0;
        innerStarted_ = false;
        ++done_count_;
        if (!forever_ && done_count_ >= times_) {
            done_ = true;
            return left;
        }
        // Nothing left to spend, or a round that takes no time (repeated forever, it would never
        // use the time up): the next round starts on the next frame.
        if (left <= kTimeTolerance || (forever_ && inner_->getDuration() <= kTimeTolerance)) return 0;
    }
}

}  // namespace engine
