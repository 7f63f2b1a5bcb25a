#include "core/EventListener.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create()
{
    auto* l = new EventListenerTouchOneByOne;
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create()
{
    auto* l = new EventListenerKeyboard;
    l->autorelease();
    return l;
}

EventListenerAction* EventListenerAction::create()
{
    auto* l = new EventListenerAction;
    l->autorelease();
    return l;
}

}  // namespace engine
