#pragma once

#include "weapons/Bullet.h"

class Aircraft;

// A homing missile: once in its flight it picks the nearest plane of the other side inside a cone
// around straight up that no other missile of its weapon is chasing, then turns towards it at a
// limited rate while its speed grows. It leaves the pool's flight when it leaves the window.
class Missile : public Bullet {
public:
    static Missile* create(BulletGroup* group);
    Missile();
    ~Missile() override;

    bool init(BulletGroup* group) override;
    void reset() override;
    // Ready for a new flight: starting speed, no target.
    virtual void reuse();
    // The plane left play: a missile chasing it flies straight on and picks no other.
    virtual void nodifyTargetRemove(const Aircraft* plane);

    void update(float dt) override;
    void fly();
    Aircraft* getTarget() const { return target; }
    float getCurrentSpeed() const { return currentSpeed; }
    float getTurnRate() const { return turnRate; }

protected:
    float velocity = 0;
    float accel = 0;
    float turnRate = 0;
    float maxAngle = 0;
    float lastTurnAngle = 0;
    float currentSpeed = 0;
    bool targetChosen = false;
    Aircraft* target = nullptr;  // not owned

private:
    void pickTarget();
    void turnTowardsTarget(float dt);
    bool isChasedByAnother(const Aircraft* plane) const;
};
