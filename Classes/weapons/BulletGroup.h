#pragma once

#include "config/ConfigData.h"
#include "planes/GameObject.h"
#include "planes/PlaneList.h"

class Aircraft;
class Bullet;
class IBattleLayer;
class IBulletUseUpListener;

// A weapon: its own copy of a bullet record, a pool of bullets and a firing schedule run every
// frame while it shoots. The patterns override AddBullet to place and launch a volley.
//
// A plane owns its weapons; when it lets one go (grade change, death) it clears the owner and stops
// it, and the weapon dismantles itself once no bullet of it is in flight.
class BulletGroup : public GameObjectContainer {
public:
    BulletGroup();
    ~BulletGroup() override;

    virtual bool init(engine::Node* parent, Aircraft* owner, const TBulletData* record);
    virtual void startShoot();
    // Shoots at most `count` bullets from now on (the record's limit is replaced).
    virtual void startShoot(int count);
    virtual void stopShoot();
    virtual bool isShooting();
    // Takes a bullet in flight back into the pool.
    virtual void RemoveBullet(Bullet* bullet);
    // A bullet hit a plane: its explosion and hit sparks on the battle layer, then back to the pool.
    virtual void blast(Bullet* bullet);
    // A plane left play; only homing weapons care.
    virtual void nodifyTargetRemove(Aircraft* plane);
    // A bullet's flight ended.
    virtual void bulletMoveFinished(engine::Node* bullet);
    // Fires one volley; the patterns override it.
    virtual void AddBullet(float dt);
    // A free bullet of the pool (or a new one), counted as fired; null when the weapon is not
    // shooting or its limit is reached.
    virtual Bullet* getOneBullet();

    void update(float dt) override;
    void reset() override;
    void destory() override;

    void regBulletUseUpListener(IBulletUseUpListener* listener) { useUpListener = listener; }
    void notifyBulletUseUp();
    // The record's attribute `name`, 0 when it has none.
    float getPara(const char* name) const;

    const TBulletData& getData() const { return data; }
    Aircraft* getOwner() const { return owner; }
    // A plane letting the weapon go clears the owner; a stopped weapon with nothing in flight then
    // dismantles at once.
    void setOwner(Aircraft* plane);
    PlaneList* getTargets() const { return targets; }
    void setTargets(PlaneList* list) { targets = list; }
    int getFiredCount() const { return firedCount; }
    int getLiveCount() const { return liveCount; }
    bool isUsedUp() const { return usedUp; }
    bool isInBurst() const { return inBurst; }
    // The muzzle-flash offset as bullets use it: the absolute value of its integer part, stored back.
    float normaliseFireOffsetX();
    // The battle layer this weapon lives on, or null.
    IBattleLayer* getBattleLayer() const;

    // Where the owner fires from in the parent's coordinates: a wingman's position is in its
    // leader's coordinates, so it is moved into the leader's parent.
    engine::Vec2 ownerBasePoint() const;
    // The same through the leader's node-to-world conversion (the row and scripted patterns).
    engine::Vec2 ownerWorldPoint() const;

protected:
    // Whether the record can be fired by this pattern; logs why not. Checked before the weapon
    // joins its parent.
    virtual bool checkRecord(const TBulletData& record) const;
    // The firing sound of a volley.
    void playFireSound() const;
    // The bullet's body centre: the weapon's centre offset turned to `degrees`; body size the weapon's.
    void turnBody(Bullet* bullet, float degrees) const;
    // Dismantles the weapon when it has no owner, is stopped and has nothing in flight.
    void dismantleIfSpent();
    // A free bullet of the pool made ready to fly, or a new one appended; counted as handed out.
    // Null (nothing counted) when a new one cannot be made.
    Bullet* handOutBullet();
    // A new bullet of this weapon's kind, and a pooled one made ready for another flight.
    virtual Bullet* makeBullet();
    virtual void readyPooledBullet(Bullet* bullet);
    // The first free bullet of the pool, shown again (its animation not restarted), or null.
    Bullet* takeFreeBullet();
    // Appends a new bullet to the pool.
    void addToPool(Bullet* bullet);
    // Rotation of a bullet flying at `degrees`: pictures point up for upward weapons and down for
    // downward ones.
    float rotationFor(float degrees) const;
    // Puts a bullet taken for a volley at its place and starts its flight: `base` is the firing
    // point with the origin's y offset applied, `offsetX` the origin's x offset (mirrored for
    // downward weapons).
    void placeAndFly(Bullet* bullet, engine::Vec2 base, float offsetX, float degrees, bool mirrored,
                     float distance);
    // The bullet's straight flight of `distance` at `degrees` from `from`, at `speed` points per second.
    static void launch(Bullet* bullet, const engine::Vec2& from, float degrees, float distance, float speed);
    // The direction of the nearest target on the playfield seen from `from`, kept in `aimAngle`
    // for the rest of a burst; the record's angle without one.
    float aimCenterLine(Bullet* bullet, const engine::Vec2& from, float& aimAngle) const;
    // Refuses a record whose bullets fly at a speed that never arrives.
    static bool checkSpeed(const TBulletData& record, float speed, const char* what);
    // The first offset and angle of a fan or row of `count` bullets `spacing` points and `angle`
    // degrees apart, centred on the origin: the leftmost bullet's x and the fan's largest angle.
    static void fanStart(int count, float spacing, float angle, float& x0, float& a0);

    TBulletData data;
    int firedCount = 0;
    int liveCount = 0;
    bool shooting = false;
    Aircraft* owner = nullptr;     // not owned
    PlaneList* targets = nullptr;  // not owned
    int burstShots = 0;
    float elapsed = 0;
    bool delayDone = false;
    bool inBurst = false;
    IBulletUseUpListener* useUpListener = nullptr;  // not owned
    bool usedUp = false;

private:
    // Pool members below this index are in flight: the search for a free one starts here.
    std::size_t freeHint = 0;
};

// The diagonal of the 480 x 800 playfield: how far most bullets fly.
constexpr float kPlayfieldDiagonal = 932.9523315f;
constexpr float kPlayfieldWidth = 480.0f;
constexpr float kPlayfieldHeight = 800.0f;
// Degrees to radians as the weapons compute it, in single precision.
constexpr float kDegToRad = 0.017453292f;
