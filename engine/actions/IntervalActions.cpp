#include "actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Macros.h"
#include "scene/Node.h"

namespace engine {

// MoveBy / MoveTo ----------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) { return initAndAutorelease(new MoveBy, duration, delta); }

bool MoveBy::init(float duration, const Vec2& delta)
{
    initWithDuration(duration);
    _delta = delta;
    return true;
}

MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void MoveBy::update(float t)
{
    if (!_target) return;
    // Whatever else moved the node since the last step shifts our start with it.
    _start += _target->getPosition() - _previous;
    Vec2 p = _start + _delta * t;
    _target->setPosition(p);
    _previous = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) { return initAndAutorelease(new MoveTo, duration, position); }

bool MoveTo::init(float duration, const Vec2& position)
{
    initWithDuration(duration);
    _end = position;
    return true;
}

MoveTo* MoveTo::clone() const { return create(_duration, _end); }
MoveTo* MoveTo::reverse() const { return clone(); }

void MoveTo::startWithTarget(Node* target)
{
    MoveBy::startWithTarget(target);
    _delta = _end - target->getPosition();
}

// BezierTo -------------------------------------------------------------------------------------

BezierTo* BezierTo::create(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end)
{
    return initAndAutorelease(new BezierTo, duration, c1, c2, end);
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

void BezierTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

Vec2 BezierTo::point(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t)
{
    float u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

void BezierTo::update(float t)
{
    if (!_target) return;
    Vec2 shift = _target->getPosition() - _previous;
    _start += shift;
    _c1 += shift;
    _c2 += shift;
    _end += shift;
    Vec2 p = point(_start, _c1, _c2, _end, t);
    _target->setPosition(p);
    _previous = p;
}

// ScaleTo / ScaleBy ----------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return initAndAutorelease(new ScaleTo, duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy)
{
    initWithDuration(duration);
    _endX = sx;
    _endY = sy;
    return true;
}

ScaleTo* ScaleTo::clone() const { return create(_duration, _endX, _endY); }
ScaleTo* ScaleTo::reverse() const { return clone(); }

void ScaleTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t)
{
    if (!_target) return;
    _target->setScaleX(_startX + (_endX - _startX) * t);
    _target->setScaleY(_startY + (_endY - _startY) * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy)
{
    auto* action = initAndAutorelease(new ScaleBy, duration, sx, sy);
    if (action) {
        action->_byX = sx;
        action->_byY = sy;
    }
    return action;
}

ScaleBy* ScaleBy::clone() const { return create(_duration, _byX, _byY); }
ScaleBy* ScaleBy::reverse() const
{
    return create(_duration, _byX != 0 ? 1 / _byX : 0, _byY != 0 ? 1 / _byY : 0);
}

void ScaleBy::startWithTarget(Node* target)
{
    ScaleTo::startWithTarget(target);
    _endX = _startX * _byX;
    _endY = _startY * _byY;
}

// RotateBy / RotateTo --------------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float deltaAngle)
{
    return initAndAutorelease(new RotateBy, duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle)
{
    initWithDuration(duration);
    _delta = deltaAngle;
    return true;
}

RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_delta); }

void RotateBy::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t)
{
    if (_target) _target->setRotation(_start + _delta * t);
}

RotateTo* RotateTo::create(float duration, float angle) { return initAndAutorelease(new RotateTo, duration, angle); }

bool RotateTo::init(float duration, float angle)
{
    initWithDuration(duration);
    _end = angle;
    return true;
}

RotateTo* RotateTo::clone() const { return create(_duration, _end); }
RotateTo* RotateTo::reverse() const { return clone(); }

void RotateTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _start = std::fmod(target->getRotation(), 360.0f);
    _delta = std::fmod(_end - _start, 360.0f);
    if (_delta > 180) _delta -= 360;
    if (_delta < -180) _delta += 360;
}

void RotateTo::update(float t)
{
    if (_target) _target->setRotation(_start + _delta * t);
}

// FadeTo / FadeIn / FadeOut --------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return initAndAutorelease(new FadeTo, duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity)
{
    initWithDuration(duration);
    _to = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return create(_duration, _to); }
FadeTo* FadeTo::reverse() const { return create(_duration, _from); }

void FadeTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getOpacity();
}

void FadeTo::update(float t)
{
    if (_target) _target->setOpacity(static_cast<uint8_t>(_from + (_to - _from) * t));
}

FadeIn* FadeIn::create(float duration) { return initAndAutorelease(new FadeIn, duration, uint8_t(255)); }
FadeIn* FadeIn::clone() const { return create(_duration); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(float duration) { return initAndAutorelease(new FadeOut, duration, uint8_t(0)); }
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

// TintTo -----------------------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b)
{
    return initAndAutorelease(new TintTo, duration, Color3B(r, g, b));
}

bool TintTo::init(float duration, const Color3B& c)
{
    initWithDuration(duration);
    _to = c;
    return true;
}

TintTo* TintTo::clone() const { return create(_duration, _to); }
TintTo* TintTo::reverse() const { return create(_duration, _from); }

void TintTo::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(float t)
{
    if (!_target) return;
    auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

// Blink ------------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) { return initAndAutorelease(new Blink, duration, blinks); }

bool Blink::init(float duration, int blinks)
{
    initWithDuration(duration);
    _blinks = std::max(1, blinks);
    return true;
}

Blink* Blink::clone() const { return create(_duration, _blinks); }
Blink* Blink::reverse() const { return clone(); }

void Blink::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
}

void Blink::update(float t)
{
    if (!_target || t >= 1) return;
    // Each blink is hidden for its first half and shown for its second.
    float slice = 1.0f / _blinks;
    float m = std::fmod(t, slice);
    _target->setVisible(m > slice / 2);
}

void Blink::stop()
{
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// DelayTime --------------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime;
    action->initWithDuration(duration);
    action->autorelease();
    return action;
}

DelayTime* DelayTime::clone() const { return create(_duration); }
DelayTime* DelayTime::reverse() const { return create(_duration); }

// Sequence ---------------------------------------------------------------------------------------

namespace {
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
    return initAndAutorelease(new Sequence, std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const Vector<FiniteTimeAction*>& actions) { return initAndAutorelease(new Sequence, actions.raw()); }

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions)
{
    double total = 0;
    for (FiniteTimeAction* a : withoutNulls(actions, "Sequence")) {
        _actions.pushBack(a);
        _starts.push_back(total);
        total += a->getDuration();
    }
    initWithDuration(static_cast<float>(total));
    return true;
}

Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return initAndAutorelease(new Sequence, copies);
}

Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = _actions.raw().rbegin(); it != _actions.raw().rend(); ++it) reversed.push_back((*it)->reverse());
    return initAndAutorelease(new Sequence, reversed);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::update(float t)
{
    double now = static_cast<double>(t) * _duration;
    while (_current < _actions.size()) {
        FiniteTimeAction* a = _actions[_current];
        double start = _starts[_current];
        double end = start + a->getDuration();
        // At the end every remaining action runs: the float total can round below the sum of the
        // durations, which would otherwise skip a final call.
        if (now < start && t < 1) break;
        if (!_currentStarted) {
            a->startWithTarget(_target);
            _currentStarted = true;
        }
        if (now >= end || t >= 1) {
            a->update(1);
            a->stop();
            ++_current;
            _currentStarted = false;
            continue;
        }
        a->update(static_cast<float>((now - start) / a->getDuration()));
        break;
    }
}

void Sequence::stop()
{
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// Spawn ------------------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions)
{
    return initAndAutorelease(new Spawn, std::vector<FiniteTimeAction*>(actions));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0;
    for (FiniteTimeAction* a : withoutNulls(actions, "Spawn")) {
        _actions.pushBack(a);
        longest = std::max(longest, a->getDuration());
    }
    _finished.assign(_actions.size(), false);
    initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (FiniteTimeAction* a : _actions) copies.push_back(a->clone());
    return initAndAutorelease(new Spawn, copies);
}

Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (FiniteTimeAction* a : _actions) reversed.push_back(a->reverse());
    return initAndAutorelease(new Spawn, reversed);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    std::fill(_finished.begin(), _finished.end(), false);
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::update(float t)
{
    double now = static_cast<double>(t) * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        double d = a->getDuration();
        float local = (d > 0 && t < 1) ? static_cast<float>(std::min(1.0, now / d)) : 1.0f;
        a->update(local);
        if (local >= 1) {
            a->stop();
            _finished[i] = true;
        }
    }
}

