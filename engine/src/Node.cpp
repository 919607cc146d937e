// Scene-graph node: children, transforms, lifecycle, and the bridges to actions, schedules and input.
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Action.h"
#include "engine/Assert.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/Scheduler.h"

namespace engine {
namespace {
// Shared by every node. insertChild and reorderChild each take the next value, so a larger
// arrival_ means added or reordered later; sortedChildren uses it to settle equal z-orders.
uint64_t nextArrival = 1;
// scheduleUpdate and unscheduleUpdate meet under this key, so unschedule with the same text stops
// update too.
const std::string kUpdateKey = "#update";
}  // namespace

Node::Node() = default;

// Nothing may keep calling this address once the node is gone, so its schedules, listeners and
// observers go with it.
Node::~Node() {
    // Children outlive nothing of ours: detach them without running callbacks.
    for (auto& c : children_) c->parent_ = nullptr;
    Director* d = Director::getInstance();
    d->getScheduler().unscheduleAllForTarget(this);
    d->getScheduler().resumeTarget(this);
    d->getEventDispatcher().removeEventListenersForTarget(this);
    // Observers are matched by raw address. cleanup leaves them alone, so without this line they
    // would stay registered for a dead node.
    NotificationCenter::getInstance()->removeAllObservers(this);
}

Node* Node::create() {
    auto* n = new Node();
    // The caller owns no reference. Adding the node to a parent keeps it, because children_ holds
    // a RefPtr.
    n->autorelease();
    return n;
}

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& a) { anchor_ = a; }
void Node::setContentSize(const Size& s) { contentSize_ = s; }
void Node::setScaleX(float s) { scaleX_ = s; }
void Node::setScaleY(float s) { scaleY_ = s; }
void Node::setRotation(float degrees) { rotation_ = degrees; }

// As reorderChild: a node given a new z-order counts as added last among its equals.
void Node::setLocalZOrder(int z) {
    // An unchanged value keeps the node's place among its equals, while calling reorderChild
    // directly with the same value moves it to the end.
    if (z == zOrder_) return;
    if (parent_) parent_->reorderChild(this, z);
    else zOrder_ = z;
}

// The short forms reuse the z-order and tag stored in the child. Null gets defaults here and is
// ignored by the full form.
void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag); }
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kInvalidTag); }

// A child added to a running node gets both enter callbacks at once. Otherwise it waits for this
// node's own onEnter to pass them down.
void Node::addChild(Node* child, int zOrder, int tag) {
    KELO_ASSERT(!child || !child->parent_, "addChild: the node already has a parent; remove it from there first");
    KELO_ASSERT(child != this, "addChild: a node cannot be its own child");
    // Should execution get past the asserts, a misused call changes nothing.
    if (!child || child->parent_ || child == this) return;
    insertChild(child, zOrder, tag);
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// children_ stays in order of insertion. Drawing order is kept apart and rebuilt by sortedChildren
// when the dirty flag is set.
void Node::insertChild(Node* child, int zOrder, int tag) {
    children_.emplace_back(child);
    child->parent_ = this;
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->arrival_ = nextArrival++;
    drawOrderDirty_ = true;
}

// Looks at direct children only. Where several share a tag, the one inserted first wins, whatever
// its z-order.
Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// The child keeps its slot in children_; only its sort keys change, so lookups by tag or name
// still search in insertion order.
void Node::reorderChild(Node* child, int zOrder) {
    KELO_ASSERT(!child || child->parent_ == this, "reorderChild: the node is not a child of this node");
    if (!child || child->parent_ != this) return;
    child->zOrder_ = zOrder;
    child->arrival_ = nextArrival++;  // among equals it now counts as added last
    drawOrderDirty_ = true;
}

// The parent may hold the last reference, so the node may be gone when this returns. Without a
// parent nothing happens.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// A node that is not in the list, null included, is ignored.
void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& c) { return c.get() == child; });
    if (it != children_.end()) detachChild(size_t(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Takes the last child and reads the list afresh each time, because exit callbacks may add or
// remove children meanwhile.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.size() - 1, cleanup);
}

// The exit callbacks and cleanup run while the child is still in the list with its parent set.
// Only then is it erased and its parent cleared.
void Node::detachChild(size_t index, bool cleanup) {
    RefPtr<Node> child = children_[index];  // kept until its exit callbacks are done
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The callbacks may have changed the list; find the child again.
    auto it = std::find_if(children_.begin(), children_.end(), [&](const RefPtr<Node>& c) { return c == child; });
    if (it != children_.end()) children_.erase(it);
    drawOrderDirty_ = true;
    child->parent_ = nullptr;
}

// Scales, then rotates, then moves so that the anchor point lands on position_. With scale 1,
// rotation 90, anchor at (50, 50) and position (100, 100), a..d are 0, -1, 1, 0 and the offset is
// (50, 150), which takes (50, 50) to (100, 100).
AffineTransform Node::getNodeToParentTransform() const {
    const double rad = double(rotation_) * std::numbers::pi / 180.0;
    const float c = float(std::cos(rad)), s = float(std::sin(rad));
    // Clockwise rotation in a y-up space: x' = x cos + y sin, y' = -x sin + y cos.
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = -s * scaleX_;
    t.c = s * scaleY_;
    t.d = c * scaleY_;
    const Vec2 ap = anchorInPoints();
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

// Climbs to the root, applying each ancestor's transform after what is gathered so far. Nothing is
// cached, so each call costs the node's depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().after(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }
// Measures from the anchor point instead of the content's origin: with the anchor at (50, 50),
// node point (60, 60) becomes (10, 10).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const { return convertToNodeSpace(worldPoint) - anchorInPoints(); }

// The result is in the parent's space and covers this node's content size only, not its children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// A node that is not running hands its action over paused; the resume in onEnter sets it going.
Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager().getActionByTag(tag, const_cast<Node*>(this));
}

int Node::getNumberOfRunningActions() const {
    return Director::getInstance()->getActionManager().getNumberOfRunningActionsInTarget(this);
}

// The shared path of schedule, scheduleOnce and scheduleUpdate. It does not guard the function
// itself, so those callers wrap it with keepingAlive first. As with actions, a node that is not
// running starts paused.
void Node::scheduleMethod(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat,
                          float delay) {
    Director::getInstance()->getScheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_);
}

