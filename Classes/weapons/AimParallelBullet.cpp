/*
 * Aims a row as a whole: aimAngle goes by reference to aimCenterLine, which writes the burst's
 * angle there, and reset() makes the next volley choose again.
 */
#include "weapons/AimParallelBullet.h"

using namespace engine;

AimParallelBullet::AimParallelBullet() { reset(); }

bool AimParallelBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!ParallelBullet::init(parent, plane, record)) return false;
    setName("AIM_PARALLEL");
    return true;
}

void AimParallelBullet::reset()
{
    ParallelBullet::reset();
    aimAngle = -99999;
}

float AimParallelBullet::calculateCenterLineDegree(Bullet* bullet, Vec2& from)
{
    return aimCenterLine(bullet, from, aimAngle);
}
