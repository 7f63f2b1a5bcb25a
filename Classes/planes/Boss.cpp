#include "planes/Boss.h"

#include <algorithm>
#include <cstdint>

#include "Common/ScreenUtils.h"
#include "Common/Utils.h"
#include "Sound.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "base/RefPtr.h"
#include "config/GlobalData.h"
#include "planes/IBattleLayer.h"
#include "planes/Shake.h"
#include "planes/TrackFlight.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "weapons/BulletGroup.h"

using namespace engine;
using engine::armature::Armature;
using engine::armature::MovementEventType;

namespace {

const char* const kFireParticles = "img/blast/boss_fire.plist";
const char* const kFlashFrame = "blast1.png";
const Color3B kHitColour(255, 85, 85);
constexpr int kHitFlashTag = 0x42464c00;

// The bullet ids of a bullet-grade group as a plane's grades (owned lists); none when it does not exist.
void replaceGrades(TAircraftData& data, int gradeGroup)
{
    for (std::vector<int>* grade : data.bulletIds) delete grade;
    data.bulletIds.clear();
    if (const std::vector<std::vector<int>>* grades = GlobalData::getInstance()->getBulletGradeData(gradeGroup))
        for (const std::vector<int>& ids : *grades) data.bulletIds.push_back(new std::vector<int>(ids));
}

}  // namespace

Boss* Boss::create(Node* parent, int bossId)
{
    auto* boss = new Boss;
    if (!boss->init(parent, bossId)) {
        // Never leave the parent holding a boss about to be freed.
        if (boss->getParent()) boss->removeFromParentAndCleanup(true);
        boss->release();
        return nullptr;
    }
    boss->autorelease();
    return boss;
}

void Boss::reset()
{
    EnemyPlane::reset();
    armature = nullptr;
    stepIndex = 0;
    phaseRepeatCount = 0;
    actionCount = 0;
    currentActionName.clear();
    battleLayer = nullptr;
    track = nullptr;
    isReady = false;
    stepPending = false;
    fires.clear();
}

bool Boss::init(Node* parent, int bossId)
{
    if (!Sprite::init()) return false;
    GlobalData* g = GlobalData::getInstance();
    const TBossData* boss = g->getBossData(bossId);
    if (!boss) {
        GAME_ERROR("Boss::init: no boss record %d", bossId);
        return false;
    }
    bossData = *boss;
    bossData.burnings.push_back({70, -50, 30});
    bossData.burnings.push_back({40, 10, -15});
    const TAircraftData* record = g->getEnemyData(bossData.aircraftId);
    if (!record) {
        GAME_ERROR("Boss::init: boss %d names the aircraft %d, which has no record", bossId, bossData.aircraftId);
        return false;
    }
    data.clone(*record);
    battleLayer = dynamic_cast<IBattleLayer*>(parent);

    // The armature is the picture; a missing frame of the hull only costs the hull its look (logged).
    initSpriteWithFileList(data.styleFrames, data.styleAniDura);
    setNoDie(true);
    if (data.bodySizeW > 1 && data.bodySizeH > 1) {
        setBodyCenter(Vec2(data.bodyCenterX, data.bodyCenterY));
        setBodySize(Size(data.bodySizeW, data.bodySizeH));
    }

    armature = Armature::create(bossData.armatureName);
    if (!armature) {
        GAME_ERROR("Boss::init: boss %d has no armature '%s'", bossId, bossData.armatureName.c_str());
        return false;
    }
    if (parent) parent->addChild(this, kZOrder);
    addChild(armature, kZOrder);
    armature->setPosition(origin());
    armature->stopAllActions();
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* a, MovementEventType type, const std::string& name) { movementDone(a, type, name); });
    return true;
}

Vec2 Boss::origin() const { return Vec2(getContentSize().width * 0.5f, getContentSize().height * 0.5f); }

// ---- hit points ----

void Boss::reduceHp(int damage)
{
    Aircraft::reduceHp(damage);
    for (IBossHpListener* l : bossHpListeners) l->updateBossHp(data.hp);
    if (data.hp < 1 || !armature) return;
    stopActionByTag(kHitFlashTag);
    armature->setColor(kHitColour);
    auto* back = Sequence::create({DelayTime::create(kFlashTime), CallFunc::create([this] {
                                       if (armature) armature->setColor(Color3B::WHITE);
                                   })});
    back->setTag(kHitFlashTag);
    runAction(back);
}

void Boss::recoverHp(int amount)
{
    Aircraft::recoverHp(amount);
    for (IBossHpListener* l : bossHpListeners) l->updateBossHp(data.hp);
}

void Boss::destory()
{
    Aircraft::destory();
    // A boss out of play decides nothing more.
    if (armature) armature->getAnimation()->stop();
    stepPending = false;
    for (IBossHpListener* l : bossHpListeners) l->hideBossHp();
}

// ---- flight ----

