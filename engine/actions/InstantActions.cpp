/*
 * Creates, copies and reverses the actions that take no time. The init() methods here just store a
 * parameter for the run to use later; no node is touched.
 */
#include "actions/InstantActions.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& func) { return make<CallFunc>(func); }

bool CallFunc::init(const std::function<void()>& func)
{
    // Copies the callable with its captures, so whatever a captured pointer refers to must live
    // until the action has run.
    _func = func;
    return true;
}

CallFunc* CallFunc::clone() const { return create(_func); }

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) { return make<CallFuncN>(func); }

bool CallFuncN::init(const std::function<void(Node*)>& func)
{
    _func = func;
    return true;
}

CallFuncN* CallFuncN::clone() const { return create(_func); }

Show* Show::create() { return make<Show>(); }
// Defined here because Hide is declared after Show in the header.
ActionInstant* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return make<Hide>(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return make<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup)
{
    _cleanup = cleanup;
    return true;
}

Place* Place::create(const Vec2& position) { return make<Place>(position); }

bool Place::init(const Vec2& position)
{
    _position = position;
    return true;
}

}  // namespace engine
