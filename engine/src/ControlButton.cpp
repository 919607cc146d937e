// The push button: state backgrounds, sizing, press zoom, and the touch-to-event rules.
#include "engine/ControlButton.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/ActionScale.h"
#include "engine/ControlHit.h"
#include "engine/Director.h"

namespace engine {
namespace {

// Draws a push button and turns touches into control events. Touch handlers move the press state
// (pushed_, touchInside_, touchId_) and call setHighlighted, which picks the background and starts
// the zoom; only then do they call sendActionsForControlEvents, so a handler sees the button
// already updated. Changes to backgrounds, title, margins or size all end in needsLayout, which
// works from the sizes recorded in ownSizes_, not from the nodes' current ones. The touch listener
// lives from onEnter to onExit, and onExit also clears an unfinished press.
constexpr ControlEvent kEventsInOrder[] = {
    ControlEvent::TouchDown,     ControlEvent::DragInside,     ControlEvent::DragOutside,
    ControlEvent::DragEnter,     ControlEvent::DragExit,       ControlEvent::TouchUpInside,
    ControlEvent::TouchUpOutside, ControlEvent::TouchCancel,
};

// Backgrounds lie under the title.
constexpr int kBackgroundZ = -1;
constexpr int kTitleZ = 1;

}  // namespace

ControlButton::ControlButton() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
ControlButton::~ControlButton() = default;

ControlButton* ControlButton::create() { return create(nullptr, nullptr); }

ControlButton* ControlButton::create(Node* normalBackground) { return create(nullptr, normalBackground); }

ControlButton* ControlButton::create(Node* title, Node* normalBackground) {
    auto* b = new ControlButton();
    b->autorelease();
    if (normalBackground) b->setBackgroundForState(normalBackground, ControlState::Normal);
    if (title) b->setTitleLabel(title);
    return b;
}

void ControlButton::setBackgroundForState(Node* background, ControlState state) {
    // Holds a reference, since overwriting the map entry below could otherwise release the node
    // before it is resized and removed.
    RefPtr<Node> old = getBackgroundForState(state);
    if (old.get() == background) return;
    if (background)
        backgrounds_[state] = background;
    else
        backgrounds_.erase(state);
    // A node may serve several states; it leaves the button only when it serves none.
    if (old) {
        const bool stillUsed = std::any_of(backgrounds_.begin(), backgrounds_.end(),
                                           [&](const auto& kv) { return kv.second.get() == old.get(); });
        if (!stillUsed) {
            // Layout may have stretched the node, so it leaves with the size it arrived with.
            if (adjustBackground_) old->setContentSize(ownSizes_[old.get()]);
            ownSizes_.erase(old.get());
            removeChild(old);
        }
    }
    // A node already on the button is not added again. Its recorded size also stays: by now its
    // content size may be the stretched one, and recording that would lose the original.
    if (background && background->getParent() != this) {
        ownSizes_[background] = background->getContentSize();
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(background, kBackgroundZ);
    }
    needsLayout();
}

Node* ControlButton::getBackgroundForState(ControlState state) const {
    auto it = backgrounds_.find(state);
    return it == backgrounds_.end() ? nullptr : it->second.get();
}

Node* ControlButton::getCurrentBackground() const {
    // A state without a background of its own falls back to the Normal one; the result is null
    // when that is missing too.
    if (Node* own = getBackgroundForState(getState())) return own;
    return getBackgroundForState(ControlState::Normal);
}

void ControlButton::setTitleLabel(Node* title) {
    if (title_.get() == title) return;
    if (title_) removeChild(title_);
    title_ = title;
    if (title) {
        title->setAnchorPoint(Vec2(0.5f, 0.5f));
        addChild(title, kTitleZ);
    }
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferredSize_ = size;
    needsLayout();
}

void ControlButton::setAdjustBackgroundImage(bool adjust) {
    if (adjust == adjustBackground_) return;
    adjustBackground_ = adjust;
    // Layout no longer sets background sizes once the flag is off, so the stretched ones are put
    // back here.
    if (!adjust)
        for (auto& [node, size] : ownSizes_) const_cast<Node*>(node)->setContentSize(size);
    needsLayout();
}

void ControlButton::setMargins(float horizontal, float vertical) {
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

// Works out the button's size, then centres the backgrounds and the title in it. With no preferred
// size, a Normal background of 120 by 40, a title of 150 by 20 and margins of 10 and 5, the width
// is max(120, 150 + 20) = 170 and the height max(40, 20 + 10) = 40. The title can thus push the
// button beyond its preferred size too.
void ControlButton::needsLayout() {
    Size size = preferredSize_;
    // Unset dimensions come from the normal background, or (backgrounds kept as they are) the largest.
    for (auto& [node, own] : ownSizes_) {
        const bool counts = !adjustBackground_ || node == getBackgroundForState(ControlState::Normal);
        if (!counts) continue;
        // Width and height are decided separately: a preferred size of 200 by 0 keeps the width of
        // 200 and takes its height from the backgrounds.
        if (preferredSize_.width <= 0) size.width = std::max(size.width, own.width);
        if (preferredSize_.height <= 0) size.height = std::max(size.height, own.height);
    }
    if (title_) {
        const Size t = title_->getBoundingBox().size;
        size.width = std::max(size.width, t.width + 2 * marginH_);
        size.height = std::max(size.height, t.height + 2 * marginV_);
    }
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    for (auto& [node, own] : ownSizes_) {
        Node* bg = const_cast<Node*>(node);
        if (adjustBackground_) bg->setContentSize(size);
        bg->setPosition(centre);
    }
    if (title_) title_->setPosition(centre);
    showStateBackground();
}

void ControlButton::showStateBackground() {
    Node* current = getCurrentBackground();
    // Compares nodes, not states, so a node that serves several states gets the same answer for
    // each of its entries.
    for (auto& [state, bg] : backgrounds_) bg->setVisible(bg.get() == current);
}

ControlState ControlButton::getState() const {
    // The order is the precedence: a disabled button reports Disabled even while selected, and a
    // press hides the selected look until it ends.
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

void ControlButton::setZoomOnTouchDown(bool zoom) {
    zoomOnTouchDown_ = zoom;
    // Snaps back here because zoom() returns at once while the flag is off, so the release would
    // not restore the scale.
    if (!zoom && zoomActive_) {
        stopActionByTag(kZoomActionTag);
        setScale(baseScaleX_, baseScaleY_);
        zoomActive_ = false;
    }
}

void ControlButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Ends the press without sending an event. With pushed_ cleared, later moves and the release
    // of that finger are ignored, even if the button is enabled again meanwhile.
    if (!enabled && pushed_) endPress();
    showStateBackground();
}

void ControlButton::setSelected(bool selected) {
    selected_ = selected;
    showStateBackground();
}

void ControlButton::setHighlighted(bool highlighted) {
    // Setting the same value again must not restart the zoom action.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    showStateBackground();
    zoom(highlighted);
}

void ControlButton::zoom(bool in) {
    if (!zoomOnTouchDown_) return;
    if (in) {
        // Zooming again while shrinking back keeps the scale from before the first press.
        if (!zoomActive_) {
            baseScaleX_ = getScaleX();
            baseScaleY_ = getScaleY();
            zoomActive_ = true;
        }
        // Grow and shrink share one tag, so stopping by tag leaves a single action working on the
        // scale.
        stopActionByTag(kZoomActionTag);
        Action* grow = ScaleTo::create(kZoomSeconds, baseScaleX_ * kZoomFactor, baseScaleY_ * kZoomFactor);
        grow->setTag(kZoomActionTag);
        runAction(grow);
    } else if (zoomActive_) {
        stopActionByTag(kZoomActionTag);
        // zoomActive_ is cleared only when the shrink has run to its end. A new press that stops
        // it halfway finds the flag still set and grows from the saved base scale, not from the
        // half-shrunk one, so quick taps do not add up.
        Action* shrink = Sequence::create(ScaleTo::create(kZoomSeconds, baseScaleX_, baseScaleY_),
                                          CallFunc::create([this] { zoomActive_ = false; }));
        shrink->setTag(kZoomActionTag);
        runAction(shrink);
    }
}

void ControlButton::addTargetWithActionForControlEvents(Ref* target, Handler handler, ControlEvent events) {
    if (!handler || events == ControlEvent::None) return;
    subscriptions_.push_back(Subscription{target, std::move(handler), events});
}

void ControlButton::removeTargetWithActionForControlEvents(Ref* target, ControlEvent events) {
    // Clears the given bits from each matching subscription; a null target matches all of them.
    // Removing TouchUpInside from TouchDown|TouchUpInside leaves TouchDown, and an entry with no
    // bits left is erased below.
    for (auto& s : subscriptions_)
        if (!target || s.target == target) s.events = ControlEvent(unsigned(s.events) & ~unsigned(events));
    std::erase_if(subscriptions_, [](const Subscription& s) { return s.events == ControlEvent::None; });
}

void ControlButton::sendActionsForControlEvents(ControlEvent events) {
    RefPtr<Node> keep(this);  // a handler may remove the button from its parent
    // A mask with several events is split into single ones in the table's order, so a handler
    // subscribed to two of them runs twice, each time with one event.
    for (ControlEvent one : kEventsInOrder) {
        if (!hasControlEvent(events, one)) continue;
        // A copy: handlers may add or remove subscriptions while they run.
        std::vector<Subscription> subs = subscriptions_;
        for (auto& s : subs)
            if (hasControlEvent(s.events, one)) s.handler(this, one);
    }
}

bool ControlButton::isTouchInside(const Touch* touch) const { return touch && touchLandsOn(this, *touch); }

void ControlButton::onEnter() {
    Node::onEnter();
    // Still having a listener means it is already registered; a second one would deliver touches
    // twice.
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    // The dispatcher reads the node's running state here to decide whether the listener starts
    // paused, which is why Node::onEnter comes first.
    Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
}

void ControlButton::onExit() {
    if (listener_) {
        Director::getInstance()->getEventDispatcher().removeEventListener(listener_);
        listener_.reset();
    }
    // Off screen no release will come: drop the press and the zoom at once.
    pushed_ = false;
    // Written directly, because setHighlighted would start a shrink action instead of restoring
    // the scale now.
    highlighted_ = false;
    showStateBackground();
    if (zoomActive_) {
        stopActionByTag(kZoomActionTag);
        setScale(baseScaleX_, baseScaleY_);
        zoomActive_ = false;
    }
    Node::onExit();
}

bool ControlButton::onTouchBegan(Touch* touch) {
    // A second finger is refused while one is down. Returning false leaves that touch unclaimed,
    // so it goes on to the listeners behind.
    if (!enabled_ || pushed_ || !isShownOnScreen(this) || !isTouchInside(touch)) return false;
    pushed_ = true;
    touchInside_ = true;
    touchId_ = touch->getID();
    setHighlighted(true);
    sendActionsForControlEvents(ControlEvent::TouchDown);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    if (!pushed_ || touch->getID() != touchId_) return;
    const bool inside = isTouchInside(touch);
    // Crossing the edge sends DragEnter or DragExit once; moves that stay on one side send
    // DragInside or DragOutside. A finger that slides out, moves on and returns gives DragExit,
    // DragOutside, DragEnter.
    if (inside != touchInside_) {
        touchInside_ = inside;
        setHighlighted(inside);
        sendActionsForControlEvents(inside ? ControlEvent::DragEnter : ControlEvent::DragExit);
    } else {
        sendActionsForControlEvents(inside ? ControlEvent::DragInside : ControlEvent::DragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    if (!pushed_ || touch->getID() != touchId_) return;
    const bool inside = isTouchInside(touch);
    // The press is over before handlers run, so they see the button released, and one that
    // disables it does not end the press a second time.
    endPress();
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void ControlButton::onTouchCancelled(Touch* touch) {
    if (!pushed_ || touch->getID() != touchId_) return;
    endPress();
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

void ControlButton::endPress() {
    pushed_ = false;
    touchInside_ = false;
    touchId_ = -1;
    setHighlighted(false);
}

}  // namespace engine
