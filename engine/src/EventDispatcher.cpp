// Input delivery: priority order from the running scene's drawing order, claims and swallowing.
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace engine {
namespace {

// Drawing order of every node of the scene: later means drawn in front.
void numberInDrawOrder(Node* node, std::unordered_map<const Node*, int>& order, int& next) {
    // Children with a negative z order are numbered before their parent and the rest after it,
    // which relies on the list being sorted by z. A node with one child at -1 and one at 0 gives 0
    // to the first child, 1 to itself and 2 to the other.
    const auto& kids = node->sortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberInDrawOrder(kids[i], order, next);
    order[node] = next++;
    for (; i < kids.size(); ++i) numberInDrawOrder(kids[i], order, next);
}

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // Clears the mark left by an earlier removal, so the same listener can be registered again.
    listener->removed_ = false;
    // Like the node's schedules: asleep until it runs, and while the game keeps it paused.
    listener->paused_ = !node->isRunning() || Director::getInstance()->getScheduler().isTargetPaused(node);
    listeners_.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->removed_ = false;
    listener->paused_ = false;
    listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    for (auto& l : listeners_)
        if (l.get() == listener) l->removed_ = true;
    sweep();
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) {
            l->removed_ = true;
            // The node may be going away, so the listener must not keep pointing to it.
            l->node_ = nullptr;
        }
    sweep();
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) l->paused_ = true;
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node) {
    for (auto& l : listeners_)
        if (l->node_ == node) l->paused_ = false;
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : listeners_) l->removed_ = true;
    sweep();
}

void EventDispatcher::cancelAllTouches() {
    // Builds a cancel event with each touch at its last place and sends it by the normal route.
    // The points are copied first because dispatchTouches erases from touches_ as it goes.
    // Listeners are looked up on the running scene, so a scene change has to call this before it
    // switches scenes.
    if (touches_.empty()) return;
    InputEvent cancel;
    cancel.type = InputEvent::Type::TouchesCancelled;
    for (const auto& [id, touch] : touches_) cancel.touches.push_back({id, touch->getLocation()});
    dispatch(cancel);
}

void EventDispatcher::reset() {
    // With the listeners gone first, the touches are dropped without any cancel callback.
    removeAllEventListeners();
    touches_.clear();
}

int EventDispatcher::listenerCount() const {
    return int(std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) { return !l->removed_; }));
}

void EventDispatcher::sweep() {
    // Entries are only erased when no delivery is under way. The value is a counter because a
    // handler may dispatch again; only the outermost delivery sweeps.
    if (dispatching_ > 0) return;
    std::erase_if(listeners_, [](const RefPtr<EventListener>& l) { return l->removed_; });
}

bool EventDispatcher::callable(const EventListener* l) const { return !l->removed_ && !l->paused_ && l->enabled_; }

// Gives the listeners of one kind in the order they are to be asked. The result is a separate list
// of references, so handlers may add or remove listeners while it is walked: an added one waits
// for a later call, and a removed one stays alive but fails the callable check.
std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(EventListener::Kind kind) {
    std::unordered_map<const Node*, int> order;
    int next = 0;
    if (Scene* scene = Director::getInstance()->getRunningScene()) numberInDrawOrder(scene, order, next);

    struct Ranked {
        RefPtr<EventListener> listener;
        int band;   // 0: negative fixed, 1: scene graph, 2: other fixed
        int key;    // within the band, smaller asks first
        size_t added;
    };
    std::vector<Ranked> ranked;
    for (size_t i = 0; i < listeners_.size(); ++i) {
        EventListener* l = listeners_[i];
        if (l->kind_ != kind || !callable(l)) continue;
        if (l->node_) {
            auto it = order.find(l->node_);
            if (it == order.end()) continue;  // its node is not on the running scene
            // The draw number is negated so that the front is asked first: nodes numbered 0, 1 and
            // 2 get the keys 0, -1 and -2, and -2 sorts first.
            ranked.push_back({l, 1, -it->second, i});
        } else {
            // A fixed priority of -5 is asked before the scene's nodes and 5 after them; 0 also
            // counts as after.
            ranked.push_back({l, l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_, i});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.key != b.key) return a.key < b.key;
        // Equal keys, such as two listeners on one node, are asked in the order they were added.
        return a.added < b.added;
    });
    std::vector<RefPtr<EventListener>> out;
    out.reserve(ranked.size());
    for (auto& r : ranked) out.push_back(r.listener);
    return out;
}

void EventDispatcher::dispatch(const InputEvent& event) {
    ++dispatching_;
    switch (event.type) {
    case InputEvent::Type::TouchesBegan:
    case InputEvent::Type::TouchesMoved:
    case InputEvent::Type::TouchesEnded:
    case InputEvent::Type::TouchesCancelled: dispatchTouches(event); break;
    case InputEvent::Type::KeyPressed:
    case InputEvent::Type::KeyReleased: dispatchKey(event); break;
    case InputEvent::Type::TextEntered: dispatchText(event); break;
    }
    // The count has to drop before sweep is called, or the listeners removed during this delivery
    // would not be erased.
    --dispatching_;
    sweep();
}

