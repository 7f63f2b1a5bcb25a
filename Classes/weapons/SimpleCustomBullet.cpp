/*
 * Fires a fan by computing each bullet's offset and angle, then leaving the launch to the
 * inherited AddBulletOne.
 */
#include "weapons/SimpleCustomBullet.h"

#include <algorithm>

using namespace engine;

bool SimpleCustomBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!SimpleBullet::init(parent, plane, record)) return false;
    setName("SIMPLE_CUSTOM");
    flyDistance = kPlayfieldDiagonal;
    return true;
}

void SimpleCustomBullet::AddBullet(float)
{
    const int n = std::max(1, static_cast<int>(getPara("CNT")));
    const float a = getPara("ANGLE");
    const float s = getPara("OFFSET_X");
    const float e = getPara("OFFSET_ANGLE");
    float x0 = 0, a0 = 0;
    fanStart(n, s, a, x0, a0);
    // From a0 = 10 with ANGLE 10, three bullets get 10, 0 and -10; the first that cannot be had
    // ends the volley.
    for (int i = 0; i < n; ++i) {
        Vec2 origin(x0 + s * i + data.originOffsetX, data.originOffsetY);
        if (!AddBulletOne(origin, a0 - a * i, e)) return;
    }
}
