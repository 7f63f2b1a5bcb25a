/*
 * Launches volleys of homing missiles. AddBullet works out the fan and hands one start offset and
 * tilt per missile to AddBulletOne, which takes a missile from getOneBullet, places and turns it,
 * then lets it fly. The static casts to Missile rely on makeBullet, where this group creates its
 * bullets.
 */
#include "weapons/MissileGroup.h"

#include <algorithm>

#include "Common/Utils.h"
#include "planes/Aircraft.h"
#include "weapons/Missile.h"

using namespace engine;

bool MissileGroup::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!BulletGroup::init(parent, plane, record)) return false;
    setName("MISSILE");
    return true;
}

bool MissileGroup::checkRecord(const TBulletData& record) const
{
    // Only presence counts: a value of 0 passes, and AddBullet later raises a CNT below 1 to 1.
    for (const char* key : kAttributes) {
        if (record.attrs.count(key) == 0) {
            GAME_LOG("Bullet data[%d] '%s': a missile needs the attribute %s; the weapon is not built", record.id,
                     record.name.c_str(), key);
            return false;
        }
    }
    return true;
}

void MissileGroup::nodifyTargetRemove(Aircraft* plane)
{
    for (GameObject* member : *objects) static_cast<Missile*>(member)->nodifyTargetRemove(plane);
}

Bullet* MissileGroup::getOneBullet()
{
    // Whether the weapon shoots does not matter here, and the limit tells no listener.
    if (data.count > 0 && firedCount >= data.count) return nullptr;
    return handOutBullet();
}

Bullet* MissileGroup::makeBullet() { return Missile::create(this); }

void MissileGroup::readyPooledBullet(Bullet* bullet)
{
    // The pool holds missiles only. Their frame animation is not restarted.
    auto* missile = static_cast<Missile*>(bullet);
    missile->reuse();
    missile->setBodySize(missile->getOrignBodySize());
}

void MissileGroup::AddBullet(float)
{
    const int n = std::max(1, static_cast<int>(getPara("CNT")));
    const float a = getPara("ANGLE");
    const float s = getPara("OFFSET_X");
    float x0 = 0, a0 = 0;
    fanStart(n, s, a, x0, a0);
    // Missiles tilt the other way round from the fan: the leftmost turns furthest left.
    a0 = -a0;
    // With CNT 3, ANGLE 10 and a0 at -10 the tilts run -10, 0, 10; the volley ends at the first
    // missile that cannot be had.
    for (int i = 0; i < n; ++i)
        if (!AddBulletOne(Vec2(x0 + s * i + data.originOffsetX, data.originOffsetY), a0 + a * i)) return;
}

bool MissileGroup::AddBulletOne(const Vec2& origin, float angleOffset)
{
    if (!owner) return false;
    auto* missile = static_cast<Missile*>(getOneBullet());
    if (!missile) return false;
    Vec2 p = ownerBasePoint();
    float half = missile->getContentSize().height * 0.5f;
    // Angles strictly between 0 and 180 start the missile half its height above the base point;
    // the rest, 0 and 180 included, start it below with origin.x mirrored.
    if (data.angle > 0 && data.angle < 180) {
        p.x += origin.x;
        p.y += half;
    } else {
        p.x -= origin.x;
        p.y -= half;
    }
    p.y += origin.y;
    missile->setPosition(p);
    missile->setRotation(90 - data.angle + angleOffset);
    missile->setFlippedX(origin.x > 0);
    missile->fly();
    return true;
}