void EventDispatcher::dispatchTouches(const InputEvent& event) {
    using T = InputEvent::Type;
    // Keep the touches this event is about, updated to their new places.
    std::vector<std::unique_ptr<Touch>> ending;
    std::vector<Touch*> touches;
    for (const TouchPoint& p : event.touches) {
        auto it = touches_.find(p.id);
        if (event.type == T::TouchesBegan) {
            if (it != touches_.end()) continue;  // a second begin for a touch already down
            it = touches_.emplace(p.id, std::make_unique<Touch>(p.id, p.location)).first;
        } else {
            if (it == touches_.end()) continue;  // never began (or began before this scene): ignore
            it->second->moveTo(p.location);
        }
        touches.push_back(it->second.get());
        if (event.type == T::TouchesEnded || event.type == T::TouchesCancelled) {
            // Ownership moves to a local list that lasts until the function returns, so handlers
            // still get a valid Touch. The id has already left touches_, so a cancelAllTouches
            // from a handler does not end this touch twice.
            ending.push_back(std::move(it->second));
            touches_.erase(it);
        }
    }
    if (touches.empty()) return;

    std::vector<Touch*> unswallowed;
    // One list serves all touches of the event, so each listener is checked again before use: a
    // handler for the first touch may have paused or removed one that is due the second.
    auto single = orderedListeners(EventListener::Kind::TouchOneByOne);
    for (Touch* t : touches) {
        // A claim lasts from a touch's beginning to its end, even when the claimer was paused or
        // disabled meanwhile and missed the end: a new touch with the id starts unclaimed.
        if (event.type != T::TouchesMoved) forgetClaims(t->getID(), event.type == T::TouchesBegan);
        bool swallowed = false;
        for (auto& base : single) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
            if (!callable(l)) continue;
            RefPtr<Node> keep(l->node_);  // the handler may remove its own node
            if (event.type == T::TouchesBegan) {
                if (l->onTouchBegan && l->onTouchBegan(t)) {
                    // Claiming and swallowing are separate. A listener that claims without
                    // swallowing gets the later moves and the end, while those after it are still
                    // asked.
                    l->claimed_.insert(t->getID());
                    if (l->swallow_) swallowed = true;
                }
            } else if (event.type == T::TouchesMoved ? l->claimed_.count(t->getID()) > 0 : wasClaimedBy(l)) {
                // Moves and ends of a swallowed touch stop at the claimer too, so listeners after
                // it and the all-at-once ones do not see them.
                if (l->swallow_) swallowed = true;
                if (event.type == T::TouchesMoved && l->onTouchMoved) l->onTouchMoved(t);
                if (event.type == T::TouchesEnded && l->onTouchEnded) l->onTouchEnded(t);
                if (event.type == T::TouchesCancelled && l->onTouchCancelled) l->onTouchCancelled(t);
            }
            if (swallowed) break;
        }
        endingClaims_.clear();
        // Two fingers land and a button swallows one: the all-at-once listeners then get a single
        // call holding only the other.
        if (!swallowed) unswallowed.push_back(t);
    }
    if (unswallowed.empty()) return;
    // Ordered only now, so that changes made by the one-by-one handlers count.
    for (auto& base : orderedListeners(EventListener::Kind::TouchAllAtOnce)) {
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(base.get());
        if (!callable(l)) continue;
        RefPtr<Node> keep(l->node_);
        const auto& fn = event.type == T::TouchesBegan   ? l->onTouchesBegan
                         : event.type == T::TouchesMoved ? l->onTouchesMoved
                         : event.type == T::TouchesEnded ? l->onTouchesEnded
                                                         : l->onTouchesCancelled;
        if (fn) fn(unswallowed);
    }
}

// Takes touch `id` out of every handler's claims. At an end, the handlers that held it are kept
// aside for this one delivery of the end.
void EventDispatcher::forgetClaims(int id, bool beginning) {
    endingClaims_.clear();
    // Walks every registered listener, not just the callable ones, so a paused listener loses its
    // claim as well and cannot act on a later touch with the same id.
    for (auto& base : listeners_) {
        if (base->kind_ != EventListener::Kind::TouchOneByOne) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (l->claimed_.erase(id) && !beginning) endingClaims_.push_back(l);
    }
}

bool EventDispatcher::wasClaimedBy(const EventListener* l) const {
    return std::find(endingClaims_.begin(), endingClaims_.end(), l) != endingClaims_.end();
}

void EventDispatcher::dispatchKey(const InputEvent& event) {
    for (auto& base : orderedListeners(EventListener::Kind::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!callable(l)) continue;
        RefPtr<Node> keep(l->node_);
        if (event.type == InputEvent::Type::KeyPressed && l->onKeyPressed) l->onKeyPressed(event.key);
        if (event.type == InputEvent::Type::KeyReleased && l->onKeyReleased) l->onKeyReleased(event.key);
        // Read after the handler has run, so a handler can choose for each key whether it goes
        // further; the edit box depends on this. A listener with no handler for this event still
        // stops the key if the flag is set.
        if (l->isSwallowKeys()) break;
    }
}

void EventDispatcher::dispatchText(const InputEvent& event) {
    for (auto& base : orderedListeners(EventListener::Kind::TextInput)) {
        auto* l = static_cast<EventListenerTextInput*>(base.get());
        RefPtr<Node> keep(l->node_);
        // Text is not swallowed: it goes to every text listener that is still callable when its
        // turn comes, and each decides for itself, as the edit box does by ignoring text while not
        // editing.
        if (callable(l) && l->onText) l->onText(event.text);
    }
}

}  // namespace engine
