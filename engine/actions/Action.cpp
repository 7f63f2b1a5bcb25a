#include "actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target)
{
    _target = target;
    _originalTarget = target;
}

void Action::stop() { _target = nullptr; }

bool ActionInterval::initWithDuration(float duration)
{
    _duration = duration;
    _elapsed = 0;
    return true;
}

bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    _elapsed = 0;
}

void ActionInterval::step(float dt)
{
    _elapsed += dt;
    float t = _duration > 0 ? static_cast<float>(std::min(1.0, std::max(0.0, _elapsed / _duration))) : 1.0f;
    update(t);
}

void ActionInstant::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt)
{
    update(1);
    _done = true;
}

}  // namespace engine
