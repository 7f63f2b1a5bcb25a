/*
 * Runs a weapon from its record: update() keeps the firing schedule and calls AddBullet for each
 * volley, getOneBullet supplies pooled bullets, and RemoveBullet hides them again for later use. A
 * bullet's visible flag marks it as in flight, so the pool search and the removal both read it.
 * liveCount rises in handOutBullet and falls in RemoveBullet, while firedCount only grows until
 * reset(). Once the owner is cleared, shooting has stopped and liveCount is 0, the weapon takes
 * itself and its bullets off the layer.
 */
#include "weapons/BulletGroup.h"

#include <algorithm>
#include <cmath>

#include "Common/Utils.h"
#include "Sound.h"
#include "base/RefPtr.h"
#include "planes/Aircraft.h"
#include "planes/IBattleLayer.h"
#include "scene/ParticleSystem.h"
#include "weapons/Bullet.h"
#include "weapons/IBulletUseUpListener.h"

using namespace engine;

BulletGroup::BulletGroup() { reset(); }

BulletGroup::~BulletGroup()
{
    reset();
    // Bullets may outlive their weapon on the layer for a moment; they must not call back into it.
    for (GameObject* member : *objects) static_cast<Bullet*>(member)->setGroup(nullptr);
}

bool BulletGroup::checkRecord(const TBulletData&) const { return true; }

bool BulletGroup::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!parent || !plane || !record) {
        GAME_LOG("BulletGroup::init: weapon %d needs a parent node, an owner plane and a record",
                 record ? record->id : -1);
        return false;
    }
    if (!checkRecord(*record)) return false;
    if (!Sprite::init()) return false;
    parent->addChild(this, plane->getKind() == Aircraft::KIND_ENEMY ? 1100 : 2000);
    owner = plane;
    data.clone(*record);
    setName(data.type);
    setBodyCenter(Vec2(data.bodyCenterX, data.bodyCenterY));
    Size size(data.bodySizeW, data.bodySizeH);
    // A record without a usable body width or height gets 60% of the content size: 20 x 40 gives
    // 12 x 24.
    if (std::fabs(size.width) < 0.01f || std::fabs(size.height) < 0.01f) size = getContentSize() * 0.6f;
    setBodySize(size);
    targets = owner->getOtherSidePlane();
    return true;
}

void BulletGroup::startShoot()
{
    shooting = true;
    scheduleUpdate();
}

void BulletGroup::startShoot(int count)
{
    data.count = count;
    startShoot();
}

// The owner may be cleared before or after this call: whichever comes second finds both conditions
// met and dismantles the weapon. The weapon may be gone afterwards, so a caller without its own
// reference must not touch it.
void BulletGroup::stopShoot()
{
    unscheduleUpdate();
    unscheduleAllCallbacks();
    shooting = false;
    if (!owner) dismantleIfSpent();
}

bool BulletGroup::isShooting() { return shooting; }

void BulletGroup::setOwner(Aircraft* plane)
{
    owner = plane;
    if (!owner) dismantleIfSpent();
}

void BulletGroup::playFireSound() const
{
    if (Sound::isBulletSound()) Sound::playSound(data.musicId, false);
}

void BulletGroup::update(float dt)
{
    elapsed += dt;
    if (!delayDone) {
        // A delay under 0.00001 counts as none. Otherwise the first volley waits for it and the
        // overshoot is carried on: a delay of 0.5 reached at 0.52 leaves elapsed at 0.02.
        double d = data.delay;
        if (d >= 0.00001) {
            if (elapsed < d) return;
            elapsed -= data.delay;
            delayDone = true;
            burstShots += 1;
            playFireSound();
            inBurst = true;
            AddBullet(dt);
            return;
        }
    }
    // Volley n of a cycle waits for n * interval2, as elapsed is not cleared between them. With no
    // delay, interval2Cnt 3, interval2 0.1 and interval 1, volleys come at 0, 0.1 and 0.2, then at
    // 1 + 3 * 0.1 = 1.3, where a new cycle starts. A frame fires one volley at most, so overdue
    // ones follow on later frames.
    const int n = burstShots;
    const int k = data.interval2Cnt;
    if (n < k) {
        if (elapsed < n * data.interval2) return;
        burstShots = n + 1;
        inBurst = true;
    } else {
        if (elapsed < data.interval + k * data.interval2) return;
        burstShots = 1;
        elapsed = 0;
        // Cleared as a new cycle opens, which makes aimCenterLine choose again for this volley;
        // the following volleys of the burst set it and keep that angle.
        inBurst = false;
    }
    playFireSound();
    AddBullet(dt);
}

void BulletGroup::AddBullet(float) {}

void BulletGroup::nodifyTargetRemove(Aircraft*) {}

Bullet* BulletGroup::getOneBullet()
{
    if (!shooting) return nullptr;
    // With a count of 3 the fourth request is refused and tells the listener, as does each one
    // after it. A count of 0 or less sets no limit.
    if (data.count > 0 && firedCount >= data.count) {
        usedUp = true;
        notifyBulletUseUp();
        return nullptr;
    }
    return handOutBullet();
}

