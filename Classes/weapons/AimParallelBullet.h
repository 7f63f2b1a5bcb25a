#pragma once

#include "weapons/ParallelBullet.h"

// "AIM_PARALLEL": the row, flying at the nearest plane of the other side; each firing cycle aims
// anew and a burst keeps its angle.
class AimParallelBullet : public ParallelBullet {
public:
    AimParallelBullet();
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void reset() override;
    float calculateCenterLineDegree(Bullet* bullet, engine::Vec2& from) override;

    float getAimAngle() const { return aimAngle; }

protected:
    float aimAngle = -99999;  // none chosen yet
};
