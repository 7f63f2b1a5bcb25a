#pragma once

#include "weapons/BulletGroup.h"

struct TBulletCustomData;

// "CUSTOM": the record's scripted shots, each fired when the script clock passes its time, from the
// owner shifted by the shot's (x, y), at the shot's own angle and speed. After the last shot the
// script starts over; stopping and starting the weapon continues it where it was.
class CustomBullet : public BulletGroup {
public:
    bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record) override;
    void update(float dt) override;
    bool AddCustomBullet(const TBulletCustomData* shot);

    int getNextShot() const { return nextShot; }
    float getScriptClock() const { return scriptClock; }

protected:
    bool checkRecord(const TBulletData& record) const override;

    int nextShot = 0;
    float scriptClock = 0;
};
