/*
 * Dresses a bullet from its weapon's record, puts it on the weapon's parent and flies it in a
 * straight line. When the move ends, the call-back hands the bullet to its weapon, which hides it
 * for reuse. The group pointer ties the two together, and a weapon that goes away clears it.
 */
#include "weapons/Bullet.h"

#include <cmath>

#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/Macros.h"
#include "planes/Aircraft.h"
#include "weapons/BulletGroup.h"

using namespace engine;

Bullet* Bullet::create(BulletGroup* group) { return initAndAutorelease(new Bullet, group); }

Bullet::Bullet() { reset(); }

Bullet::~Bullet()
{
    reset();
    if (flight) flight->release();
}

void Bullet::reset()
{
    GameObject::reset();
    group = nullptr;
}

bool Bullet::init(BulletGroup* weapon)
{
    group = weapon;
    Node* layer = weapon ? weapon->getParent() : nullptr;
    if (!layer) return false;
    const TBulletData& d = weapon->getData();
    // The look first: a bullet that cannot be dressed never joins the layer.
    if (!initSpriteWithFileList(d.styleFrames, d.styleAniDura)) return false;
    // Layer order: 2900 when the record asks for the top, 1100 for an enemy's bullet and 2000 for
    // the rest.
    int z = 2000;
    if (d.topOfAircraft != 0)
        z = 2900;
    else if (weapon->getOwner() && weapon->getOwner()->getKind() == Aircraft::KIND_ENEMY)
        z = 1100;
    layer->addChild(this, z);
    setBodyCenter(weapon->getBodyCenter());
    setBodySize(static_cast<const BulletGroup*>(weapon)->getBodySize());
    if (!d.fireFrames.empty()) {
        // An offset of 12.7 is cut to 12 and gives a mirrored pair at 12 and -12; 0.6 becomes 0
        // and gives one central flash.
        float x = weapon->normaliseFireOffsetX();
        if (x > 0.01f) {
            addFire(x, d.fireOffsetY, false);
            addFire(-x, d.fireOffsetY, true);
        } else {
            addFire(0, d.fireOffsetY, false);
        }
    }
    return true;
}

void Bullet::addFire(float x, float y, bool flip)
{
    const TBulletData& d = group->getData();
    Sprite* fire = createSpriteWithFileList(d.fireFrames, d.fireAniDura);
    addChild(fire, d.fireOnTop != 0 ? 0 : -99);
    fire->setFlippedX(flip);
    fire->setPosition(x + getContentSize().width * 0.5f, y);
}

void Bullet::flyTo(const Vec2& target, float duration)
{
    if (!flight) {
        move = MoveTo::create(duration, target);
        flight = Sequence::create({move, CallFuncN::create([](Node* node) {
                                       auto* bullet = static_cast<Bullet*>(node);
                                       // A weapon that was dismantled has set the group to null,
                                       // so a late end of flight does nothing.
                                       if (BulletGroup* weapon = bullet->getGroup()) weapon->bulletMoveFinished(bullet);
                                   })});
        flight->retain();
    } else {
        // The kept move is rewritten in place, so the bullet must not still be running it;
        // RemoveBullet stops its actions before the bullet becomes free.
        move->init(duration, target);
        // A move then an instant call: the sequence lasts as long as the move.
        flight->setDuration(move->getDuration());
    }
    runAction(flight);
}
