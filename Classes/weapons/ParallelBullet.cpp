/*
 * Fires a straight row of bullets that share one direction. checkRecord turns away tilts for which
 * the spacing cannot be worked out, AddBullet spreads the row and slants it, and AddBulletOne
 * takes, aims and launches one bullet. The first bullet that cannot be had ends the volley.
 */
#include "weapons/ParallelBullet.h"

#include <cmath>

#include "Common/Utils.h"
#include "weapons/Bullet.h"

using namespace engine;

namespace {
constexpr double kRowDegToRad = 0.017453292384743690;
}

bool ParallelBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!BulletGroup::init(parent, plane, record)) return false;
    setName("PARALLEL");
    flyDistance = kPlayfieldDiagonal;
    return true;
}

bool ParallelBullet::checkRecord(const TBulletData& record) const
{
    if (!checkSpeed(record, static_cast<float>(record.speed), "bullet")) return false;
    auto attr = [&record](const char* key) {
        auto it = record.attrs.find(key);
        return it == record.attrs.end() ? 0.0f : it->second;
    };
    // The row's spacing is divided by the cosine of its tilt: a tilt across the flight leaves no row.
    float tilt = attr("OFFSET_ANGLE");
    // A CNT below 2 skips the tilt test, since AddBullet fires nothing for it; the limit 1e-3
    // refuses tilts within about 0.06 degrees of 90.
    if (static_cast<int>(attr("CNT")) >= 2 && std::fabs(std::cos(std::fabs(tilt) * kRowDegToRad)) < 1e-3) {
        GAME_LOG("Bullet data[%d] '%s': OFFSET_ANGLE %g lays the row along its flight; the weapon is not built",
                 record.id, record.name.c_str(), tilt);
        return false;
    }
    return true;
}

float ParallelBullet::calculateCenterLineDegree(Bullet*, Vec2&) { return data.angle; }

bool ParallelBullet::AddBulletOne(const Vec2& origin, float angleOffset)
{
    if (!owner) return false;
    Bullet* bullet = getOneBullet();
    if (!bullet) return false;
    Vec2 p = ownerWorldPoint();
    p.y += origin.y;
    float d = calculateCenterLineDegree(bullet, p) + angleOffset;
    placeAndFly(bullet, p, origin.x, d, origin.x > 0, flyDistance);
    return true;
}

void ParallelBullet::AddBullet(float)
{
    const int n = static_cast<int>(getPara("CNT"));
    if (n < 2) return;
    const float e = getPara("OFFSET_ANGLE");
    // At OFFSET_X 20 and a 60 degree tilt the sideways step is 20 / 0.5 = 40.
    const float s = static_cast<float>(getPara("OFFSET_X") / std::fabs(std::cos(std::fabs(e) * kRowDegToRad)));
    float x0 = 0, unused = 0;
    fanStart(n, s, 0, x0, unused);
    const double k = std::sin(e * 0.017453292);
    for (int i = 0; i < n; ++i) {
        // At a 30 degree tilt x = 20 starts 10 lower and x = -20 starts 10 higher; the origin
        // offsets come after the slant and only shift the row.
        float x = x0 + s * i;
        if (!AddBulletOne(Vec2(x + data.originOffsetX, static_cast<float>(-x * k) + data.originOffsetY), e)) return;
    }
}
