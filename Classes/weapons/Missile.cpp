/*
 * Steers a homing missile frame by frame: fly() starts update(), which hands a missile outside the
 * window back to its group and otherwise picks a target, turns by a limited angle, moves along the
 * rotation and then speeds up. The figures init() reads from the record stay for the life of the
 * pooled missile, while reuse() restores the speed, turn and target state for another flight.
 */
#include "weapons/Missile.h"

#include <algorithm>
#include <cmath>

#include "base/Macros.h"
#include "core/Director.h"
#include "planes/Aircraft.h"
#include "weapons/BulletGroup.h"

using namespace engine;

namespace {
constexpr float kRadToDeg = 57.29578f;

// Degrees of the direction from `to` to `from`: -90 when `to` is straight above `from`.
float bearing(const Vec2& from, const Vec2& to) { return std::atan2(from.y - to.y, from.x - to.x) * kRadToDeg; }

bool onPlayfield(const Vec2& p) { return p.x >= 0 && p.x <= kPlayfieldWidth && p.y >= 0 && p.y <= kPlayfieldHeight; }
}  // namespace

Missile* Missile::create(BulletGroup* group) { return initAndAutorelease(new Missile, group); }

Missile::Missile() { reset(); }

Missile::~Missile() { reset(); }

bool Missile::init(BulletGroup* weapon)
{
    if (!Bullet::init(weapon)) return false;
    velocity = weapon->getPara("MISSILE_VELOCITY");
    accel = weapon->getPara("MISSILE_ACCEL");
    turnRate = weapon->getPara("MISSILE_TURN_RATE");
    maxAngle = weapon->getPara("MISSILE_MAX_ANGLE");
    currentSpeed = velocity;
    setBodyCenter(weapon->getBodyCenter());
    setBodySize(static_cast<const BulletGroup*>(weapon)->getBodySize());
    return true;
}

void Missile::reset()
{
    Bullet::reset();
    velocity = accel = turnRate = maxAngle = 0;
    lastTurnAngle = 0;
    currentSpeed = 0;
    targetChosen = false;
    target = nullptr;
}

void Missile::reuse()
{
    // update() has changed the speed during the last flight, so it starts again from the record's
    // value.
    currentSpeed = velocity;
    lastTurnAngle = 0;
    targetChosen = false;
    target = nullptr;
}

void Missile::nodifyTargetRemove(const Aircraft* plane)
{
    // The pointer is not owned and must not outlast the plane. targetChosen stays set, so the
    // missile flies straight on instead of picking another target.
    if (target == plane) target = nullptr;
}

void Missile::fly() { scheduleUpdate(); }

bool Missile::isChasedByAnother(const Aircraft* plane) const
{
    // Only missiles in flight chase anything; a free one keeps the target of its last flight.
    for (GameObject* member : group->getObjects()) {
        if (member == this || !member->isVisible()) continue;
        // A missile weapon's pool holds missiles only.
        if (static_cast<const Missile*>(member)->target == plane) return true;
    }
    return false;
}

void Missile::pickTarget()
{
    PlaneList* planes = group->getTargets();
    if (target || targetChosen || !planes) return;
    // With two or more planes, those already chased are skipped, which spreads the missiles out; a
    // lone plane may be chased by all.
    const bool several = planes->size() >= 2;
    const Vec2& at = getPosition();
    float best = kPlayfieldDiagonal;
    Aircraft* nearest = nullptr;
    for (Aircraft* plane : *planes) {
        const Vec2& p = plane->getPosition();
        if (!onPlayfield(p)) continue;
        if (several && isChasedByAnother(plane)) continue;
        float d = p.distance(at);
        // The angle is measured from straight up, whatever the missile's rotation: a plane right
        // above gives 0, one at 45 degrees to the upper right gives -45.
        if (d < best && std::fabs(bearing(at, p) + 90) <= maxAngle) {
            best = d;
            nearest = plane;
        }
    }
    if (nearest) {
        target = nearest;
        targetChosen = true;
    }
}

void Missile::turnTowardsTarget(float dt)
{
    const float r = getRotation();
    const float theta = bearing(getPosition(), target->getPosition());
    // The rotation pointing at the target is u - 90; u is picked among three equal angles so that
    // the turn goes the short way.
    const float delta = -theta - 90 - r;
    // At rotation 170 with theta 80, delta is -340, so u becomes 280 and the turn is +20. The
    // third case keeps to the side of the last turn: after 200, a theta of 170 gives 190 and not
    // -170.
    float u;
    if (delta < -90 && delta + 360 < 90)
        u = 360 - theta;
    else if (delta > 90 && delta - 360 > -90)
        u = -theta - 360;
    else if (std::fabs(lastTurnAngle + theta) > 180)
        u = lastTurnAngle > 0 ? 360 - theta : (lastTurnAngle < 0 ? -theta - 360 : -theta);
    else
        u = -theta;
    lastTurnAngle = u;
    const float most = turnRate * dt;
    // At a turn rate of 90 and a frame of 1/60 s the missile turns 1.5 degrees at most. The rate
    // must not be negative, or the clamp bounds would cross.
    setRotation(r + std::clamp(u - 90 - r, -most, most));
}

void Missile::update(float dt)
{
    if (!isVisible() || !group) return;
    const Size window = Director::getInstance()->getWinSize();
    const Rect box = getBoundingBox();
    if (box.getMinX() > window.width || box.getMaxX() < 0 || box.getMinY() > window.height || box.getMaxY() < 0) {
        group->bulletMoveFinished(this);
        // The group may have dismantled itself and cleared the pointer, so nothing below may run.
        return;
    }
    pickTarget();
    if (target) turnTowardsTarget(dt);

    const float rotation = getRotation();
    // Rotation 0 points up and grows clockwise, hence sine for x and cosine for y: at 90 the
    // missile moves right.
    const double rho = rotation * kDegToRad;
    setPosition(getPosition() + Vec2(static_cast<float>(std::sin(rho) * currentSpeed),
                                     static_cast<float>(std::cos(rho) * currentSpeed)));

    // The body's centre offset turns with the missile; flying mostly sideways it lies across.
    const float length = getBodyCenter().length();
    const double phi = (90 - rotation) * kDegToRad;
    setBodyCenter(static_cast<float>(length * std::cos(phi)), static_cast<float>(length * std::sin(phi)));
    const float turned = std::fabs(rotation);
    if (turned > 45 && turned < 135) {
        const Size first = getOrignBodySize();
        setBodySize(first.height, first.width);
    }
    currentSpeed += dt * accel;
}
