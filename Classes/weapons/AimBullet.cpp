/*
 * Points a fan at the nearest target: aimCenterLine stores the chosen angle in aimAngle, and
 * reset() puts back the value meaning none.
 */
#include "weapons/AimBullet.h"

using namespace engine;

AimBullet::AimBullet() { reset(); }

bool AimBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!SimpleCustomBullet::init(parent, plane, record)) return false;
    setName("AIM");
    return true;
}

void AimBullet::reset()
{
    SimpleCustomBullet::reset();
    aimAngle = -99999;
}

float AimBullet::calculateCenterLineDegree(Bullet* bullet, Vec2& from) { return aimCenterLine(bullet, from, aimAngle); }
