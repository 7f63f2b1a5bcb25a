/*
 * Runs a plane from creation to removal. init copies the record, builds the sprite and attaches
 * the plane to its parent; startShoot turns weaponIds into bullet groups, and blast or the end of
 * an enemy's track stops them and passes the plane to its layer. An enemy needs setLevelData
 * before fly, because fly starts the shooting at once.
 */
#include "planes/Aircraft.h"
#include "planes/PlayerPlane.h"
#include "planes/EnemyPlane.h"
#include "planes/IBattleLayer.h"
#include "battle/PlaneLayer.h"
#include "actions/IntervalActions.h"
#include "actions/InstantActions.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "weapons/BulletGroup.h"
#include "weapons/BulletGroupCreator.h"
#include "Sound.h"
using namespace engine;
Aircraft::Aircraft() = default;
Aircraft::~Aircraft() = default;
bool Aircraft::init(Node* parent, const TAircraftData* r)
{
    data.clone(*r);
    // Failing before addChild leaves the parent without a pointer to a plane that PlaneCreator
    // then deletes.
    if (!initSpriteWithFileList(r->styleFrames, r->styleAniDura)) return false;
    // Without a usable width the box is 80% of the sprite, so 100 x 50 gives 80 x 40.
    if (r->bodySizeW > 0.01f) { setBodyCenter(r->bodyCenterX, r->bodyCenterY); setBodySize(r->bodySizeW, r->bodySizeH); }
    else setBodySize(getContentSize() * 0.8f);
    parent->addChild(this, 100);
    return true;
}
void Aircraft::reduceHp(int d) { if (!noDie) data.hp -= d; }
bool Aircraft::isAlive() { return data.hp > 0; }
void Aircraft::startShoot()
{
    // Groups are built only while the list is empty, so later changes to weaponIds are not picked
    // up by existing groups.
    if (groups.empty())
        for (int id : weaponIds)
            if (const TBulletData* b = GlobalData::getInstance()->getBulletData(id))
                if (BulletGroup* g = BulletGroupCreator::create(getParent(), this, b)) { g->setTargets(otherSidePlane); groups.pushBack(g); if (auto* l = dynamic_cast<IBattleLayer*>(getParent())) l->addBullet(g); }
    for (BulletGroup* g : groups) g->startShoot();
}
void Aircraft::stopShoot() { for (BulletGroup* g : groups) g->stopShoot(); }
void Aircraft::jumpTo(const Vec2& p, bool keep)
{
    Vec2 q = p;
    // Clamps to the 480 x 800 area: (500, -20) becomes (480, 0).
    if (keep) { q.x = std::max(0.f, std::min(480.f, q.x)); q.y = std::max(0.f, std::min(800.f, q.y)); }
    setPosition(q);
}
void Aircraft::blast()
{
    stopShoot();
    for (BulletGroup* g : groups) g->setOwner(nullptr);
    groups.clear();
    auto* layer = dynamic_cast<PlaneLayer*>(getParent());
    if (layer) { layer->addBlast(getContentSize(), getPosition(), {}, 0); layer->destoryPlane(this); }
    Sound::playSound(data.blastMusicId, false);
}
bool Aircraft::isCollsion(const Rect& box) { return getBodyBox().intersectsRect(box); }
bool PlayerPlane::init(Node* p, const TAircraftData* r)
{
    // Set before the shared init, so the kind is already known when the parent receives the plane.
    kind = KIND_PLAYER;
    if (!Aircraft::init(p, r)) return false;
    if (!r->bulletIds.empty() && r->bulletIds.front()) weaponIds = *r->bulletIds.front();
    setPosition(240, -100);
    return true;
}
bool EnemyPlane::init(Node* p, const TAircraftData* r) { kind = KIND_ENEMY; return Aircraft::init(p, r); }
void EnemyPlane::setLevelData(const TLevelEnemyData& e) { entry = e; weaponIds = {e.bulletId}; }
void EnemyPlane::fly(const TTrackData* t)
{
    setPosition(t->startPosX, t->startPosY);
    setRotation(180);
    Vector<FiniteTimeAction*> steps;
    for (const TPos& s : t->segments) steps.pushBack(MoveTo::create(s.dura, Vec2(s.x, s.y)));
    // Runs after the last move, so an enemy that completes its track leaves without a blast or its
    // sound.
    steps.pushBack(CallFunc::create([this] { stopShoot(); if (auto* l = dynamic_cast<PlaneLayer*>(getParent())) l->destoryPlane(this); }));
    runAction(Sequence::create(steps));
    startShoot();
}