Bullet* BulletGroup::handOutBullet()
{
    Bullet* bullet = takeFreeBullet();
    if (bullet) {
        readyPooledBullet(bullet);
    } else {
        bullet = makeBullet();
        if (!bullet) return nullptr;
        addToPool(bullet);
    }
    liveCount += 1;
    firedCount += 1;
    return bullet;
}

Bullet* BulletGroup::makeBullet() { return Bullet::create(this); }

void BulletGroup::readyPooledBullet(Bullet* bullet) { bullet->startAnimate(); }

// Everything below freeHint is shown, so the scan may start there. RemoveBullet lowers the hint to
// the place of a returned bullet; without that, the free bullet would be passed over and the pool
// would grow.
Bullet* BulletGroup::takeFreeBullet()
{
    const std::vector<GameObject*>& pool = objects->raw();
    for (std::size_t i = freeHint; i < pool.size(); ++i) {
        if (!pool[i]->isVisible()) {
            freeHint = i + 1;
            pool[i]->setVisible(true);
            return static_cast<Bullet*>(pool[i]);
        }
    }
    freeHint = pool.size();
    return nullptr;
}

void BulletGroup::addToPool(Bullet* bullet)
{
    bullet->setPoolIndex(static_cast<int>(objects->size()));
    objects->pushBack(bullet);
    freeHint = objects->size();
}

void BulletGroup::RemoveBullet(Bullet* bullet)
{
    if (bullet) {
        // A free bullet was counted back already; a second hit or end of flight must not count again.
        if (bullet->getGroup() != this || !bullet->isVisible()) return;
        bullet->stopAllActions();
        bullet->setVisible(false);
        liveCount -= 1;
        if (bullet->getPoolIndex() >= 0) freeHint = std::min(freeHint, static_cast<std::size_t>(bullet->getPoolIndex()));
        if (liveCount <= 0)
            for (GameObject* member : *objects)
                if (member->isVisible()) return;
    }
    dismantleIfSpent();
}

void BulletGroup::dismantleIfSpent()
{
    if (owner || liveCount > 0 || !getParent() || shooting) return;
    // Leaving the parent may drop the last reference, so this one keeps the weapon alive until the
    // function ends.
    RefPtr<BulletGroup> self(this);
    for (GameObject* member : *objects) {
        static_cast<Bullet*>(member)->setGroup(nullptr);
        member->removeFromParentAndCleanup(true);
    }
    // Read before the removal, because the layer is found through the parent.
    IBattleLayer* layer = getBattleLayer();
    getParent()->removeChild(this, true);
    if (layer) layer->removeBullet(this);
}

void BulletGroup::bulletMoveFinished(Node* bullet) { RemoveBullet(static_cast<Bullet*>(bullet)); }

void BulletGroup::blast(Bullet* bullet)
{
    if (!bullet || bullet->getGroup() != this || !bullet->isVisible()) return;
    if (IBattleLayer* layer = getBattleLayer()) {
        Rect box = bullet->getBodyBox();
        Vec2 at(box.getMidX(), box.getMidY());
        layer->addBlast(at, data.blastFrames, data.blastAniDura);
        ParticleSystem* sparks = ParticleSystem::create("img/blast/hitEnemy.plist");
        if (sparks) {
            sparks->setAutoRemoveOnFinish(true);
            sparks->setDuration(0.3f);
            sparks->setPosition(at);
            getParent()->addChild(sparks, 4000);
        }
    }
    // Done last, since it may dismantle the weapon, and the effects above need its parent and
    // record.
    RemoveBullet(bullet);
}

void BulletGroup::destory()
{
    if (owner) return;
    for (GameObject* member : *objects)
        if (member->isVisible()) return;
    GameObjectContainer::destory();
    freeHint = 0;
}

void BulletGroup::reset()
{
    GameObjectContainer::reset();
    data.reset();
    firedCount = liveCount = burstShots = 0;
    elapsed = 0;
    shooting = delayDone = usedUp = false;
    owner = nullptr;
    targets = nullptr;
    useUpListener = nullptr;
}

void BulletGroup::notifyBulletUseUp()
{
    if (useUpListener) useUpListener->bulletUseUp();
}

float BulletGroup::getPara(const char* name) const
{
    // An absent attribute reads as 0, so a missile record without MISSILE_ACCEL keeps a constant
    // speed.
    auto it = data.attrs.find(name);
    return it == data.attrs.end() ? 0.0f : it->second;
}

float BulletGroup::normaliseFireOffsetX()
{
    // -12.7 becomes 12 and -0.4 becomes 0; a second call changes nothing.
    data.fireOffsetX = std::fabs(std::trunc(data.fireOffsetX));
    return data.fireOffsetX;
}

IBattleLayer* BulletGroup::getBattleLayer() const { return dynamic_cast<IBattleLayer*>(getParent()); }

