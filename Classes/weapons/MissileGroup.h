#pragma once

#include "weapons/BulletGroup.h"

// "MISSILE": each volley launches a small fan of homing missiles ("CNT", "ANGLE", "OFFSET_X"); each
// missile flies by its own "MISSILE_VELOCITY", "MISSILE_ACCEL", "MISSILE_TURN_RATE" and
// "MISSILE_MAX_ANGLE". A record lacking one of the seven is refused.
class MissileGroup : public BulletGroup {
public:
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void nodifyTargetRemove(Aircraft* plane) override;
    void AddBullet(float dt) override;
    Bullet* getOneBullet() override;
    virtual bool AddBulletOne(const engine::Vec2& origin, float angleOffset);

    static constexpr const char* kAttributes[] = {"CNT", "ANGLE", "OFFSET_X", "MISSILE_VELOCITY", "MISSILE_ACCEL",
                                                  "MISSILE_TURN_RATE", "MISSILE_MAX_ANGLE"};

protected:
    bool checkRecord(const TBulletData& record) const override;
    Bullet* makeBullet() override;
    void readyPooledBullet(Bullet* bullet) override;
};
