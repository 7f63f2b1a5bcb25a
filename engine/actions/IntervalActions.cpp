/*
 * Builds, copies and reverses the actions that last for some time; running them is left to
 * ActionStepper. create() passes its arguments through make to init(), which stores them and sets
 * the duration. Containers derive that duration from their children, so a child must be fully set
 * up before it is wrapped. clone() and reverse() make new objects from the stored parameters,
 * recursing into contained actions, and leave the originals as they were. An action that knows
 * just its end value reverses to a plain copy, unless it remembers where its last run started.
 */
#include "actions/IntervalActions.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

// MoveBy / MoveTo ----------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return make<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta)
{
    initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

MoveTo* MoveTo::create(float duration, const Vec2& position) { return make<MoveTo>(duration, position); }

// Takes the same argument types as MoveBy::init, but the vector is an end point, not an offset.
// The offset depends on where the node is at the start, so it belongs to the run's record and the
// inherited _delta is left alone.
bool MoveTo::init(float duration, const Vec2& position)
{
    initWithDuration(duration);
    _end = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }
// The starting point is not stored in the action, so there is nothing to go back to; the copy
// heads for the same end.
MoveTo* MoveTo::reverse() const { return clone(); }

// BezierTo -------------------------------------------------------------------------------------

BezierTo* BezierTo::create(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end)
{
    return make<BezierTo>(duration, c1, c2, end);
}

bool BezierTo::init(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end)
{
    initWithDuration(duration);
    _c1 = c1;
    _c2 = c2;
    _end = end;
    return true;
}

BezierTo* BezierTo::clone() const { return create(_duration, _c1, _c2, _end); }
BezierTo* BezierTo::reverse() const { return clone(); }

// Weighs the four points by the cubic Bernstein polynomials, whose sum is 1. At t = 0.5 the
// weights are 0.125, 0.375, 0.375 and 0.125; at t = 0 the result is p0 and at t = 1 it is p3, so
// the curve meets both ends but in general only bends towards c1 and c2.
Vec2 BezierTo::point(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t)
{
    float u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// ScaleTo / ScaleBy ----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return make<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy)
{
    initWithDuration(duration);
    _endX = sx;
    _endY = sy;
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }
ScaleTo* ScaleTo::reverse() const { return clone(); }

ScaleBy* ScaleBy::create(float duration, float sx, float sy) { return make<ScaleBy>(duration, sx, sy); }

// The factors go into the inherited end values as well as _byX and _byY; clone() and reverse()
// read the latter pair, which holds them as given.
bool ScaleBy::init(float duration, float sx, float sy)
{
    ScaleTo::init(duration, sx, sy);
    _byX = sx;
    _byY = sy;
    return true;
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _byX, _byY); }
ScaleBy* ScaleBy::reverse() const
{
    // The inverse factor undoes the scaling: 2 becomes 0.5, and 0.25 becomes 4. A factor of 0 has
    // no inverse, so it stays 0 rather than dividing by zero.
    return create(_duration, _byX != 0 ? 1 / _byX : 0, _byY != 0 ? 1 / _byY : 0);
}

// RotateBy / RotateTo --------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle) { return make<RotateBy>(duration, deltaAngle); }

bool RotateBy::init(float duration, float deltaAngle)
{
    initWithDuration(duration);
    _delta = deltaAngle;
    return true;
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }

RotateTo* RotateTo::create(float duration, float angle) { return make<RotateTo>(duration, angle); }

bool RotateTo::init(float duration, float angle)
{
    initWithDuration(duration);
    _end = angle;
    return true;
}

RotateTo* RotateTo::clone() const { return create(_duration, _end); }
RotateTo* RotateTo::reverse() const { return clone(); }

// FadeTo / FadeIn / FadeOut --------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return make<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity)
{
    initWithDuration(duration);
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }
// init() does not set _from, so on an action that has not run, or on a fresh clone, this fades to
// the initial 255.
FadeTo* FadeTo::reverse() const { return create(_duration, _from); }

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(duration, uint8_t(255)); }
FadeIn* FadeIn::clone() const { return create(_duration); }
// Fades to 0 wherever the last run began: after a fade in from 100, FadeTo::reverse would go back
// to 100, this goes to 0.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(duration, uint8_t(0)); }
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// TintTo -----------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) { return make<TintTo>(duration, Color3B(r, g, b)); }

bool TintTo::init(float duration, const Color3B& c)
{
    initWithDuration(duration);
    _to = c;
    return true;
}

