// Actions that move a node: straight, along a cubic Bézier path, and in parabolic hops.
#pragma once

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

// A position that follows a path from where the node stood when the action started.
// The "by" kinds fold moves made by anything else (another action, the game) into their start, so
// two of them side by side add up; the "to" kinds own the position and end exactly on their point.
class PositionPath : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    explicit PositionPath(float duration) : ActionInterval(duration) {}
    // The path's offset from its start at progress `t`; offsetAt(1) is the whole displacement.
    virtual Vec2 offsetAt(float t) const = 0;
    // The "to" kinds turn their absolute geometry into offsets from `start` here.
    virtual void measureFrom(const Vec2& start) {}
    // Makes this a "to" kind: it owns the position and its last step lands exactly on `end`.
    void endExactlyAt(const Vec2& end) {
        owns_ = true;
        end_ = end;
    }
    const Vec2& exactEnd() const { return end_; }

private:
    bool owns_ = false;
    Vec2 end_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves by `delta`.
class MoveBy : public PositionPath {
public:
    static MoveBy* create(float duration, const Vec2& delta);

protected:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    MoveBy(float duration, const Vec2& delta) : PositionPath(duration), delta_(delta) {}
    Vec2 offsetAt(float t) const override { return delta_ * t; }
    Vec2 delta_;
};

// Moves in a straight line to `position`, ending exactly there.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()) { endExactlyAt(position); }
    void measureFrom(const Vec2& start) override { delta_ = exactEnd() - start; }
};

// Follows a cubic Bézier curve from the start to `end`, shaped by two control points; all three
// relative to the start.
class BezierBy : public PositionPath {
public:
    static BezierBy* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);

protected:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    BezierBy(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end)
        : PositionPath(duration), c1_(c1), c2_(c2), end_(end) {}
    Vec2 offsetAt(float t) const override;
    Vec2 c1_, c2_, end_;
};

// The same curve with control points and end in the parent's space; ends exactly on `end`.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    BezierTo(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end)
        : BezierBy(duration, c1, c2, end), absC1_(c1), absC2_(c2) {
        endExactlyAt(end);
    }
    void measureFrom(const Vec2& start) override;
    Vec2 absC1_, absC2_;
};

// Travels by `delta` in `jumps` equal parabolic hops of `height` above the straight line.
class JumpBy : public PositionPath {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);

protected:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : PositionPath(duration), delta_(delta), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}
    Vec2 offsetAt(float t) const override;
    Vec2 delta_;
    float height_;
    int jumps_;
};

// Hops to `position`, ending exactly there.
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);

private:
    template <class T, class... A>
    friend T* autoreleased(A&&...);
    JumpTo(float duration, const Vec2& position, float height, int jumps)
        : JumpBy(duration, Vec2(), height, jumps) {
        endExactlyAt(position);
    }
    void measureFrom(const Vec2& start) override { delta_ = exactEnd() - start; }
};

}  // namespace engine