void Boss::fly(const TTrackData* t)
{
    Sound::playSound(bossData.musicId, true);
    track = t;
    if (track) {
        setPosition(track->startPosX, track->startPosY);
        flyWithTrack();
    } else {
        GAME_ERROR("Boss %d flies without a track; it stays where it is", bossData.id);
        ready();
    }
    attack();
}

void Boss::flyWithTrack()
{
    if (!track) return;
    std::function<void()> entryDone;
    if (!isReady) entryDone = [this] { ready(); };
    Sequence* flight = TrackFlight::createFlight(*track, entryDone, [this] { flyDone(); });
    flight->setTag(kFlightTag);
    runAction(flight);
}

void Boss::flyDone()
{
    if (track && track->loop != 0) {
        flyWithTrack();
        return;
    }
    if (TrackFlight::isInsidePlayfield(getPosition())) return;
    destory();
    if (battleLayer) battleLayer->destoryPlane(this);
}

void Boss::ready()
{
    for (IBossHpListener* l : bossHpListeners) l->displayBossHp();
    setNoDie(false);
    if (battleLayer) battleLayer->bossReady();
    isReady = true;
}

// ---- steps ----

void Boss::attack()
{
    stepIndex = 0;
    phaseRepeatCount = 0;
    actionCount = 0;
    if (bossData.hpActions.empty() || bossData.hpActions.front().actions.empty()) {
        GAME_ERROR("Boss %d has no first step; it only flies", bossData.id);
        return;
    }
    doAction(bossData.hpActions.front().actions.front());
}

void Boss::playStep(const TBossActionGroupData& step)
{
    stepPending = false;
    if (!armature) return;
    if (!armature->getAnimation()->hasMovement(step.actionName))
        GAME_ERROR("Boss %d: armature '%s' has no movement '%s'", bossData.id, bossData.armatureName.c_str(),
                   step.actionName.c_str());
    armature->getAnimation()->play(step.actionName);
    actionCount += 1;
}

void Boss::doAction(const TBossActionGroupData& step)
{
    stopActionByTag(kStepTag);
    if (static_cast<double>(step.delay) > 0.00001) {
        stepPending = true;
        // A copy: the step's phase may be gone by the time the wait ends.
        TBossActionGroupData later = step;
        auto* wait = Sequence::create({DelayTime::create(step.delay), CallFunc::create([this, later] { playStep(later); })});
        wait->setTag(kStepTag);
        runAction(wait);
    } else {
        playStep(step);
    }

    if (step.noDie != 0) {
        setNoDie(true);
        if (battleLayer) battleLayer->bossUnready();
    } else if (isReady) {
        setNoDie(false);
        if (battleLayer) battleLayer->bossReady();
    }
    if (isReady) doShoot(step);
    currentActionName = step.actionName;
}

void Boss::doShoot(const TBossActionGroupData& step)
{
    if (step.bulletFlag != 1 && step.bulletFlag != 2) return;
    if (step.bulletFlag == 1 && step.actionName == currentActionName && isShooting()) return;
    stopShoot();
    replaceGrades(data, step.bulletGradeId);
    initBullet(getParent(), &data, 0, 0);
    if (!data.bulletIds.empty()) startShoot();
}

void Boss::lightFires()
{
    while (!bossData.burnings.empty() &&
           static_cast<float>(data.hp) <= static_cast<float>(data.maxHp) * bossData.burnings.front().hpPercent / 100) {
        TBossBurningData fire = bossData.burnings.front();
        bossData.burnings.erase(bossData.burnings.begin());
        Sound::playSound(data.blastMusicId, false);
        Vec2 at = origin() + Vec2(fire.x, fire.y);
        if (battleLayer && armature)
            battleLayer->addBlast(armature->getContentSize() / 2, getPosition() + Vec2(fire.x, fire.y), data.blastFrames,
                                  data.blastAniDura);
        ParticleSystem* flames = ParticleSystem::create(kFireParticles);
        if (!flames) {
            GAME_ERROR("Boss %d: no particles '%s' for its fire", bossData.id, kFireParticles);
            continue;
        }
        flames->setPosition(at);
        addChild(flames, kFireZOrder);
        fires.push_back(flames);
    }
}

const TBossActionGroupData* Boss::nextStep()
{
    std::vector<TBossHpActionData>& phases = bossData.hpActions;
    if (phases.empty()) return nullptr;
    // The threshold's product in integers, as the designers' tables are written; wide enough for any record.
    if (phases.size() >= 2 &&
        static_cast<float>(data.hp) <=
            static_cast<float>(static_cast<std::int64_t>(data.maxHp) * phases[1].hpThreshold) / 100) {
        phases.erase(phases.begin());
        stepIndex = phaseRepeatCount = actionCount = 0;
        return phases.front().actions.empty() ? nullptr : &phases.front().actions.front();
    }
    TBossHpActionData& phase = phases.front();
    if (stepIndex < 0 || stepIndex >= static_cast<int>(phase.actions.size())) return nullptr;
    const TBossActionGroupData& current = phase.actions[static_cast<std::size_t>(stepIndex)];
    if (current.repeat > 0 && actionCount < current.repeat) return &current;

    actionCount = 0;
    stepIndex += 1;
    if (stepIndex >= static_cast<int>(phase.actions.size())) {
        stepIndex = 0;
        phaseRepeatCount += 1;
        if (phase.repeat >= 0 && phaseRepeatCount >= phase.repeat) {
            phases.erase(phases.begin());
            stepIndex = phaseRepeatCount = actionCount = 0;
        }
    }
    if (phases.empty() || phases.front().actions.empty()) return nullptr;
    return &phases.front().actions[static_cast<std::size_t>(stepIndex)];
}

