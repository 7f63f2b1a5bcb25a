#include "actions/ActionRecord.h"

#include <algorithm>
#include <cmath>

#include "actions/Animate.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "actions/RecordSteps.h"
#include "scene/Node.h"
#include "scene/Sprite.h"

namespace engine {

namespace {

using records::advance;
using records::isMove;
using records::stepForeverMove;
using records::stepMove;
using records::updateMove;

using Pair = ActionRecord::Pair;

Pair pair(const Vec2& v) { return {v.x, v.y}; }
Vec2 vec(const Pair& p) { return {p.x, p.y}; }

bool isInstant(RecordKind k) { return k >= RecordKind::Call; }

// The records of the actions directly inside `r`.
template <typename F>
void forEachChild(ActionRecord* r, F f)
{
    for (uint32_t at = 1; at < r->size; at += r[at].size) f(r + at);
}

float easeCurve(const ActionRecord& r, float t)
{
    const float rate = r.ease.rate;
    switch (static_cast<EaseRate::Kind>(r.ease.curve)) {
    case EaseRate::Kind::In: return std::pow(t, rate);
    case EaseRate::Kind::Out: return std::pow(t, 1 / rate);
    case EaseRate::Kind::InOut:
        return t * 2 < 1 ? 0.5f * std::pow(t * 2, rate) : 1 - 0.5f * std::pow(2 - t * 2, rate);
    }
    return t;
}

}  // namespace

void ActionStepper::encode(Action* action, std::vector<ActionRecord>& out, bool atHead)
{
    encode(action, action->_exactKind ? action->_recordKind : RecordKind::Custom, out, atHead);
}

void ActionStepper::encode(Action* action, RecordKind kind, std::vector<ActionRecord>& out, bool atHead)
{
    const std::size_t at = out.size();
    ActionRecord head{};
    head.kind = kind;
    head.source = action;
    // Engine kinds and everything inside a composite are finite; a game's action at the head of a
    // run need not be, and its duration is not read.
    // The engine's kinds are all finite; only a game's action needs the (costly) dynamic cast.
    auto* finite = kind != RecordKind::Custom ? static_cast<FiniteTimeAction*>(action) : dynamic_cast<FiniteTimeAction*>(action);
    head.duration = finite ? finite->getDuration() : 0;
    out.push_back(head);

    auto children = [&](auto& list) {
        for (FiniteTimeAction* child : list) encode(child, out, false);
    };
    switch (kind) {
    case RecordKind::Custom:
    case RecordKind::Call:
    case RecordKind::CallN:
    case RecordKind::RemoveSelf: out[at].flags |= ActionRecord::kCallsOut; break;
    case RecordKind::Sequence: children(static_cast<Sequence*>(action)->_actions); break;
    case RecordKind::Spawn: children(static_cast<Spawn*>(action)->_actions); break;
    case RecordKind::Repeat: {
        auto* repeat = static_cast<Repeat*>(action);
        out[at].repeat.times = repeat->_times;
        encode(repeat->_inner, out, false);
        break;
    }
    case RecordKind::RepeatForever: {
        ActionInterval* inner = static_cast<RepeatForever*>(action)->_inner.get();
        if (atHead && inner->_exactKind && isMove(inner->_recordKind)) {
            // One record: the move's duration and state, read by nothing above a run's head.
            ActionRecord& r = out[at];
            r.shape = ActionRecord::kForeverMove;
            r.duration = inner->getDuration();
            if (inner->_recordKind == RecordKind::MoveTo) r.flags |= ActionRecord::kMoveTo;
            break;
        }
        encode(inner, out, false);
        break;
    }
    case RecordKind::Ease: {
        auto* ease = static_cast<EaseRate*>(action);
        out[at].ease.rate = ease->_rate;
        out[at].ease.curve = static_cast<uint8_t>(ease->_kind);
        encode(ease->_inner, out, false);
        break;
    }
    default: break;
    }
    ActionRecord& r = out[at];
    r.size = static_cast<uint32_t>(out.size() - at);
    forEachChild(&r, [&](ActionRecord* c) { r.flags |= c->flags & ActionRecord::kCallsOut; });
    if (isMove(kind)) r.shape = ActionRecord::kMove;
    if (atHead && kind == RecordKind::Sequence && r.size > 1 && isMove(out[at + 1].kind)) r.shape = ActionRecord::kSequenceMove;
}

void ActionStepper::start(ActionRecord* r, Node* target)
{
    r->elapsed = 0;
    r->flags &= static_cast<uint8_t>(~(ActionRecord::kDone | ActionRecord::kFinished | ActionRecord::kStarted));
    Action* source = r->source;
    switch (r->kind) {
    case RecordKind::Custom: source->startWithTarget(target); break;
    case RecordKind::MoveBy:
    case RecordKind::MoveTo: startMove(r, target, source, r->kind == RecordKind::MoveTo); break;
    case RecordKind::Bezier:
        r->bezier.start = r->bezier.previous = pair(target->getPosition());
        r->bezier.shift = Pair{0, 0};
        break;
    case RecordKind::ScaleTo:
    case RecordKind::ScaleBy: {
        auto* scale = static_cast<ScaleTo*>(source);
        r->scale.start = Pair{target->getScaleX(), target->getScaleY()};
        if (r->kind == RecordKind::ScaleBy) {
            auto* by = static_cast<ScaleBy*>(source);
            r->scale.end = Pair{r->scale.start.x * by->_byX, r->scale.start.y * by->_byY};
        } else {
            r->scale.end = Pair{scale->_endX, scale->_endY};
        }
        break;
    }
    case RecordKind::RotateBy:
        r->rotate.start = target->getRotation();
        r->rotate.delta = static_cast<RotateBy*>(source)->_delta;
        break;
    case RecordKind::RotateTo: {
        float start = std::fmod(target->getRotation(), 360.0f);
        float delta = std::fmod(static_cast<RotateTo*>(source)->_end - start, 360.0f);
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        r->rotate = ActionRecord::Rotate{start, delta};
        break;
    }
    case RecordKind::Fade: {
        auto* fade = static_cast<FadeTo*>(source);
        // The action's reverse fades back to where this run started.
        fade->_from = target->getOpacity();
        r->fade = ActionRecord::Fade{fade->_from, fade->_to};
        break;
    }
    case RecordKind::Tint: {
        auto* tint = static_cast<TintTo*>(source);
        tint->_from = target->getColor();
        const Color3B &f = tint->_from, &t = tint->_to;
        r->tint = ActionRecord::Tint{{f.r, f.g, f.b}, {t.r, t.g, t.b}};
        break;
    }
    case RecordKind::Blink:
        r->blink.blinks = static_cast<Blink*>(source)->_blinks;
        r->blink.wasVisible = target->isVisible();
        break;
    case RecordKind::Animate: {
        auto* animate = static_cast<Animate*>(source);
        auto* sprite = dynamic_cast<Sprite*>(target);
        r->animate = ActionRecord::Animate{sprite, -1};
        animate->_current = -1;
        animate->_original = sprite && animate->_animation->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr;
        break;
    }
    case RecordKind::Sequence:
        r->sequence.offset = 1;
        r->sequence.start = 0;
        r->sequence.end = r->size > 1 ? r[1].duration : 0;
        break;
    case RecordKind::Spawn:
        forEachChild(r, [&](ActionRecord* c) { start(c, target); });
        break;
    case RecordKind::Repeat:
        r->repeat.completed = 0;
        if (r->repeat.times > 0) start(r + 1, target);
        break;
    case RecordKind::RepeatForever:
        if (r->shape == ActionRecord::kForeverMove)
            startMove(r, target, static_cast<RepeatForever*>(source)->_inner.get(), r->flags & ActionRecord::kMoveTo);
        else
            start(r + 1, target);
        break;
    case RecordKind::Ease: start(r + 1, target); break;
    case RecordKind::Place: r->place = pair(static_cast<Place*>(source)->_position); break;
    case RecordKind::RemoveSelf: r->cleanup = static_cast<RemoveSelf*>(source)->_cleanup; break;
    default: break;
    }
}

void ActionStepper::startMove(ActionRecord* r, Node* target, Action* move, bool to)
{
    const Vec2& p = target->getPosition();
    r->move.delta = pair(to ? static_cast<MoveTo*>(move)->_end - p : static_cast<MoveBy*>(move)->_delta);
    r->move.start = r->move.previous = pair(p);
}

void ActionStepper::step(ActionRecord* r, Node* target, float dt)
{
    switch (r->kind) {
    case RecordKind::Custom: r->source->step(dt); return;
    case RecordKind::Repeat:
        // Passes counted from the elapsed time in double precision, so that huge counts stay exact.
        r->elapsed += dt;
        advanceRepeat(r, target, r[1].duration > 0 ? r->elapsed / static_cast<double>(r[1].duration) : r->repeat.times);
        return;
    case RecordKind::RepeatForever: stepForever(r, target, dt); return;
    default: break;
    }
    if (isInstant(r->kind)) {
        update(r, target, 1);
        r->flags |= ActionRecord::kDone;
        return;
    }
    update(r, target, advance(r, dt));
}

void ActionStepper::stepThrough(Action* action, ActionRecord* r, Node* target, float dt)
{
    switch (r->kind) {
    case RecordKind::Custom:
    case RecordKind::Repeat:
    case RecordKind::RepeatForever: step(r, target, dt); return;
    default: break;
    }
    if (isInstant(r->kind)) {
        action->update(1);
        r->flags |= ActionRecord::kDone;
        return;
    }
    action->update(advance(r, dt));
}

bool ActionStepper::stepRun(ActionRecord* r, Node* target, float dt)
{
    switch (r->shape) {
    case ActionRecord::kMove: return stepMove(r, target, dt);
    case ActionRecord::kForeverMove: stepForeverMove(r, target, dt); return false;
    default: break;
    }
    if (r->kind == RecordKind::RepeatForever) {
        stepForever(r, target, dt);
        return false;
    }
    step(r, target, dt);
    return isDone(*r);
}

void ActionStepper::stepForever(ActionRecord* r, Node* target, float dt)
{
    if (r->shape == ActionRecord::kForeverMove) {
        stepForeverMove(r, target, dt);
        return;
    }
    step(r + 1, target, dt);
    if (isDone(r[1])) restartForever(r, target);
}

void ActionStepper::restartForever(ActionRecord* r, Node* target)
{
    if (r->shape == ActionRecord::kForeverMove) {
        // As for two records: the move starts again from where the node is and takes the overflow.
        const float d = r->duration;
        if (d <= 0) return;
        double overflow = std::fmod(r->elapsed - d, static_cast<double>(d));
        r->elapsed = 0;
        startMove(r, target, static_cast<RepeatForever*>(r->source)->_inner.get(), r->flags & ActionRecord::kMoveTo);
        if (overflow > 0) updateMove(r, target, advance(r, static_cast<float>(overflow)));
        return;
    }
    ActionRecord* inner = r + 1;
    const float d = inner->duration;
    if (d <= 0) return;
    // The time past the end carries over into the next pass.
    double elapsed = inner->kind == RecordKind::Custom ? static_cast<ActionInterval*>(inner->source)->getElapsed()
                                                       : inner->elapsed;
    double overflow = std::fmod(elapsed - d, static_cast<double>(d));
    stop(inner, target);
    start(inner, target);
    if (overflow > 0) step(inner, target, static_cast<float>(overflow));
}

void ActionStepper::update(ActionRecord* r, Node* target, float t)
{
    switch (r->kind) {
    case RecordKind::Custom: r->source->update(t); break;
    case RecordKind::MoveBy:
    case RecordKind::MoveTo: updateMove(r, target, t); break;
    case RecordKind::Bezier: {
        // The curve is shifted as a whole by what moved the node meanwhile, like MoveBy.
        ActionRecord::Bezier& b = r->bezier;
        Vec2 moved = target->getPosition() - vec(b.previous);
        Vec2 start = vec(b.start) + moved, shift = vec(b.shift) + moved;
        auto* curve = static_cast<BezierTo*>(r->source);
        Vec2 p = BezierTo::point(start, curve->_c1 + shift, curve->_c2 + shift, curve->_end + shift, t);
        target->setPosition(p);
        b.start = pair(start);
        b.shift = pair(shift);
        b.previous = pair(p);
        break;
    }
    case RecordKind::ScaleTo:
    case RecordKind::ScaleBy: {
        const ActionRecord::Scale& s = r->scale;
        target->setScaleX(s.start.x + (s.end.x - s.start.x) * t);
        target->setScaleY(s.start.y + (s.end.y - s.start.y) * t);
        break;
    }
    case RecordKind::RotateBy:
    case RecordKind::RotateTo: target->setRotation(r->rotate.start + r->rotate.delta * t); break;
    case RecordKind::Fade:
        target->setOpacity(static_cast<uint8_t>(r->fade.from + (r->fade.to - r->fade.from) * t));
        break;
    case RecordKind::Tint: {
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
        const ActionRecord::Tint& c = r->tint;
        target->setColor(Color3B(mix(c.from[0], c.to[0]), mix(c.from[1], c.to[1]), mix(c.from[2], c.to[2])));
        break;
    }
    case RecordKind::Blink: {
        if (t >= 1) break;
        // Each blink is hidden for its first half and shown for its second.
        float slice = 1.0f / static_cast<float>(r->blink.blinks);
        target->setVisible(std::fmod(t, slice) > slice / 2);
        break;
    }
    case RecordKind::Animate: {
        Sprite* sprite = r->animate.sprite;
        auto* animate = static_cast<Animate*>(r->source);
        const Vector<SpriteFrame*>& frames = animate->_animation->getFrames();
        std::size_t n = frames.size();
        if (!sprite || n == 0) break;
        // Position within the current loop; the last instant shows the last frame.
        double loops = animate->_animation->getLoops();
        double within = t >= 1 ? 1.0 : std::fmod(static_cast<double>(t) * loops, 1.0);
        auto index = static_cast<int>(std::min<double>(static_cast<double>(n - 1), std::floor(within * static_cast<double>(n))));
        if (index != r->animate.current) {
            sprite->setSpriteFrame(frames[static_cast<std::size_t>(index)]);
            r->animate.current = index;
            animate->_current = index;
        }
        break;
    }
    case RecordKind::Sequence: updateSequence(r, target, t); break;
    case RecordKind::Spawn: updateSpawn(r, target, t); break;
    case RecordKind::Repeat: advanceRepeat(r, target, static_cast<double>(t) * r->repeat.times); break;
    case RecordKind::Ease: update(r + 1, target, easeCurve(*r, t)); break;
    case RecordKind::Call: {
        auto* call = static_cast<CallFunc*>(r->source);
        if (call->_func) call->_func();
        break;
    }
    case RecordKind::CallN: {
        auto* call = static_cast<CallFuncN*>(r->source);
        if (call->_func) call->_func(target);
        break;
    }
    case RecordKind::Show: target->setVisible(true); break;
    case RecordKind::Hide: target->setVisible(false); break;
    case RecordKind::Place: target->setPosition(vec(r->place)); break;
    case RecordKind::RemoveSelf: target->removeFromParentAndCleanup(r->cleanup); break;
    // A repeat-forever only steps; a delay does nothing.
    case RecordKind::RepeatForever:
    case RecordKind::Delay: break;
    }
}

void ActionStepper::updateSequence(ActionRecord* r, Node* target, float t)
{
    ActionRecord::Sequence& s = r->sequence;
    const double now = static_cast<double>(t) * r->duration;
    while (s.offset < r->size) {
        ActionRecord* child = r + s.offset;
        // At the end every remaining action runs: the float total can round below the sum of the
        // durations, which would otherwise skip a final call.
        if (now < s.start && t < 1) break;
        if (!(r->flags & ActionRecord::kStarted)) {
            start(child, target);
            r->flags |= ActionRecord::kStarted;
        }
        if (now >= s.end || t >= 1) {
            update(child, target, 1);
            stop(child, target);
            r->flags &= static_cast<uint8_t>(~ActionRecord::kStarted);
            s.offset += child->size;
            s.start = s.end;
            if (s.offset < r->size) s.end = s.start + r[s.offset].duration;
            continue;
        }
        update(child, target, static_cast<float>((now - s.start) / child->duration));
        break;
    }
}

void ActionStepper::updateSpawn(ActionRecord* r, Node* target, float t)
{
    const double now = static_cast<double>(t) * r->duration;
    forEachChild(r, [&](ActionRecord* c) {
        if (c->flags & ActionRecord::kFinished) return;
        float local = c->duration > 0 && t < 1 ? static_cast<float>(std::min(1.0, now / c->duration)) : 1.0f;
        update(c, target, local);
        if (local >= 1) {
            stop(c, target);
            c->flags |= ActionRecord::kFinished;
        }
    });
}

void ActionStepper::advanceRepeat(ActionRecord* r, Node* target, double loops)
{
    ActionRecord::Repeat& rep = r->repeat;
    ActionRecord* inner = r + 1;
    loops = std::min(loops, static_cast<double>(rep.times));
    while (rep.completed < rep.times && static_cast<double>(rep.completed + 1) <= loops) {
        update(inner, target, 1);
        stop(inner, target);
        ++rep.completed;
        if (rep.completed < rep.times) start(inner, target);
    }
    if (rep.completed < rep.times) update(inner, target, static_cast<float>(loops - static_cast<double>(rep.completed)));
}

void ActionStepper::stop(ActionRecord* r, Node* target)
{
    switch (r->kind) {
    case RecordKind::Custom: r->source->stop(); break;
    case RecordKind::Blink: target->setVisible(r->blink.wasVisible); break;
    case RecordKind::Animate: {
        auto* animate = static_cast<Animate*>(r->source);
        if (animate->_original && r->animate.sprite) r->animate.sprite->setSpriteFrame(animate->_original.get());
        break;
    }
    case RecordKind::Sequence:
        if ((r->flags & ActionRecord::kStarted) && r->sequence.offset < r->size) stop(r + r->sequence.offset, target);
        r->flags &= static_cast<uint8_t>(~ActionRecord::kStarted);
        break;
    case RecordKind::Spawn:
        forEachChild(r, [&](ActionRecord* c) {
            if (!(c->flags & ActionRecord::kFinished)) stop(c, target);
        });
        break;
    case RecordKind::Repeat:
        if (r->repeat.completed < r->repeat.times) stop(r + 1, target);
        break;
    case RecordKind::RepeatForever:
        if (r->shape != ActionRecord::kForeverMove) stop(r + 1, target);
        break;
    case RecordKind::Ease: stop(r + 1, target); break;
    default: break;
    }
}

bool ActionStepper::isDone(const ActionRecord& r)
{
    switch (r.kind) {
    case RecordKind::Custom: return r.source->isDone();
    case RecordKind::Repeat: return r.repeat.completed >= r.repeat.times;
    case RecordKind::RepeatForever: return false;
    default: break;
    }
    if (isInstant(r.kind)) return (r.flags & ActionRecord::kDone) != 0;
    return r.elapsed >= r.duration;
}

}  // namespace engine
