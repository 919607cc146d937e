// The scene-graph node: transform, colour, children by z-order, and its actions and schedules.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/SmallObjectPool.h"

namespace engine {

class Action;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Every node kind is made and freed through the small-object pool (large ones pass through).
    static void* operator new(std::size_t size) { return SmallObjectPool::allocate(size); }
    static void operator delete(void* p) noexcept { SmallObjectPool::deallocate(p); }

    static Node* create();

    // Transform. Position is the anchor's place in the parent's space; rotation is in degrees,
    // clockwise; scale is about the anchor.
    void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setPositionY(float y) { setPosition(position_.x, y); }
    // Anchor as a fraction of the content size: (0, 0) lower left, (0.5, 0.5) centre.
    void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchor_; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float s) { setScaleX(s), setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx), setScaleY(sy); }
    void setScaleX(float s);
    void setScaleY(float s);
    float getScale() const { return scaleX_; }  // the x scale, when both are meant to agree
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Appearance. Opacity cascades to children unless turned off; colour tints this node only
    // unless cascading is turned on.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Mirrors the node's own drawing (not its children) about its centre.
    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // Identity and order.
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    // Children are drawn by z-order, then by the order they were added; input goes front to back.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return zOrder_; }

    // Children. A child has one parent; the parent holds a reference to it.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    // A direct child with `tag`, the first added if several; null if none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByTag(int tag) const {
        return dynamic_cast<T*>(getChildByTag(tag));
    }
    const std::vector<RefPtr<Node>>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);
    // Removal; with `cleanup` the removed nodes' actions, schedules and input handlers end for good.
    // Safe from inside the removed node's own action or schedule callback.
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);

    // Space conversion.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Like convertToNodeSpace, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // Actions.
    // Starts `action` on this node; returns it. It first advances on the next frame.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // Schedules. `method` runs every `interval` seconds (0: every frame) with the time since its
    // previous run; scheduling it again only changes the interval.
    template <class T>
    void schedule(void (T::*method)(float), float interval = 0);
    template <class T>
    void schedule(void (T::*method)(float), float interval, unsigned repeat, float delay);
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay);
    template <class T>
    void unschedule(void (T::*method)(float));
    template <class T>
    bool isScheduled(void (T::*method)(float)) const;
    // A function under a key of its own.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // `update(dt)` every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) {}
    void unscheduleAllCallbacks();

    // Pauses or resumes this node's actions, schedules and input handlers.
    void pause();
    void resume();

    // Lifecycle: called when the node joins or leaves the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Ends this node's and its children's actions, schedules and input handlers.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Drawing: visit walks the subtree in drawing order; draw adds this node's own drawing.
    virtual void visit(DrawList& list, const AffineTransform& parentWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    virtual void draw(DrawContext& ctx) {}

    // Children in drawing order (z-order, then order of addition); getChildren() keeps the order
    // of addition. Valid until the children or their z-orders change.
    const std::vector<Node*>& sortedChildren();

protected:
    Node();
    ~Node() override;

    // Makes the anchor's (x, y) in content units the origin of child space.
    Vec2 anchorInPoints() const { return Vec2(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height); }

private:
    friend class ActionManager;  // keeps the two counters below

    template <class T>
    static std::string methodKey(void (T::*method)(float));
    void scheduleMethod(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat,
                        float delay);
    std::function<void(float)> keepingAlive(std::function<void(float)> fn);
    void insertChild(Node* child, int zOrder, int tag);
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = true;
    bool cascadeColor_ = false;
    bool visible_ = true;
    bool flippedX_ = false, flippedY_ = false;
    int tag_ = kInvalidTag;
    std::string name_;
    int zOrder_ = 0;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;
    std::vector<RefPtr<Node>> children_;
    std::vector<Node*> drawOrder_;  // children_ sorted for drawing, remade when they change
    bool drawOrderDirty_ = false;
    bool running_ = false;
    int runningActions_ = 0;     // actions started on this node and not yet ended or stopped
    bool actionsPaused_ = false;
};

template <class T>
std::string Node::methodKey(void (T::*method)(float)) {
    std::string key(typeid(T).name());
    key.push_back('#');
    char bytes[sizeof(method)];
    std::memcpy(bytes, &method, sizeof(method));
    key.append(bytes, sizeof(bytes));
    return key;
}

template <class T>
void Node::schedule(void (T::*method)(float), float interval) {
    schedule(method, interval, 0xffffffffu, -1);
}

template <class T>
void Node::schedule(void (T::*method)(float), float interval, unsigned repeat, float delay) {
    T* self = static_cast<T*>(this);
    scheduleMethod(methodKey(method), keepingAlive([self, method](float dt) { (self->*method)(dt); }), interval, repeat,
                   delay);
}

template <class T>
void Node::scheduleOnce(void (T::*method)(float), float delay) {
    schedule(method, 0, 0, delay);
}

template <class T>
void Node::unschedule(void (T::*method)(float)) {
    unschedule(methodKey(method));
}

template <class T>
bool Node::isScheduled(void (T::*method)(float)) const {
    return isScheduled(methodKey(method));
}

}  // namespace engine
