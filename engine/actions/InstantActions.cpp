#include "actions/InstantActions.h"

#include "base/Macros.h"
#include "scene/Node.h"

namespace engine {

CallFunc* CallFunc::create(const std::function<void()>& func) { return initAndAutorelease(new CallFunc, func); }

bool CallFunc::init(const std::function<void()>& func)
{
    _func = func;
    return true;
}

CallFunc* CallFunc::clone() const { return create(_func); }

void CallFunc::update(float t)
{
    if (_func) _func();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& func) { return initAndAutorelease(new CallFuncN, func); }

bool CallFuncN::init(const std::function<void(Node*)>& func)
{
    _func = func;
    return true;
}

CallFuncN* CallFuncN::clone() const { return create(_func); }

void CallFuncN::update(float t)
{
    if (_func) _func(_target);
}

Show* Show::create() { return initAndAutorelease(new Show); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float t)
{
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return initAndAutorelease(new Hide); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float t)
{
    if (_target) _target->setVisible(false);
}

RemoveSelf* RemoveSelf::create(bool cleanup) { return initAndAutorelease(new RemoveSelf, cleanup); }

bool RemoveSelf::init(bool cleanup)
{
    _cleanup = cleanup;
    return true;
}

void RemoveSelf::update(float t)
{
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

Place* Place::create(const Vec2& position) { return initAndAutorelease(new Place, position); }

bool Place::init(const Vec2& position)
{
    _position = position;
    return true;
}

void Place::update(float t)
{
    if (_target) _target->setPosition(_position);
}

}  // namespace engine
