/*
 * Flies a formation of killer planes over the battle: they rise, hover while firing is up to the
 * caller, then leave. The group builds the killers as children of its own parent and keeps them in
 * its object array, so moving or firing the group means looping over that array. Each killer runs
 * its own flight and reports back at its end, and the last report takes the group itself out of
 * play.
 */
#include "planes/KillerPlane.h"

#include "Common/Utils.h"
#include "base/Macros.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "planes/IBattleLayer.h"
#include "progress/GameData.h"
#include "weapons/BulletGroup.h"

using namespace engine;

bool Killer::init(Node* parent, const TAircraftData* record)
{
    if (!record || !Sprite::init()) return false;
    // Joining the parent comes before the set-up steps, so a killer whose set-up fails later still
    // stays a child of the parent.
    if (parent) parent->addChild(this);
    data.clone(*record);
    // Before the weapons are made: the battle layer files them by their owner's side.
    kind = KIND_KILLER;
    float attack = GameData::getInstance()->getValueToFloat("reinforce_value_bullet_attack", 0);
    if (!initSpriteWithFileList(data.styleFrames, data.styleAniDura)) return false;
    if (!initBody(parent, record) || !initPosition(parent, record) || !initFire(parent, record) ||
        !initHpBar(parent, record) || !initBullet(parent, record, 0, attack) || !initWingman(parent, record))
        return false;
    setLocalZOrder(kZOrder);
    setNoDie(true);
    return true;
}

void Killer::leave()
{
    stopShoot();
    releaseBulletGroups();
}

KillerGroup* KillerGroup::create(Node* parent, const TAircraftData* record)
{
    return initAndAutorelease(new KillerGroup, parent, record);
}

bool KillerGroup::init(Node* parent, const TAircraftData* record)
{
    formationOffsets = {{0, 0},       {-70, -50},   {70, -50},   {35, -100},   {-35, -100},  {-140, -100},
                        {140, -100},  {-105, -150}, {105, -150}, {-210, -150}, {210, -150}};
    if (!record || !Sprite::init()) return false;
    data.clone(*record);
    if (parent) parent->addChild(this);
    setContentSize(Size(480, 800));
    for (const Vec2& offset : formationOffsets) {
        auto* killer = new Killer;
        killer->autorelease();
        // A killer that cannot be dressed still flies with the others, as the formation expects.
        if (!killer->init(parent, record)) GAME_ERROR("KillerGroup: killer %d could not be set up", record->id);
        // The formation starts centred on (240, 400): offset (-70, -50) puts a killer at (170,
        // 350).
        killer->Node::setPosition(Vec2(240 + offset.x, 400 + offset.y));
        objects->pushBack(killer);
    }
    return true;
}

void KillerGroup::setPosition(const Vec2& p)
{
    // Killers and offsets pair by index; erasing a killer shifts those after it to earlier
    // offsets.
    for (std::size_t i = 0; i < objects->size() && i < formationOffsets.size(); ++i)
        objects->at(i)->setPosition(p + formationOffsets[i]);
}

void KillerGroup::startShoot()
{
    for (GameObject* o : *objects) static_cast<Killer*>(o)->startShoot();
}

void KillerGroup::stopShoot()
{
    for (GameObject* o : *objects) static_cast<Killer*>(o)->stopShoot();
}

float KillerGroup::hoverTime()
{
    // A stored value of 5 gives 6 seconds of hovering, and a stored 0 still gives 1.
    return GameData::getInstance()->getValueToFloat("reinforce_value_killer_dura", 0) + 1;
}

void KillerGroup::fly()
{
    float hover = hoverTime();
    for (GameObject* o : *objects) {
        auto* killer = static_cast<Killer*>(o);
        // The moves are relative, so the formation keeps its shape. The callbacks hold plain
        // pointers, so the group must outlive every flight.
        killer->runAction(Sequence::create({
            CallFunc::create([killer] { killer->setNoDie(true); }),
            MoveBy::create(kRiseTime, Vec2(0, kRise)),
            MoveBy::create(hover, Vec2(0, kHover)),
            CallFunc::create([killer] { killer->setNoDie(false); }),
            MoveBy::create(kLeaveTime, Vec2(0, kLeave)),
            CallFunc::create([this, killer] { flyDone(killer); }),
        }));
    }
}

void KillerGroup::flyDone(Killer* killer)
{
    // Leaving the array and the layer may drop the last references while the killer is still used
    // below.
    RefPtr<Killer> hold(killer);
    // Keeps the formation alive to the end of this call even when its parent lets it go.
    RefPtr<KillerGroup> self(this);
    killer->leave();
    objects->eraseObject(killer);
    if (auto* battle = dynamic_cast<IBattleLayer*>(getParent())) battle->destoryPlane(killer);
    if (objects->empty()) destory();
}

void KillerGroup::destory()
{
    if (getParent()) removeFromParentAndCleanup(true);
}
