#include "weapons/Bullet.h"

#include <algorithm>
#include <cmath>

#include "actions/IntervalActions.h"
#include "base/Macros.h"
#include "planes/Aircraft.h"
#include "weapons/BulletGroup.h"

using namespace engine;

// The move of one flight and the hand-back at its end, as one action the bullet keeps.
class BulletFlight : public ActionInterval {
public:
    static BulletFlight* make() { return new BulletFlight; }
    void init(float duration, const Vec2& end)
    {
        initWithDuration(duration);
        _end = end;
    }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        _start = target ? target->getPosition() : Vec2::ZERO;
    }
    // The interval step and the move in one call: every bullet in flight takes it every frame.
    void step(float dt) override
    {
        _elapsed += dt;
        BulletFlight::update(_duration > 0 ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f);
    }
    void update(float t) override
    {
        auto* bullet = static_cast<Bullet*>(_target);
        if (!bullet) return;
        // Nothing else moves a bullet in flight: the move is its start plus the way covered.
        bullet->setPosition(_start + (_end - _start) * t);
        if (t < 1) return;
        if (BulletGroup* group = bullet->getGroup()) group->bulletMoveFinished(bullet);
    }
    BulletFlight* clone() const override
    {
        auto* copy = make();
        copy->init(_duration, _end);
        copy->autorelease();
        return copy;
    }
    BulletFlight* reverse() const override { return clone(); }

private:
    Vec2 _start, _end;
};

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
    int z = 2000;
    if (d.topOfAircraft != 0)
        z = 2900;
    else if (weapon->getOwner() && weapon->getOwner()->getKind() == Aircraft::KIND_ENEMY)
        z = 1100;
    layer->addChild(this, z);
    setBodyCenter(weapon->getBodyCenter());
    setBodySize(static_cast<const BulletGroup*>(weapon)->getBodySize());
    if (!d.fireFrames.empty()) {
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
    if (!flight) flight = BulletFlight::make();
    flight->init(duration, target);
    runAction(flight);
}
