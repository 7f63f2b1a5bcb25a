#pragma once

#include "weapons/SimpleCustomBullet.h"

// "AIM": the fan, its centre line pointed at the nearest plane of the other side on the playfield
// at the start of each firing cycle and kept for the rest of the burst.
class AimBullet : public SimpleCustomBullet {
public:
    AimBullet();
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void reset() override;
    float calculateCenterLineDegree(Bullet* bullet, engine::Vec2& from) override;

    float getAimAngle() const { return aimAngle; }

protected:
    float aimAngle = -99999;  // none chosen yet
};
