/*
 * Fires a pair of bullets per volley through the inherited AddBulletOne.
 */
#include "weapons/TwoBullet.h"

using namespace engine;

bool TwoBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!SimpleBullet::init(parent, plane, record)) return false;
    setName("SIMPLE_TWO");
    flyDistance = kPlayfieldDiagonal;
    return true;
}

void TwoBullet::AddBullet(float)
{
    Vec2 right(data.originOffsetX + 20, data.originOffsetY);
    // At a record angle of 90 this one flies at 85 and the left one at 95; without the first there
    // is no second.
    if (!AddBulletOne(right, -5, 0)) return;
    Vec2 left(data.originOffsetX - 20, data.originOffsetY);
    AddBulletOne(left, 5, 0);
}