// Held during the call, like a scheduled method: the function may remove the node.
std::function<void(float)> Node::keepingAlive(std::function<void(float)> fn) {
    // The closure stores a plain pointer and takes a reference only for the length of a call. A
    // stored reference would keep the node alive for as long as it was scheduled.
    return [this, fn = std::move(fn)](float dt) {
        RefPtr<Node> keep(this);
        fn(dt);
    };
}

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    scheduleMethod(key, keepingAlive(std::move(fn)), interval, Scheduler::kRepeatForever, -1);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    scheduleMethod(key, keepingAlive(std::move(fn)), 0, 0, delay);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler().unschedule(this, key); }

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance()->getScheduler().isScheduled(this, key);
}

// An ordinary schedule under kUpdateKey, so unscheduleAllCallbacks and pause affect it as well.
void Node::scheduleUpdate() {
    scheduleMethod(kUpdateKey, keepingAlive([this](float dt) { update(dt); }), 0, Scheduler::kRepeatForever, -1);
}

void Node::unscheduleUpdate() { unschedule(kUpdateKey); }

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler().unscheduleAllForTarget(this); }

// Stops this node's schedules, actions and listeners without removing them. Children are not
// touched.
void Node::pause() {
    Director* d = Director::getInstance();
    d->getScheduler().pauseTarget(this);
    d->getActionManager().pauseTarget(this);
    d->getEventDispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* d = Director::getInstance();
    d->getScheduler().resumeTarget(this);
    d->getActionManager().resumeTarget(this);
    d->getEventDispatcher().resumeEventListenersForTarget(this);
}

// running_ is set before the children enter, so a child added by one of their callbacks is started
// by addChild at once. The running_ check below then keeps a child from entering twice.
void Node::onEnter() {
    running_ = true;
    resume();
    // A copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

// A second pass, separate from onEnter. The parent check skips children that an earlier callback
// removed.
void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

// Children leave first, while this node still counts as running.
void Node::onExit() {
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
    // Schedules, actions and listeners are only paused, so a node removed without cleanup picks
    // them up again at its next onEnter.
    pause();
    running_ = false;
}

// Drops actions, schedules and listeners for the whole subtree, running or not. Observers in
// NotificationCenter stay until removed by hand or by the destructor.
void Node::cleanup() {
    Director* d = Director::getInstance();
    d->getActionManager().removeAllActionsFromTarget(this);
    d->getScheduler().unscheduleAllForTarget(this);
    d->getEventDispatcher().removeEventListenersForTarget(this);
    std::vector<RefPtr<Node>> kids = children_;
    for (auto& c : kids) c->cleanup();
}

// Holds plain pointers, so every change to children_ must set the dirty flag. A and C at z 0 with
// B at -1, added in the order A, B, C, give B, A, C; after reorderChild(A, 0) they give B, C, A.
const std::vector<Node*>& Node::sortedChildren() {
    if (drawOrderDirty_) {
        drawOrder_.clear();
        for (const auto& c : children_) drawOrder_.push_back(c.get());
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [](const Node* a, const Node* b) {
            return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
        });
        drawOrderDirty_ = false;
    }
    return drawOrder_;
}

// An invisible node hides its whole subtree. Opacities multiply on a scale of 255: 128 under a
// parent's 128 gives 16384 / 255, cut to 64.
void Node::visit(DrawList& list, const AffineTransform& parentWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    if (!visible_) return;
    // The parent hands down its displayed values only when it cascades them, else plain ones.
    DrawContext ctx{list, parentWorld.after(getNodeToParentTransform()), uint8_t(unsigned(opacity_) * parentOpacity / 255),
                    Color3B{uint8_t(color_.r * parentColor.r / 255), uint8_t(color_.g * parentColor.g / 255),
                            uint8_t(color_.b * parentColor.b / 255)}};
    // With cascading off, the children start again from full opacity and white, so the ancestors'
    // values stop here too.
    const uint8_t childOpacity = cascadeOpacity_ ? ctx.opacity : 255;
    const Color3B childColor = cascadeColor_ ? ctx.color : Color3B::WHITE;
    const auto& kids = sortedChildren();
    size_t i = 0;
    // Children with a negative z-order are drawn before the node and so lie behind it; the second
    // loop carries on from the same index.
    for (; i < kids.size() && kids[i]->zOrder_ < 0; ++i) kids[i]->visit(list, ctx.world, childOpacity, childColor);
    draw(ctx);
    for (; i < kids.size(); ++i) kids[i]->visit(list, ctx.world, childOpacity, childColor);
}

}  // namespace engine
