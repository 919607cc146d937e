// The push button: a background per state, an optional title, press zoom, and touch events with handlers.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Node.h"

namespace engine {

// What a button reports; handlers subscribe to one or several of these at once.
enum class ControlEvent : unsigned {
    None = 0,
    TouchDown = 1u << 0,       // a touch began on the button
    DragInside = 1u << 1,      // the touch moved and stays on the button
    DragOutside = 1u << 2,     // the touch moved and stays off the button
    DragEnter = 1u << 3,       // the touch came back onto the button
    DragExit = 1u << 4,        // the touch left the button
    TouchUpInside = 1u << 5,   // the touch ended on the button: a press
    TouchUpOutside = 1u << 6,  // the touch ended off the button
    TouchCancel = 1u << 7,     // the system took the touch away
    AllEvents = 0xffu,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
    return ControlEvent(unsigned(a) | unsigned(b));
}
// True when `events` includes `one`.
constexpr bool hasControlEvent(ControlEvent events, ControlEvent one) { return (unsigned(events) & unsigned(one)) != 0; }

// The looks a button can take. A state without its own background shows the normal one.
enum class ControlState { Normal, Highlighted, Disabled, Selected };

class ControlButton : public Node {
public:
    // Called with the button (the sender) and the one event that happened.
    using Handler = std::function<void(Ref* sender, ControlEvent event)>;

    // How much a pressed button grows, and how fast it grows and shrinks back.
    static constexpr float kZoomFactor = 1.1f;
    static constexpr float kZoomSeconds = 0.05f;
    // Tag of the zoom action on the button, so it can be told apart from the game's own actions.
    static constexpr int kZoomActionTag = 0x7a6f6f6d;

    static ControlButton* create();
    // A button showing `normalBackground` (usually a nine-slice sprite) in every state.
    static ControlButton* create(Node* normalBackground);
    // A button with a title (usually a label) centred on `normalBackground`.
    static ControlButton* create(Node* title, Node* normalBackground);

    // Sets the background shown in `state` (null removes it); the button takes it as a child.
    void setBackgroundForState(Node* background, ControlState state);
    // The background set for `state`, or null when that state shows the normal one.
    Node* getBackgroundForState(ControlState state) const;
    // The background showing now.
    Node* getCurrentBackground() const;
    // Sets the title drawn centred above the backgrounds (null removes it).
    void setTitleLabel(Node* title);
    Node* getTitleLabel() const { return title_; }
    // Sizes the button and its backgrounds again, e.g. after the title's text changed.
    void needsLayout();

    // The size of the button and of its backgrounds; a zero dimension falls back to the normal
    // background's own size. With a title, the button grows to hold it within the margins.
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    // On (the default): every background is resized to the button's size. Off: backgrounds keep
    // their own size and the button takes the preferred size, or else the largest background's.
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return adjustBackground_; }
    // Room left around the title on each side when the button sizes itself to it.
    void setMargins(float horizontal, float vertical);
    float getHorizontalMargin() const { return marginH_; }
    float getVerticalMargin() const { return marginV_; }

    // Press zoom: on (the default), the button grows by kZoomFactor while highlighted.
    void setZoomOnTouchDown(bool zoom);
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

    // A disabled button shows its disabled background and ignores touches; disabling it during a
    // press ends the press without further events.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    // Highlighted while a touch holds it down on the button; game code may also set it.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // The state whose background shows: disabled, then highlighted, then selected, then normal.
    ControlState getState() const;
    // True while the button follows a touch that began on it.
    bool isPushed() const { return pushed_; }

    // Calls `handler` for each of `events` the button reports. `target` names the subscriber for
    // removal and is not retained; it may be null.
    void addTargetWithActionForControlEvents(Ref* target, Handler handler, ControlEvent events);
    // Calls `target->method(sender, event)` for each of `events`.
    template <class T>
    void addTargetWithActionForControlEvents(T* target, void (T::*method)(Ref*, ControlEvent), ControlEvent events) {
        addTargetWithActionForControlEvents(
            target, [target, method](Ref* sender, ControlEvent e) { (target->*method)(sender, e); }, events);
    }
    // Drops `target`'s handlers for `events` (every subscriber's when `target` is null).
    void removeTargetWithActionForControlEvents(Ref* target, ControlEvent events);
    // Calls the handlers of each event in `events`, in the order they were added. Safe if a
    // handler removes the button.
    void sendActionsForControlEvents(ControlEvent events);

    // True when the touch lies on the button's content rectangle.
    bool isTouchInside(const Touch* touch) const;

    void onEnter() override;
    void onExit() override;

protected:
    ControlButton();
    ~ControlButton() override;

private:
    struct Subscription {
        Ref* target;
        Handler handler;
        ControlEvent events;
    };

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    void endPress();
    void showStateBackground();
    void zoom(bool in);

    std::map<ControlState, RefPtr<Node>> backgrounds_;
    std::map<const Node*, Size> ownSizes_;  // each background's size before the button resized it
    RefPtr<Node> title_;
    std::vector<Subscription> subscriptions_;
    RefPtr<EventListenerTouchOneByOne> listener_;
    Size preferredSize_;
    float marginH_ = 12, marginV_ = 2;
    bool adjustBackground_ = true;
    bool zoomOnTouchDown_ = true;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool pushed_ = false;
    bool touchInside_ = false;
    int touchId_ = -1;
    // The scale the button had before the zoom began; valid while zoomed in or shrinking back.
    bool zoomActive_ = false;
    float baseScaleX_ = 1, baseScaleY_ = 1;
};

}  // namespace engine
