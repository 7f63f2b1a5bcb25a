/*
 * Fires one bullet per volley and is the base that other patterns build on. AddBullet passes the
 * record's offset to AddBulletOne, which takes a bullet, sums the angles and launches it over
 * flyDistance. Derived groups can set their own flyDistance after this init.
 */
#include "weapons/SimpleBullet.h"

#include "core/Director.h"
#include "planes/Aircraft.h"
#include "weapons/Bullet.h"

using namespace engine;

bool SimpleBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!BulletGroup::init(parent, plane, record)) return false;
    flyDistance = Director::getInstance()->getVisibleSize().height;
    return true;
}

bool SimpleBullet::checkRecord(const TBulletData& record) const
{
    return checkSpeed(record, static_cast<float>(record.speed), "bullet");
}

float SimpleBullet::calculateCenterLineDegree(Bullet*, Vec2&) { return data.angle; }

bool SimpleBullet::AddBulletOne(Vec2& origin, float angleOffset, float extraAngle)
{
    // Without an owner there is nowhere to fire from; ask for no bullet that would then hang in the air.
    if (!owner) return false;
    Bullet* bullet = getOneBullet();
    if (!bullet) return false;
    Vec2 p = ownerBasePoint();
    p.y += origin.y;
    // The virtual call gets the point already raised by origin.y; angleOffset alone, not the sum,
    // decides the mirroring.
    float d = calculateCenterLineDegree(bullet, p) + extraAngle + angleOffset;
    placeAndFly(bullet, p, origin.x, d, angleOffset > 0, flyDistance);
    return true;
}

void SimpleBullet::AddBullet(float)
{
    Vec2 origin(data.originOffsetX, data.originOffsetY);
    AddBulletOne(origin, 0, 0);
}
