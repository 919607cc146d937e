// Factories of the input handlers.
#include "engine/EventListener.h"

namespace engine {
namespace {
// Creates input listeners on the heap and hands them out already autoreleased. The caller
// therefore never deletes one, and has to retain a listener it wants to keep beyond the pool's
// next drain.
template <class T>
T* handOver(T* listener) {
    listener->autorelease();
    return listener;
}
}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() { return handOver(new EventListenerTouchOneByOne()); }
EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() { return handOver(new EventListenerTouchAllAtOnce()); }
EventListenerKeyboard* EventListenerKeyboard::create() { return handOver(new EventListenerKeyboard()); }
EventListenerTextInput* EventListenerTextInput::create() { return handOver(new EventListenerTextInput()); }

}  // namespace engine