TintTo* TintTo::clone() const { return create(_duration, _to); }
TintTo* TintTo::reverse() const { return create(_duration, _from); }

// Blink ------------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) { return make<Blink>(duration, blinks); }

bool Blink::init(float duration, int blinks)
{
    initWithDuration(duration);
    // Zero or a negative count becomes a single blink.
    _blinks = std::max(1, blinks);
    return true;
}

Blink* Blink::clone() const { return create(_duration, _blinks); }
Blink* Blink::reverse() const { return clone(); }

// DelayTime --------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(duration); }
DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

// Sequence ---------------------------------------------------------------------------------------

namespace {
// Drops null entries and keeps the order of the rest, so the containers' loops can use their
// children unchecked. `who` names the container in the log. If nothing is left the result is empty
// and the container lasts no time.
std::vector<FiniteTimeAction*> withoutNulls(const std::vector<FiniteTimeAction*>& in, const char* who)
{
    std::vector<FiniteTimeAction*> out;
    out.reserve(in.size());
    for (FiniteTimeAction* a : in) {
        if (a)
            out.push_back(a);
        else
            ENGINE_LOG("%s: null action skipped", who);
    }
    return out;
}
}  // namespace

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return make<Sequence>(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) { return make<Sequence>(actions.raw()); }

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    // Summed in double and rounded to float once at the end, so that rounding errors do not pile
    // up over many short children.
    double total = 0;
    for (FiniteTimeAction* a : withoutNulls(actions, "Sequence")) {
        // Stores the given object, not a copy: an action listed twice is the same object twice.
        _actions.pushBack(a);
        total += a->getDuration();
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    // Children are copied too, so the clone shares no action object with the original.
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return make<Sequence>(copies);
}

// Both the order and the children are reversed: a move by (10, 0) followed by a delay becomes the
// delay followed by a move by (-10, 0). Going back fully depends on the children; a MoveTo, for
// one, reverses to a copy of itself.
Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.raw().rbegin(); it != _actions.raw().rend(); ++it) reversed.push_back((*it)->reverse());
    return make<Sequence>(reversed);
}

// Spawn ------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return make<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    // Children of 1, 3 and 2 seconds give 3; starting from 0 covers an empty list.
    float longest = 0;
    for (FiniteTimeAction* a : withoutNulls(actions, "Spawn")) {
        _actions.pushBack(a);
        longest = std::max(longest, a->getDuration());
    }
    initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return make<Spawn>(copies);
}

// The order is kept, as the children run together. No delay is added, so a child shorter than the
// spawn also starts at once in the reverse.
Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : _actions) reversed.push_back(a->reverse());
    return make<Spawn>(reversed);
}

// Repeat -----------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    // Checked before make, because init() asks the action for its duration.
    if (!action) {
        ENGINE_LOG("Repeat: null action");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times)
{
    _inner = action;
    _times = times;
    // Multiplied in double because a float holds whole numbers exactly only up to 2^24: a count of
    // 16777217 would turn into 16777216 before the multiplication. Zero times gives a length of
    // zero.
    initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return true;
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }
Repeat* Repeat::reverse() const { return create(_inner->reverse(), _times); }

// RepeatForever ----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        ENGINE_LOG("RepeatForever: null action");
        return nullptr;
    }
    return make<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action)
{
    _inner = action;
    // An endless action has no length to give, so zero is passed instead of the inner action's
    // duration. A container adding up its children therefore does not allow time for the repeats.
    initWithDuration(0);
    return true;
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(_inner->reverse()); }

// EaseRate ---------------------------------------------------------------------------------------

EaseRate* EaseRate::create(ActionInterval* action, float rate, Kind kind)
{
    if (!action) {
        ENGINE_LOG("EaseRate: null action");
        return nullptr;
    }
    return make<EaseRate>(action, rate, kind);
}

bool EaseRate::init(ActionInterval* action, float rate, Kind kind)
{
    _inner = action;
    _rate = rate;
    _kind = kind;
    // Easing changes how progress is spread over the time, not how long it takes.
    initWithDuration(action->getDuration());
    return true;
}

EaseRate* EaseRate::clone() const { return create(_inner->clone(), _rate, _kind); }

EaseRate* EaseRate::reverse() const
{
    // Played backwards, a slow start becomes a slow end, so In and Out swap; InOut is symmetrical
    // and stays. The rate is unchanged.
    Kind k = _kind == Kind::In ? Kind::Out : _kind == Kind::Out ? Kind::In : Kind::InOut;
    return create(_inner->reverse(), _rate, k);
}

}  // namespace engine
