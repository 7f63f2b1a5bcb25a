#pragma once

#include "planes/GameObject.h"

class BulletGroup;
namespace engine {
class MoveTo;
class Sequence;
}  // namespace engine

// One pooled bullet of a weapon. It is a child of the weapon's parent (the battle layer), hidden
// while free and shown while in flight.
class Bullet : public GameObject {
public:
    static Bullet* create(BulletGroup* group);
    Bullet();
    ~Bullet() override;

    virtual bool init(BulletGroup* group);
    void reset() override;

    BulletGroup* getGroup() const { return group; }
    void setGroup(BulletGroup* g) { group = g; }
    // A muzzle flash of the weapon's fire frames at (x, y) from the bullet's bottom centre.
    void addFire(float x, float y, bool flip);
    // A straight move to `target` over `duration` seconds, then the weapon takes the bullet back.
    // The actions are kept and reused, so a pooled bullet's flights allocate nothing.
    void flyTo(const engine::Vec2& target, float duration);
    // The bullet's place in its weapon's pool.
    int getPoolIndex() const { return poolIndex; }
    void setPoolIndex(int index) { poolIndex = index; }

protected:
    BulletGroup* group = nullptr;  // not owned
    int poolIndex = -1;

private:
    // Move-to, then the call-back that hands the bullet back; one reference, made on the first flight.
    engine::Sequence* flight = nullptr;
    engine::MoveTo* move = nullptr;  // the flight's first action, held by it
};
