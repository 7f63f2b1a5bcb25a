#pragma once

#include "weapons/BulletGroup.h"

// "PARALLEL": a row of "CNT" (at least two) bullets "OFFSET_X" points apart across their flight,
// all flying at the record's angle turned by "OFFSET_ANGLE".
class ParallelBullet : public BulletGroup {
public:
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void AddBullet(float dt) override;

    virtual float calculateCenterLineDegree(Bullet* bullet, engine::Vec2& from);
    // Launches one bullet from the owner shifted by `origin`; the right-hand half is mirrored.
    virtual bool AddBulletOne(const engine::Vec2& origin, float angleOffset);

    float getFlyDistance() const { return flyDistance; }

protected:
    bool checkRecord(const TBulletData& record) const override;

    float flyDistance = 0;
};