void Boss::movementDone(Armature*, MovementEventType type, const std::string&)
{
    if (type == MovementEventType::START) return;
    // A movement looping through a step's delay must not start a second chain of steps.
    if (stepPending || !isAlive()) return;
    setNoDie(!isReady);
    lightFires();
    const TBossActionGroupData* next = nextStep();
    if (next) {
        TBossActionGroupData step = *next;
        doAction(step);
        return;
    }
    // No step left: the boss keeps its last one, open to the player's fire.
    if (isReady && battleLayer) battleLayer->bossReady();
}

// ---- weapons ----

void Boss::bulletUseUp()
{
    for (BulletGroup* g : bulletGroups)
        if (!g->isUsedUp()) return;
    if (isMaxLevelBullet())
        resetBulletLevel();
    else
        upgradeBullet();
}

// ---- collision ----

std::vector<Rect> Boss::colliderBoxes() const
{
    std::vector<Rect> boxes;
    if (!armature) return boxes;
    // Collider vertices are in the armature's space; the boxes are wanted in the boss's parent's (the layer's).
    AffineTransform toParent = getNodeToParentTransform().concat(armature->getNodeToParentTransform());
    std::vector<Vec2> placed;
    for (const armature::ColliderBody* body : armature->getColliderBodies()) {
        placed.clear();
        for (const Vec2& v : body->getCalculatedVertices()) placed.push_back(toParent.apply(v));
        boxes.push_back(armature::boundingRectOf(placed));
    }
    return boxes;
}

bool Boss::isCollsion(const Rect& box)
{
    for (const Rect& r : colliderBoxes())
        if (r.intersectsRect(box)) return true;
    return false;
}

// ---- death ----

void Boss::deathBlast(const Vec2& offset, float divisor)
{
    Sound::playSound(data.blastMusicId, false);
    if (battleLayer && armature)
        battleLayer->addBlast(armature->getContentSize() / divisor, getPosition() + offset, data.blastFrames,
                              data.blastAniDura);
}

void Boss::blast()
{
    stopShoot();
    stopAllActions();
    stepPending = false;
    if (armature) {
        armature->stopAllActions();
        armature->getAnimation()->stop();
        armature->setColor(Color3B::WHITE);
    }
    Node* layer = battleLayer ? getParent() : nullptr;
    if (!layer) return;

    if (Sprite* flash = Sprite::createWithSpriteFrameName(kFlashFrame)) {
        flash->setPosition(getPosition());
        layer->addChild(flash, 4001);
        flash->setScale(0.2f);
        flash->setOpacity(255);
        // Gone once it has faded, rather than lingering over the rest of the level.
        flash->runAction(Sequence::create(
            {Spawn::create({ScaleTo::create(5.0f, 3.0f), FadeTo::create(5.0f, 10)}), RemoveSelf::create(true)}));
    } else {
        GAME_ERROR("Boss %d: no frame '%s' for its death", bossData.id, kFlashFrame);
    }

    auto e1 = [this] { deathBlast(Vec2(50, 50), 3); };
    auto e2 = [this] { deathBlast(Vec2(-70, 0), 2); };
    auto e3 = [this] { deathBlast(Vec2(30, 20), 3); };
    auto whiteOut = [layer] {
        LayerColor* white = LayerColor::create(Color4B(255, 255, 255, 200));
        layer->addChild(white, 60000);
        layer->runAction(Shake::create(1.0f, 7));
        RefPtr<LayerColor> held(white);
        layer->runAction(delayToDo(0.15f, [held] { held->removeFromParent(); }));
    };
    auto end = [this, layer] {
        RefPtr<Boss> hold(this);
        destory();
        if (auto* battle = dynamic_cast<IBattleLayer*>(layer)) battle->destoryPlane(this);
    };
    auto* death = Sequence::create({CallFunc::create(e1), DelayTime::create(0.5f), CallFunc::create(e2),
                                    DelayTime::create(0.5f), CallFunc::create(e3), DelayTime::create(0.5f),
                                    CallFunc::create(e2), DelayTime::create(0.5f), CallFunc::create(e1),
                                    CallFunc::create(whiteOut), CallFunc::create(end)});
    death->setTag(kDeathTag);
    runAction(death);
    runAction(Spawn::create({RotateBy::create(4.0f, -20.0f), ScaleTo::create(4.0f, 0.7f)}));
    if (armature) armature->runAction(FadeTo::create(4.0f, 80));
}
