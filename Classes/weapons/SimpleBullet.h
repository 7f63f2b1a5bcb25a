#pragma once

#include "weapons/BulletGroup.h"

// "SIMPLE": one bullet per volley along the record's angle, flying the window's height.
class SimpleBullet : public BulletGroup {
public:
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void AddBullet(float dt) override;

    // The direction of a volley's centre line; the aimed patterns turn it towards a target.
    virtual float calculateCenterLineDegree(Bullet* bullet, engine::Vec2& from);
    // Launches one bullet from the owner shifted by `origin`, at the centre line plus `extraAngle`
    // and `angleOffset`; a bullet turned by a positive offset is mirrored.
    virtual bool AddBulletOne(engine::Vec2& origin, float angleOffset, float extraAngle);

    float getFlyDistance() const { return flyDistance; }

protected:
    bool checkRecord(const TBulletData& record) const override;

    float flyDistance = 0;
};
