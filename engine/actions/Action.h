#pragma once

#include <cstdint>
#include <vector>

#include "actions/ActionRecord.h"
#include "base/Ref.h"

namespace engine {

class ActionManager;
class Node;

// Base of every action. The manager calls startWithTarget once, step every frame until isDone,
// then stop. The object is also the handle of a run: stop it, find it by tag, clone or reverse it.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const = 0;
    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt) = 0;
    // Progress in 0..1 for finite actions.
    virtual void update(float t) {}

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;

private:
    friend class ActionManager;
    friend class ActionStepper;
    template <class>
    friend class EngineAction;
    // The engine kind whose behaviour this object has (Custom for the game's own actions), and whether
    // it is exactly that engine class: only then may a run step it as records, since a subclass may
    // override what the records would do.
    RecordKind _recordKind = RecordKind::Custom;
    bool _exactKind = false;
    // While a manager runs this action, the manager and the index of the run's head record.
    uint32_t _runSlot = 0;
    ActionManager* _runner = nullptr;
    // An engine action's records when it runs outside a manager, or the last run's when that ended
    // while someone else held the action.
    mutable std::vector<ActionRecord> _own;
};

// An action with a known duration.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float _duration = 0;
};

// The base for actions that run over time. Game code derives from it: implement update(t) for t
// from 0 to 1, clone and reverse; startWithTarget captures the starting state.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    virtual double getElapsed() const { return _elapsed; }
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    double _elapsed = 0;
};

// An action that happens at once.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;

protected:
    bool _done = false;
};

// Base of the engine's own action kinds. The object holds the parameters; the state of a run lives in
// records: the manager's while it runs the action, else the object's own (an engine action stepped by
// hand, or from inside a game's action).
template <class Base>
class EngineAction : public Base {
public:
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

protected:
    explicit EngineAction(RecordKind kind) { this->_recordKind = kind; }
    // The kinds' create(): construct, init, autorelease; null when init fails. What it makes is of the
    // kind's own class, so a run may step it as records.
    template <class T, class... Args>
    static T* make(Args&&... args)
    {
        T* action = new T;
        if (!action->init(static_cast<Args&&>(args)...)) {
            delete action;
            return nullptr;
        }
        action->_exactKind = true;
        action->autorelease();
        return action;
    }
    // The head record of the current or last run, null before any.
    const ActionRecord* state() const;
};

class EngineInterval : public EngineAction<ActionInterval> {
public:
    double getElapsed() const override;

protected:
    using EngineAction<ActionInterval>::EngineAction;
};

using EngineInstant = EngineAction<ActionInstant>;

extern template class EngineAction<ActionInterval>;
extern template class EngineAction<ActionInstant>;

}  // namespace engine
