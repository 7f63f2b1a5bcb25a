#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "actions/Action.h"
#include "base/Types.h"
#include "base/Vector.h"

namespace engine {

// Moves by an offset. Moves stack: concurrent moves on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    Vec2 _end;
};

// A cubic Bezier curve from the node's position through two control points to an end point,
// all absolute. Stacks like MoveBy.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    bool init(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    static Vec2 point(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3, float t);

protected:
    Vec2 _c1, _c2, _end, _start, _previous;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    bool init(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    float _byX = 1, _byY = 1;
};

// Rotates by an angle, clockwise degrees.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _delta = 0, _start = 0;
};

// Rotates to an angle the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float _end = 0, _start = 0, _delta = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _to = 255, _from = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float duration, const Color3B& c) { return create(duration, c.r, c.g, c.b); }
    bool init(float duration, const Color3B& c);
    TintTo* clone() const override;
    TintTo* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to, _from;
};

// `blinks` blinks over the duration; the node's visibility is restored when the blink ends.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    int _blinks = 1;
    bool _originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override {}
};

// Runs actions one after the other.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const Vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Vector<FiniteTimeAction*> _actions;
    std::vector<double> _starts;
    std::size_t _current = 0;
    bool _currentStarted = false;
};

// Runs actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    Vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

// Repeats an action a finite number of times (any count up to 2^32 - 1).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void step(float dt) override;
    void stop() override;
    bool isDone() const override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

protected:
    void advanceTo(double loops);
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 1;
    uint64_t _completed = 0;
    double _innerDuration = 0;
public:
    ~Repeat() override;
};

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    ActionInterval* _inner = nullptr;
public:
    ~RepeatForever() override;
};

// Easing wrappers: the inner action's progress bent by a power curve.
class EaseRate : public ActionInterval {
public:
    enum class Kind { In, Out, InOut };
    static EaseRate* create(ActionInterval* action, float rate, Kind kind);
    bool init(ActionInterval* action, float rate, Kind kind);
    EaseRate* clone() const override;
    EaseRate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    ActionInterval* _inner = nullptr;
    float _rate = 2;
    Kind _kind = Kind::In;
public:
    ~EaseRate() override;
};
inline EaseRate* EaseIn(ActionInterval* a, float rate) { return EaseRate::create(a, rate, EaseRate::Kind::In); }
inline EaseRate* EaseOut(ActionInterval* a, float rate) { return EaseRate::create(a, rate, EaseRate::Kind::Out); }
inline EaseRate* EaseInOut(ActionInterval* a, float rate) { return EaseRate::create(a, rate, EaseRate::Kind::InOut); }

}  // namespace engine
