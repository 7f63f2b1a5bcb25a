/*
 * Declares the shared plane base and the two listener interfaces for hit points. Subclasses set
 * kind and fill weaponIds, while the base keeps the record copy, the bullet groups and the list of
 * opponents that those groups aim at.
 */
#pragma once
// SCRATCH SHIM (not part of the project): the plane operations the battle needs.
#include "base/Vector.h"
#include "config/ConfigData.h"
#include "planes/GameObject.h"
#include "planes/PlaneList.h"
#include "weapons/IBulletUseUpListener.h"
class BulletGroup;
class IHpListener { public: virtual void updateHp(int) = 0; virtual void updateMaxHp(int) = 0; };
class IBossHpListener { public: virtual void displayBossHp() = 0; virtual void hideBossHp() = 0; virtual void updateBossHp(int) = 0; virtual void updateBossMaxHp(int) = 0; };
class Aircraft : public GameObject {
public:
    enum Kind { KIND_NONE = -1, KIND_PLAYER = 0, KIND_WINGMAN = 1, KIND_ENEMY = 2, KIND_KILLER = 3 };
    Aircraft();
    ~Aircraft() override;
    int getKind() const { return kind; }
    PlaneList* getOtherSidePlane() const { return otherSidePlane; }
    void setOtherSidePlane(PlaneList* list) { otherSidePlane = list; }
    virtual bool init(engine::Node* parent, const TAircraftData* record);
    virtual void reduceHp(int);
    virtual bool isAlive();
    virtual void startShoot();
    virtual void stopShoot();
    virtual void jumpTo(const engine::Vec2& p, bool keepInside);
    virtual void blast();
    virtual bool isCollsion(const engine::Rect& box);
    void setNoDie(bool b) { noDie = b; }
    bool isNoDie() const { return noDie; }
    void addShield() {}
    void removeShield() {}
    // The plane's own copy of the record; reduceHp lowers hp here and leaves the source record
    // alone.
    TAircraftData data;
    std::vector<int> weaponIds;
protected:
    int kind = KIND_NONE;
    // While true, reduceHp ignores damage.
    bool noDie = false;
    // Passed to each group when startShoot builds it, so set it before the first shot.
    PlaneList* otherSidePlane = nullptr;
    engine::Vector<BulletGroup*> groups;
};