Vec2 BulletGroup::ownerBasePoint() const
{
    Vec2 p = owner->getPosition();
    Node* leader = owner->getParent();
    if (owner->getKind() == Aircraft::KIND_WINGMAN && leader) {
        const Size& s = leader->getContentSize();
        // A wingman at (10, 5) on an 80 x 60 leader at (240, 400) fires from (240 + 10 - 40, 400 +
        // 5 - 30) = (210, 375).
        p = leader->getPosition() + p - Vec2(s.width * 0.5f, s.height * 0.5f);
    }
    return p;
}

Vec2 BulletGroup::ownerWorldPoint() const
{
    Node* leader = owner->getParent();
    if (owner->getKind() == Aircraft::KIND_WINGMAN && leader) return leader->convertToWorldSpace(owner->getPosition());
    return owner->getPosition();
}

void BulletGroup::turnBody(Bullet* bullet, float degrees) const
{
    // Only the length of the centre offset counts, not its direction: (3, 4) turned to 90 degrees
    // becomes (0, 5).
    const double r = std::sqrt(static_cast<double>(bodyCenter.x) * bodyCenter.x +
                               static_cast<double>(bodyCenter.y) * bodyCenter.y);
    const float radians = degrees * kDegToRad;
    bullet->setBodyCenter(static_cast<float>(r * std::cos(static_cast<double>(radians))),
                          static_cast<float>(r * std::sin(static_cast<double>(radians))));
    bullet->setBodySize(bodySize);
}

float BulletGroup::rotationFor(float degrees) const
{
    // The weapon's own angle decides which way the picture points, not the bullet's. For an upward
    // weapon 60 degrees gives rotation 30; for a weapon at 270, a bullet at 270 gives 90 - 270 +
    // 180 = 0.
    bool downward = std::sin(static_cast<double>(data.angle * kDegToRad)) <= 0;
    return 90.0f - degrees + (downward ? 180.0f : 0.0f);
}

void BulletGroup::placeAndFly(Bullet* bullet, Vec2 p, float offsetX, float degrees, bool mirrored, float distance)
{
    float half = bullet->getContentSize().height * 0.5f;
    // Moves the bullet half its height forward, so that its rear edge rather than its centre sits
    // at the firing point when it flies straight up or down.
    if (data.angle > 0 && data.angle < 180) {
        p.x += offsetX;
        p.y += half;
    } else {
        p.x -= offsetX;
        p.y -= half;
    }
    bullet->setPosition(p);
    bullet->setRotation(rotationFor(degrees));
    bullet->setFlippedX(mirrored);
    turnBody(bullet, degrees);
    launch(bullet, p, degrees, distance, static_cast<float>(data.speed));
}

void BulletGroup::launch(Bullet* bullet, const Vec2& from, float degrees, float distance, float speed)
{
    const double radians = degrees * kDegToRad;
    Vec2 to(from.x + static_cast<float>(distance * std::cos(radians)),
            from.y + static_cast<float>(distance * std::sin(radians)));
    // The speed must be above 0, which checkSpeed can ensure beforehand; 900 points at 300 per
    // second take 3 s.
    bullet->flyTo(to, distance / speed);
}

float BulletGroup::aimCenterLine(Bullet* bullet, const Vec2& from, float& aimAngle) const
{
    // -99999 means no angle chosen yet, so even the first burst, which opens with inBurst already
    // true, looks for a target.
    if (std::fabs(static_cast<double>(aimAngle) + 99999.0) > 0.01 && inBurst) return aimAngle;
    if (!targets || targets->empty()) return data.angle;
    Aircraft* nearest = nullptr;
    float best = kPlayfieldDiagonal;
    for (Aircraft* plane : *targets) {
        const Vec2& at = plane->getPosition();
        if (at.x < 0 || at.x > kPlayfieldWidth || at.y < 0 || at.y > kPlayfieldHeight) continue;
        float d = at.distance(from);
        if (d < best) {
            best = d;
            nearest = plane;
        }
    }
    if (!nearest) return data.angle;
    // Aims at the centre of the target's body, shifted by the bullet's own body centre, rather
    // than at the plane's position.
    Vec2 aim = nearest->getPosition() + nearest->getBodyCenter() + bullet->getBodyCenter();
    aimAngle = std::atan2(aim.y - from.y, aim.x - from.x) * 57.29578f;
    return aimAngle;
}

bool BulletGroup::checkSpeed(const TBulletData& record, float speed, const char* what)
{
    if (speed > 0) return true;
    GAME_LOG("Bullet data[%d] '%s': %s speed %g never arrives; the weapon is not built", record.id,
             record.name.c_str(), what, speed);
    return false;
}

void BulletGroup::fanStart(int n, float s, float a, float& x0, float& a0)
{
    // Five bullets 10 points and 15 degrees apart start at -20 and 30. Four have no middle bullet,
    // so half a step is added: -15 and 22.5.
    if (n % 2 != 0) {
        x0 = static_cast<float>((1 - n) / 2) * s;
        a0 = static_cast<float>((n - 1) / 2) * a;
    } else {
        x0 = -(static_cast<float>(n / 2 - 1) * s + s * 0.5f);
        a0 = static_cast<float>(n / 2 - 1) * a + a * 0.5f;
    }
}
