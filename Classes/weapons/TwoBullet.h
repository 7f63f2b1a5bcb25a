#pragma once

#include "weapons/SimpleBullet.h"

// "SIMPLE_TWO": a narrow V of two bullets 40 points apart, each 5 degrees off the centre line.
class TwoBullet : public SimpleBullet {
public:
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void AddBullet(float dt) override;
};
