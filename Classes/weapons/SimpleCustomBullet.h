#pragma once

#include "weapons/SimpleBullet.h"

// "SIMPLE_CUSTOM": a fan of "CNT" bullets "OFFSET_X" points and "ANGLE" degrees apart, centred on
// the origin, all turned by "OFFSET_ANGLE".
class SimpleCustomBullet : public SimpleBullet {
public:
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void AddBullet(float dt) override;
};
