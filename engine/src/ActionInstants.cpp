// The instant actions on visibility, place and parent.
#include "engine/ActionInstants.h"

#include "engine/Node.h"

namespace engine {

Hide* Hide::create() { return autoreleased<Hide>(); }
void Hide::execute() { target_->setVisible(false); }

Show* Show::create() { return autoreleased<Show>(); }
void Show::execute() { target_->setVisible(true); }

Place* Place::create(const Vec2& position) { return autoreleased<Place>(position); }
void Place::execute() { target_->setPosition(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return autoreleased<RemoveSelf>(cleanup); }

void RemoveSelf::execute() {
    RefPtr<Node> keep(target_);  // the parent may hold the last reference
    keep->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
