/*
 * The actions that change a node over time, and the wrappers that order, repeat or ease other
 * actions. A constructor picks the RecordKind, which tells ActionStepper how to run the action;
 * create() and init() fill in the parameters. Containers hold other actions, so whole behaviours
 * are built as trees, which are encoded into records when run. Because clone() and reverse() are
 * virtual with narrowed return types, a container can copy or reverse its children without knowing
 * what they are.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "base/Vector.h"

namespace engine {

// The engine's interval actions. Each object holds what the action was made with; a run's state is
// in its records (see ActionRecord).

// Moves by an offset. Moves stack: concurrent moves on one node add up.
class MoveBy : public EngineInterval {
public:
    MoveBy() : MoveBy(RecordKind::MoveBy) {}
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;

protected:
    // Lets a subclass such as MoveTo share this class but be stepped as its own kind; with the
    // public constructor its records would be those of a MoveBy.
    explicit MoveBy(RecordKind kind) : EngineInterval(kind) {}
    // The stepper works on records but reads the parameters from the action object, hence the
    // friendship here and in the classes below.
    friend class ActionStepper;
    Vec2 _delta;
};

// Moves to a fixed position. Being a MoveBy it can be used wherever one is expected, though its
// target is in _end and not in _delta.
class MoveTo : public MoveBy {
public:
    MoveTo() : MoveBy(RecordKind::MoveTo) {}
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;

protected:
    friend class ActionStepper;
    Vec2 _end;
};

// A cubic Bezier curve from the node's position through two control points to an end point,
// all absolute. Stacks like MoveBy.
class BezierTo : public EngineInterval {
public:
    BezierTo() : EngineInterval(RecordKind::Bezier) {}
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    bool init(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    // The point of the curve at progress t, from 0 to 1. Static, as p0 comes from the run and not
    // from the action.
    static Vec2 point(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t);

protected:
    friend class ActionStepper;
    Vec2 _c1, _c2, _end;
};

class ScaleTo : public EngineInterval {
public:
    ScaleTo() : ScaleTo(RecordKind::ScaleTo) {}
    // The same factor for both axes.
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;

protected:
    explicit ScaleTo(RecordKind kind) : EngineInterval(kind) {}
    friend class ActionStepper;
    float _endX = 1, _endY = 1;
};

// Scales by factors relative to the node's scale at the start, so 2 doubles whatever it was.
// Unlike ScaleTo, it can be reversed without knowing that scale.
class ScaleBy : public ScaleTo {
public:
    ScaleBy() : ScaleTo(RecordKind::ScaleBy) {}
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;

protected:
    friend class ActionStepper;
    // The factors as given; 1 leaves an axis unchanged.
    float _byX = 1, _byY = 1;
};

// Rotates by an angle, clockwise degrees.
class RotateBy : public EngineInterval {
public:
    RotateBy() : EngineInterval(RecordKind::RotateBy) {}
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

protected:
    friend class ActionStepper;
    float _delta = 0;
};

// Rotates to an angle the short way round.
class RotateTo : public EngineInterval {
public:
    RotateTo() : EngineInterval(RecordKind::RotateTo) {}
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;

protected:
    friend class ActionStepper;
    // The target angle alone. Which way round is shorter depends on the node's angle at the start,
    // so the turn itself is kept in the record (Rotate::delta).
    float _end = 0;
};

class FadeTo : public EngineInterval {
public:
    FadeTo() : EngineInterval(RecordKind::Fade) {}
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    // Fades back to the opacity the last run started from.
    FadeTo* reverse() const override;

protected:
    friend class ActionStepper;
    // _to is a parameter, but _from belongs to the last run, which makes it the exception to
    // keeping run state in records. It is not copied by clone(), and with one object used for
    // several runs it can hold the start of just one of them.
    uint8_t _to = 255, _from = 255;
};

// A FadeTo with its target fixed at 255. It needs no record kind of its own: the inherited
// constructor makes it a Fade.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// The counterpart of FadeIn, with the target fixed at 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public EngineInterval {
public:
    TintTo() : EngineInterval(RecordKind::Tint) {}
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    // Splits the colour and goes through the overload above, so both ways of creating a tint end
    // in the same init().
    static TintTo* create(float duration, const Color3B& c) { return create(duration, c.r, c.g, c.b); }
    bool init(float duration, const Color3B& c);
    TintTo* clone() const override;
    // Tints back to the colour the last run started from.
    TintTo* reverse() const override;

protected:
    friend class ActionStepper;
    // As in FadeTo, _from is the start of the last run and is not copied by clone().
    Color3B _to, _from;
};

// `blinks` blinks over the duration; the node's visibility is restored when the blink ends.
class Blink : public EngineInterval {
public:
    Blink() : EngineInterval(RecordKind::Blink) {}
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;

protected:
    friend class ActionStepper;
    // At least 1, as init() raises smaller counts.
    int _blinks = 1;
};

// Changes nothing on the node and just takes up time, for instance as a gap between two children
// of a sequence.
class DelayTime : public EngineInterval {
public:
    DelayTime() : EngineInterval(RecordKind::Delay) {}
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
};

// Runs actions one after the other.
class Sequence : public EngineInterval {
public:
    Sequence() : EngineInterval(RecordKind::Sequence) {}
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;

protected:
    friend class ActionStepper;
    // In running order and free of nulls, which init() filters out.
    Vector<FiniteTimeAction*> _actions;
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public EngineInterval {
public:
    Spawn() : EngineInterval(RecordKind::Spawn) {}
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;

protected:
    friend class ActionStepper;
    Vector<FiniteTimeAction*> _actions;
};

// Repeats an action a finite number of times (any count up to 2^32 - 1).
class Repeat : public EngineInterval {
public:
    Repeat() : EngineInterval(RecordKind::Repeat) {}
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return _inner.get(); }

protected:
    friend class ActionStepper;
    RefPtr<FiniteTimeAction> _inner;
    // May be 0, as init() stores the count unchanged.
    unsigned int _times = 1;
};

// Starts its inner action again whenever that ends, so it does not finish by itself. Anything
// placed after it in a sequence cannot count on it coming to an end.
class RepeatForever : public EngineInterval {
public:
    RepeatForever() : EngineInterval(RecordKind::RepeatForever) {}
    // The parameter type keeps instant actions out, which Repeat does accept: an endless repeat
    // needs something that takes time. Returns null for a null action.
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    friend class ActionStepper;
    RefPtr<ActionInterval> _inner;
};

// Easing wrappers: the inner action's progress bent by a power curve.
class EaseRate : public EngineInterval {
public:
    // Where the curve is applied: at the start, at the end, or at both.
    enum class Kind { In, Out, InOut };
    EaseRate() : EngineInterval(RecordKind::Ease) {}
    static EaseRate* create(ActionInterval* action, float rate, Kind kind);
    bool init(ActionInterval* action, float rate, Kind kind);
    EaseRate* clone() const override;
    EaseRate* reverse() const override;

protected:
    friend class ActionStepper;
    RefPtr<ActionInterval> _inner;
    // The exponent of the curve; 1 would leave the progress as it is.
    float _rate = 2;
    Kind _kind = Kind::In;
};
// Functions rather than classes, so the result is an EaseRate and its kind is what tells the three
// apart. A null action gives null, as with EaseRate::create.
inline EaseRate* EaseIn(ActionInterval* a, float rate) { return EaseRate::create(a, rate, EaseRate::Kind::In); }
inline EaseRate* EaseOut(ActionInterval* a, float rate) { return EaseRate::create(a, rate, EaseRate::Kind::Out); }
inline EaseRate* EaseInOut(ActionInterval* a, float rate) { return EaseRate::create(a, rate, EaseRate::Kind::InOut); }

}  // namespace engine
