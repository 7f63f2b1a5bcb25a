#pragma once

#include <string>
#include <vector>

#include "base/Vector.h"
#include "config/ConfigData.h"
#include "planes/GameObject.h"
#include "planes/IHpListener.h"
#include "planes/PlaneList.h"
#include "weapons/IBulletUseUpListener.h"

class BulletGroup;
class IBattleLayer;
class HpBar;

// The common base of every plane: its hit points, the weapons of its current weapon grade, its
// wingmen, an optional hit-point bar, the shield bubble, muzzle flashes and a timed damage reduction
// (the defence). The battle layer creates planes, tells each which planes are on the other side and
// asks them about collisions and damage.
//
// The bubble shows exactly while a shield (the "shield" stock, addShield/removeShield) or a defence
// (setDefence, for its duration) is up; the two are independent and neither ends the other.
class Aircraft : public GameObject, public IBulletUseUpListener {
public:
    enum Kind { KIND_NONE = -1, KIND_PLAYER = 0, KIND_WINGMAN = 1, KIND_ENEMY = 2, KIND_KILLER = 3 };

    Aircraft();
    ~Aircraft() override;

    // Set-up of wingmen, enemies and killers (the player's plane has its own): joins `parent`, copies
    // `record`, dresses the sprite, then body, position, muzzle flashes, hit-point bar, grade-0
    // weapons and wingmen; false at the first step that fails.
    virtual bool init(engine::Node* parent, const TAircraftData* record);
    virtual void reduceHp(int damage);
    virtual void recoverHp(int amount);
    virtual bool isAlive();
    virtual void startShoot();
    virtual void stopShoot();
    virtual bool isShooting();
    // At once; with `keepInside` clamped to the window (the low edge by half the width plus 10).
    virtual void jumpTo(const engine::Vec2& position, bool keepInside);
    virtual void moveTo(const engine::Vec2& position, float duration);
    virtual void fly();
    virtual void aniMoveToLeft();
    virtual void aniMoveToRight();
    // Explodes: sound, a pooled explosion on the battle layer, out of play, removal queued.
    virtual void blast();
    virtual bool upgradeBullet();
    virtual bool downgradeBullet();
    virtual bool isMaxLevelBullet();
    virtual bool isMinLevelBullet();
    virtual int getBulletLevel();
    virtual bool resetBulletLevel();
    // A weapon used up its bullets: one grade down.
    void bulletUseUp() override;
    // Damage is multiplied by `ratio` for `duration` seconds; a new call restarts the timer.
    virtual void setDefence(float ratio, float duration);
    virtual void defenceDone(float);
    virtual bool isCollsion(const engine::Rect& box);
    virtual bool initBody(engine::Node* parent, const TAircraftData* record);
    virtual bool initPosition(engine::Node* parent, const TAircraftData* record);
    virtual bool initFire(engine::Node* parent, const TAircraftData* record);
    virtual bool initHpBar(engine::Node* parent, const TAircraftData* record);
    // Replaces the weapons with those of `grade` (grade 0 when the plane has no such grade); the
    // grade built is the one stored. The old weapons finish their bullets on their own.
    virtual bool initBullet(engine::Node* parent, const TAircraftData* record, unsigned grade, float attackBonus);
    virtual bool initWingman(engine::Node* parent, const TAircraftData* record);

    void reset() override;
    // Out of play: hit points to 0 (through reduceHp), weapons let go, wingmen too, actions and
    // schedules stopped. The battle layer removes the plane from its parent.
    void destory() override;

    int getKind() const { return kind; }
    PlaneList* getOtherSidePlane() const { return otherSidePlane; }
    // The planes this plane, its weapons and its wingmen aim at.
    void setOtherSidePlane(PlaneList* list);
    void setNoDie(bool b) { noDie = b; }
    bool isNoDie() const { return noDie; }
    // The hangar's demonstration: shoots and switches between the lowest and the highest grade every 2 s.
    void autoShoot();
    void autoChangeBulletGrade();
    void addFire(float x, float y, bool flip);
    // The bubble of the "shield" stock, turning without end until removeShield.
    void addShield();
    void removeShield();
    // The record's "AIRCRAFT_ATTR" value `key`, -1 when absent.
    int getAttr(const std::string& key) const;

    float getDefenceRatio() const { return defenceRatio; }
    float getDefenceTime() const { return defenceTime; }
    bool isDefenceRunning() const { return defenceRatio >= 0 && defenceRatio <= 1 && defenceTime > 0; }
    bool isShieldUp() const { return shieldUp; }
    engine::Sprite* getShield() const { return shield; }
    HpBar* getHpBar() const { return hpBar; }
    const engine::Vector<BulletGroup*>& getBulletGroups() const { return bulletGroups; }
    const engine::Vector<Aircraft*>& getWingmen() const { return wingmen; }
    // The battle layer this plane flies on (its parent), or null.
    IBattleLayer* getBattleLayer() const;

    // The plane's record; `hp` is its current hit points and `maxHp` the maximum.
    TAircraftData data;

    // Tags of the plane's own actions.
    static constexpr int kDefenceTimerTag = 0x44454600;
    static constexpr int kDemoTag = 0x44454d00;
    static constexpr int kFlashTag = 0x464c5300;

protected:
    // Lets the current weapons go: owners cleared, released; they finish their bullets on their own.
    void releaseBulletGroups();
    // Creates the weapons of `grade` (a valid index) on `weaponParent`; the ids with no bullet record
    // are skipped and returned, for the caller to log.
    std::vector<int> buildBulletGroups(engine::Node* weaponParent, unsigned grade, float attackBonus, bool listen);
    // Shows, animates or hides the bubble to match the shield and the defence.
    void refreshShield();
    // Seconds left of the running defence (0 without one).
    float defenceRemaining() const;

    int kind = KIND_NONE;
    float defenceRatio = -1.0f;
    float defenceTime = 0;
    int bulletLevel = 0;
    bool noDie = false;
    bool shieldUp = false;
    engine::Sprite* shield = nullptr;  // a child of the plane, created on first use
    HpBar* hpBar = nullptr;            // a child of the plane, or none
    engine::Vector<BulletGroup*> bulletGroups;
    engine::Vector<Aircraft*> wingmen;
    PlaneList* otherSidePlane = nullptr;  // not owned
};
