#pragma once

// The steps of the commonest runs, inline for the manager's frame loop and the record interpreter.

#include <algorithm>

#include "actions/ActionRecord.h"
#include "scene/Node.h"

namespace engine::records {

inline bool isMove(RecordKind k) { return k == RecordKind::MoveBy || k == RecordKind::MoveTo; }

inline void updateMove(ActionRecord* r, Node* target, float t)
{
    // Whatever else moved the node since the last step shifts our start with it.
    ActionRecord::Move& m = r->move;
    const Vec2& now = target->getPosition();
    const float sx = m.start.x + (now.x - m.previous.x), sy = m.start.y + (now.y - m.previous.y);
    const Vec2 p(sx + m.delta.x * t, sy + m.delta.y * t);
    target->setPosition(p);
    m.start = ActionRecord::Pair{sx, sy};
    m.previous = ActionRecord::Pair{p.x, p.y};
}

// Progress after a step of an interval action. A division, not the stored inverse: the quotient
// rounds as it always has, so every frame puts nodes where it did (measured: no slower here).
inline float advance(ActionRecord* r, float dt)
{
    r->elapsed += dt;
    return r->elapsed >= r->duration ? 1.0f : static_cast<float>(std::max(0.0, r->elapsed / r->duration));
}

// A move on its own: says whether it is done.
inline bool stepMove(ActionRecord* r, Node* target, float dt)
{
    updateMove(r, target, advance(r, dt));
    return r->elapsed >= r->duration;
}

// A move repeated for ever, in one record.
inline void stepForeverMove(ActionRecord* r, Node* target, float dt)
{
    updateMove(r, target, advance(r, dt));
    if (r->elapsed >= r->duration) ActionStepper::restartForever(r, target);
}

}  // namespace engine::records
