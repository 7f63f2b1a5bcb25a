#include "actions/Action.h"

#include <algorithm>

#include "actions/ActionManager.h"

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

// EngineAction ------------------------------------------------------------------------------------

template <class Base>
const ActionRecord* EngineAction<Base>::state() const
{
    // A game's subclass runs as a Custom record in the manager and keeps its state in its own records.
    if (this->_runner && this->_exactKind) return this->_runner->recordOf(this);
    return this->_own.empty() ? nullptr : this->_own.data();
}

template <class Base>
bool EngineAction<Base>::isDone() const
{
    if (const ActionRecord* r = state()) return ActionStepper::isDone(*r);
    // Never started: what a fresh run would say (done only when there is nothing to do).
    ActionStepper::encode(const_cast<EngineAction*>(this), this->_recordKind, this->_own);
    return ActionStepper::isDone(this->_own.front());
}

template <class Base>
void EngineAction<Base>::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    this->_own.clear();
    ActionStepper::encode(this, this->_recordKind, this->_own);
    ActionStepper::start(this->_own.data(), target);
}

template <class Base>
void EngineAction<Base>::step(float dt)
{
    if (this->_own.empty() || !this->_target) return;
    if (this->_exactKind)
        ActionStepper::step(this->_own.data(), this->_target, dt);
    else
        ActionStepper::stepThrough(this, this->_own.data(), this->_target, dt);
}

template <class Base>
void EngineAction<Base>::update(float t)
{
    if (!this->_own.empty() && this->_target) ActionStepper::update(this->_own.data(), this->_target, t);
}

template <class Base>
void EngineAction<Base>::stop()
{
    if (!this->_own.empty() && this->_target) ActionStepper::stop(this->_own.data(), this->_target);
    Action::stop();
}

template class EngineAction<ActionInterval>;
template class EngineAction<ActionInstant>;

double EngineInterval::getElapsed() const
{
    const ActionRecord* r = state();
    // A repeat-forever's own time does not run; one that is its move as well holds the move's.
    return r && r->shape != ActionRecord::kForeverMove ? r->elapsed : 0;
}

}  // namespace engine
