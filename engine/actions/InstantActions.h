/*
 * Actions that happen in a single moment: calling a function, or showing, hiding, placing or
 * removing the target. Each passes its RecordKind to EngineInstant, which decides what its record
 * does when run. The object itself carries at most one parameter, which ActionStepper reaches as a
 * friend.
 */
#pragma once

#include <functional>

#include "actions/Action.h"
#include "base/Types.h"

namespace engine {

// Calls any callable once.
class CallFunc : public EngineInstant {
public:
    CallFunc() : EngineInstant(RecordKind::Call) {}
    static CallFunc* create(const std::function<void()>& func);
    bool init(const std::function<void()>& func);
    CallFunc* clone() const override;
    // A call cannot be undone, so a reversed sequence calls the function again, at its mirrored
    // place in the order.
    CallFunc* reverse() const override { return clone(); }

protected:
    friend class ActionStepper;
    std::function<void()> _func;
};

// Calls a callable with the action's target.
class CallFuncN : public EngineInstant {
public:
    CallFuncN() : EngineInstant(RecordKind::CallN) {}
    static CallFuncN* create(const std::function<void(Node*)>& func);
    bool init(const std::function<void(Node*)>& func);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

protected:
    friend class ActionStepper;
    std::function<void(Node*)> _func;
};

class Show : public EngineInstant {
public:
    Show() : EngineInstant(RecordKind::Show) {}
    static Show* create();
    bool init() { return true; }
    Show* clone() const override { return create(); }
    // Returns the base type because the opposite of a Show is a Hide, which is not a kind of Show.
    ActionInstant* reverse() const override;
};

class Hide : public EngineInstant {
public:
    Hide() : EngineInstant(RecordKind::Hide) {}
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
};

// Takes the target out of its parent, with clean-up by default.
class RemoveSelf : public EngineInstant {
public:
    RemoveSelf() : EngineInstant(RecordKind::RemoveSelf) {}
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override { return create(_cleanup); }
    // Removal has no opposite: the result removes the target too, with the same clean-up choice.
    RemoveSelf* reverse() const override { return clone(); }

protected:
    friend class ActionStepper;
    bool _cleanup = true;
};

class Place : public EngineInstant {
public:
    Place() : EngineInstant(RecordKind::Place) {}
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    Place* clone() const override { return create(_position); }
    // The position before the jump is not kept, so this goes to the same place again.
    Place* reverse() const override { return clone(); }

protected:
    friend class ActionStepper;
    Vec2 _position;
};

}  // namespace engine
