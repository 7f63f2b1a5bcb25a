/*
 * Plays a list of timed shots on a clock of its own, so the record's delay and intervals play no
 * part. update() fires the shots that are due, and AddCustomBullet places and launches each one.
 */
#include "weapons/CustomBullet.h"

#include "weapons/Bullet.h"

using namespace engine;

namespace {
constexpr float kShotDistance = 932.95233f;
}

bool CustomBullet::init(Node* parent, Aircraft* plane, const TBulletData* record)
{
    if (!BulletGroup::init(parent, plane, record)) return false;
    setName("CUSTOM");
    return true;
}

bool CustomBullet::checkRecord(const TBulletData& record) const
{
    for (const TBulletCustomData* shot : record.customs)
        if (!checkSpeed(record, shot->speed, "scripted shot")) return false;
    return true;
}

void CustomBullet::update(float dt)
{
    scriptClock += dt;
    const std::vector<TBulletCustomData*>& shots = data.customs;
    while (nextShot < static_cast<int>(shots.size())) {
        const TBulletCustomData* shot = shots[static_cast<std::size_t>(nextShot)];
        // The scan stops at the first shot not yet due, so the list must be in order of time.
        // Shots at 0.5 and 0.5 leave in the same frame.
        if (scriptClock < shot->time) return;
        // Tried again next frame.
        if (!AddCustomBullet(shot)) return;
        ++nextShot;
    }
    nextShot = 0;
    scriptClock = 0;
}

bool CustomBullet::AddCustomBullet(const TBulletCustomData* shot)
{
    // Checked before a bullet is taken, because one taken and never launched would stay visible
    // and counted as live.
    if (!owner) return false;
    Bullet* bullet = getOneBullet();
    if (!bullet) return false;
    Vec2 p = ownerWorldPoint() + Vec2(shot->x, shot->y);
    bullet->setPosition(p);
    bullet->setRotation(rotationFor(shot->angle));
    bullet->setFlippedX(false);
    float half = bullet->getContentSize().height * 0.5f;
    p.y += (shot->angle > 0 && shot->angle < 180) ? half : -half;
    turnBody(bullet, shot->angle);
    launch(bullet, p, shot->angle, kShotDistance, shot->speed);
    return true;
}