void Spawn::stop()
{
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (!_finished[i]) _actions[i]->stop();
    ActionInterval::stop();
}

// Repeat -----------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action) {
        ENGINE_LOG("Repeat: null action");
        return nullptr;
    }
    return initAndAutorelease(new Repeat, action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times)
{
    _inner = action;
    _inner->retain();
    _times = times;
    _innerDuration = action->getDuration();
    initWithDuration(static_cast<float>(_innerDuration * times));
    return true;
}

Repeat::~Repeat()
{
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }
Repeat* Repeat::reverse() const { return create(_inner->reverse(), _times); }

void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _completed = 0;
    if (_times > 0) _inner->startWithTarget(target);
}

void Repeat::advanceTo(double loops)
{
    loops = std::min(loops, static_cast<double>(_times));
    while (_completed < _times && static_cast<double>(_completed + 1) <= loops) {
        _inner->update(1);
        _inner->stop();
        ++_completed;
        if (_completed < _times) _inner->startWithTarget(_target);
    }
    if (_completed < _times) _inner->update(static_cast<float>(loops - static_cast<double>(_completed)));
}

void Repeat::step(float dt)
{
    // Count passes from the elapsed time in double precision, so that huge counts stay exact.
    _elapsed += dt;
    advanceTo(_innerDuration > 0 ? _elapsed / _innerDuration : static_cast<double>(_times));
}

void Repeat::update(float t) { advanceTo(static_cast<double>(t) * _times); }

bool Repeat::isDone() const { return _completed >= _times; }

void Repeat::stop()
{
    if (_completed < _times) _inner->stop();
    ActionInterval::stop();
}

// RepeatForever ----------------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) {
        ENGINE_LOG("RepeatForever: null action");
        return nullptr;
    }
    return initAndAutorelease(new RepeatForever, action);
}

bool RepeatForever::init(ActionInterval* action)
{
    _inner = action;
    _inner->retain();
    initWithDuration(0);
    return true;
}

RepeatForever::~RepeatForever()
{
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }
RepeatForever* RepeatForever::reverse() const { return create(_inner->reverse()); }

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::step(float dt)
{
    _inner->step(dt);
    if (!_inner->isDone()) return;
    float d = _inner->getDuration();
    if (d > 0) {
        double overflow = std::fmod(_inner->getElapsed() - d, static_cast<double>(d));
        _inner->stop();
        _inner->startWithTarget(_target);
        if (overflow > 0) _inner->step(static_cast<float>(overflow));
    }
}

void RepeatForever::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

// EaseRate ---------------------------------------------------------------------------------------

EaseRate* EaseRate::create(ActionInterval* action, float rate, Kind kind)
{
    if (!action) {
        ENGINE_LOG("EaseRate: null action");
        return nullptr;
    }
    return initAndAutorelease(new EaseRate, action, rate, kind);
}

bool EaseRate::init(ActionInterval* action, float rate, Kind kind)
{
    _inner = action;
    _inner->retain();
    _rate = rate;
    _kind = kind;
    initWithDuration(action->getDuration());
    return true;
}

EaseRate::~EaseRate()
{
    if (_inner) _inner->release();
}

EaseRate* EaseRate::clone() const { return create(_inner->clone(), _rate, _kind); }

EaseRate* EaseRate::reverse() const
{
    Kind k = _kind == Kind::In ? Kind::Out : _kind == Kind::Out ? Kind::In : Kind::InOut;
    return create(_inner->reverse(), _rate, k);
}

void EaseRate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void EaseRate::update(float t)
{
    float e = t;
    switch (_kind) {
    case Kind::In: e = std::pow(t, _rate); break;
    case Kind::Out: e = std::pow(t, 1 / _rate); break;
    case Kind::InOut:
        e = t * 2 < 1 ? 0.5f * std::pow(t * 2, _rate) : 1 - 0.5f * std::pow(2 - t * 2, _rate);
        break;
    }
    _inner->update(e);
}

void EaseRate::stop()
{
    _inner->stop();
    ActionInterval::stop();
}

}  // namespace engine
