#include "planes/EnemyPlane.h"

#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "planes/IBattleLayer.h"
#include "planes/TrackFlight.h"

using namespace engine;

void EnemyPlane::reset() { Aircraft::reset(); }

bool EnemyPlane::init(Node* parent, const TAircraftData* record)
{
    // The kind first: the weapons built during set-up read it (enemy bullets fly down, under the planes).
    kind = KIND_ENEMY;
    if (!Aircraft::init(parent, record)) return false;
    kind = KIND_ENEMY;
    if (getParent()) getParent()->reorderChild(this, 1500);
    return true;
}

void EnemyPlane::reduceHp(int damage)
{
    Aircraft::reduceHp(damage);
    // A new hit restarts the flash, so the plane turns white 0.08 s after the last one.
    stopActionByTag(kFlashTag);
    setColor(Color3B(255, 85, 85));
    auto* back = Sequence::create({DelayTime::create(kFlashTime), CallFunc::create([this] { setColor(Color3B::WHITE); })});
    back->setTag(kFlashTag);
    runAction(back);
}

void EnemyPlane::setLevelData(const TLevelEnemyData& entry) { levelEnemyData.clone(entry); }

void EnemyPlane::fly(const TTrackData* track)
{
    if (track) {
        setPosition(track->startPosX, track->startPosY);
        Sequence* flight = TrackFlight::createFlight(*track, [this] { flyDone(); });
        flight->setTag(kFlightTag);
        runAction(flight);
    }
    startShoot();
}

void EnemyPlane::flyDone()
{
    if (TrackFlight::isInsidePlayfield(getPosition())) return;
    destory();
    if (IBattleLayer* layer = getBattleLayer()) layer->destoryPlane(this);
}
