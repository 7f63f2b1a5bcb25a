/*
 * Moves the pick-ups that wrecks leave behind and pays them out. After init has filled `data` from
 * a record and the node has been placed, fly launches it from its current position and schedules
 * update, which lets it drift until the first plane of the target list is within the radius.
 * drawTowards then pulls it in, and on contact collect pays out, shows the prompt and removes it.
 * The kinds mostly replace doReward; weapons also change the prompt, and money has its own flight,
 * driven by actions.
 */
#include "battle/Reward.h"

#include <cmath>

#include "Common/Utils.h"
#include "Sound.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "planes/Aircraft.h"
#include "progress/GameData.h"
#include "scene/Sprite.h"

using namespace engine;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kPromptRise = 0.7f;
constexpr const char* kMaxPromptFrame = "propsFont2-2.png";

// A pick-up drawn in by `step` points this frame lands on the plane once it is nearer than a step, so
// it neither overshoots nor divides by a distance of 0. Without a speed to be drawn in with it lands
// at once: inside the radius it must reach the plane.
Vec2 stepTowards(const Vec2& from, const Vec2& to, float step)
{
    Vec2 d = to - from;
    float distance = d.length();
    // Written as !(step > 0) so that a NaN step also lands at once. Otherwise the move is exactly
    // `step` long: from (0, 0) to (30, 40) with step 10 the distance is 50 and the result is (6,
    // 8).
    if (!(step > 0) || distance <= step) return to;
    return from + d * (step / distance);
}

// A random direction at `speed` points per second (cos and sin in double).
Vec2 randomVelocity(float speed)
{
    double a = kTwoPi * getRandom();
    return Vec2(static_cast<float>(speed * std::cos(a)), static_cast<float>(speed * std::sin(a)));
}

// Tells a real wreck size from an absent one; both sides must exceed one point, or the callers use
// their fixed spread.
bool hasSize(const Size& s) { return s.width > 1.0f && s.height > 1.0f; }

GameData* progress() { return GameData::getInstance(); }

}  // namespace

Reward::Reward() { reset(); }

Reward::~Reward() = default;

// Puts back the state of an unused pick-up, `collected` included, since collect would otherwise
// return at once on a second use. The constructor runs it as well.
void Reward::reset()
{
    GameObject::reset();
    targets = nullptr;
    data.reset();
    velocity = Vec2::ZERO;
    elapsed = 0;
    collected = false;
}

void Reward::destory() {}

// The target list is kept as a plain pointer, so it must outlive the pick-up; the record pointer
// is not kept. False means the pick-up must not be used.
bool Reward::init(Node*, PlaneList* targetList, const TRewardData* record)
{
    if (!record || !Sprite::init()) return false;
    targets = targetList;
    data.clone(*record);
    if (!initSpriteWithFileList(data.styleFrames, data.styleAniDura)) return false;
    setBodyCenter(Vec2(data.bodyCenterX, data.bodyCenterY));
    setBodySize(Size(data.bodySizeW, data.bodySizeH));
    return true;
}

float Reward::attr(const char* key, float fallback) const
{
    auto it = data.attrs.find(key);
    return it == data.attrs.end() ? fallback : it->second;
}

// Stops at the first missing key, so one log line appears even if several are absent.
bool Reward::requireAttrs(std::initializer_list<const char*> keys) const
{
    for (const char* key : keys) {
        if (data.attrs.count(key)) continue;
        GAME_ERROR("Reward %d (%s) has no %s attribute; it is not dropped", data.id, data.type.c_str(), key);
        return false;
    }
    return true;
}

Aircraft* Reward::firstTarget() const { return targets && !targets->empty() ? targets->front() : nullptr; }

void Reward::fly(const Size& wreckSize)
{
    lastPosition = getPosition();
    elapsed = 0;
    velocity = randomVelocity(data.speed);
    // A still pick-up (speed 0) springs nowhere: the time of a spring at that speed has no end.
    float t = 0;
    if (data.speed > 0) {
        // Dividing by the speed makes the spring's length independent of it: 0.3 of the wreck's
        // diagonal. A 60 x 80 wreck has a diagonal of 100, so the pick-up starts 30 points away.
        // Without a size it gets 0.1 s of flight, which is 20 points at speed 200.
        t = hasSize(wreckSize)
                ? 0.3f * std::sqrt(wreckSize.width * wreckSize.width + wreckSize.height * wreckSize.height) / data.speed
                : 0.1f;
    }
    nextPosition = lastPosition + velocity * t;
    // The drift goes on from where the spring put it, not from the wreck.
    lastPosition = nextPosition;
    setPosition(nextPosition);
    scheduleUpdate();
}

void Reward::update(float dt)
{
    elapsed += dt;
    Aircraft* plane = firstTarget();
    // Measured from lastPosition, which fly and every branch here keep equal to the node's
    // position. A dead plane attracts nothing, so the pick-up goes on drifting.
    if (plane && plane->isAlive() && plane->getPosition().distance(lastPosition) <= data.radius) {
        drawTowards(plane, dt);
        return;
    }

    lastPosition += velocity * dt;
    setPosition(lastPosition);
    Size window = Director::getInstance()->getWinSize();
    const Vec2& p = lastPosition;
    // The edges turn the pick-up back only during its lifetime; afterwards it keeps its course and
    // leaves the window.
    if (elapsed < data.lifeTime) {
        // The sign comes from the edge: a pick-up outside the window (dropped above it) heads back in
        // instead of flipping every frame.
        if (p.x <= 0)
            velocity.x = std::fabs(velocity.x);
        else if (p.x >= window.width)
            velocity.x = -std::fabs(velocity.x);
        if (p.y <= 0)
            velocity.y = std::fabs(velocity.y);
        else if (p.y >= window.height)
            velocity.y = -std::fabs(velocity.y);
        return;
    }
    Size s = getContentSize();
    // Gone only when the whole sprite is outside: one 40 points wide stays at x = -20 and is
    // removed at x = -21.
    if (p.x + s.width * 0.5f < 0 || p.x - s.width * 0.5f > window.width || p.y + s.height * 0.5f < 0 ||
        p.y - s.height * 0.5f > window.height) {
        // The parent may hold the last reference, so this one keeps the object alive until the
        // function returns.
        RefPtr<Reward> hold(this);
        removeFromParentAndCleanup(true);
    }
}

void Reward::drawTowards(Aircraft* plane, float dt)
{
    lastPosition = stepTowards(lastPosition, plane->getPosition(), data.maxSpeed * dt);
    setPosition(lastPosition);
    // The parent test keeps a pick-up that has already left the layer from being collected.
    // Contact is the plane's bounding box against the pick-up's body box, so collection can come
    // before the two centres meet.
    if (getParent() && plane->getBoundingBox().intersectsRect(getBodyBox())) collect();
}

void Reward::collect()
{
    if (collected) return;
    // Set before anything is paid, so a repeated call cannot pay twice.
    collected = true;
    // Leaving the layer may drop the last reference while this pick-up is still at work.
    RefPtr<Reward> hold(this);
    stopAllActions();
    Sound::playSound(data.musicId, false);
    GameData* g = progress();
    g->incValue("level_reward", 1);
    auto score = data.attrs.find("SCORE");
    // SCORE is optional, and the cast drops its fraction: 12.9 adds 12.
    if (score != data.attrs.end()) g->incValue("level_score", static_cast<int>(score->second));
    // The order matters: the weapon prompt asks for the bullet level after the upgrade, and the
    // prompt needs the parent that the removal below takes away.
    doReward();
    doPrompt();
    removeFromParentAndCleanup(true);
}

Sprite* Reward::promptSprite(const std::string& frame)
{
    Sprite* prompt = Sprite::createWithSpriteFrameName(frame);
    if (!prompt) GAME_LOG("Reward::doPrompt : pPrompt is NULL");
    return prompt;
}

// The prompt becomes a sibling of the pick-up, so it stays on screen after the pick-up is removed,
// and its closing callback captures nothing of the pick-up. Callers must have checked that there
// is a parent.
void Reward::showPrompt(Sprite* prompt, const Vec2& at, FiniteTimeAction* animation)
{
    getParent()->addChild(prompt, 0);
    prompt->setPosition(at);
    prompt->runAction(Sequence::create({animation, CallFuncN::create([](Node* n) { doPromptDone(n); })}));
}

void Reward::doPrompt()
{
    if (data.prompt.empty()) return;
    Sprite* prompt = promptSprite(data.prompt);
    Aircraft* plane = firstTarget();
    if (!prompt || !plane || !getParent()) return;
    Vec2 p = plane->getPosition();
    // Rises from the plane's centre to 10 points above its top edge: 60 points for a plane 100
    // high.
    showPrompt(prompt, p, MoveTo::create(kPromptRise, Vec2(p.x, p.y + plane->getContentSize().height * 0.5f + 10)));
}

void Reward::doPromptDone(Node* prompt)
{
    if (prompt && prompt->getParent()) prompt->removeFromParentAndCleanup(true);
}

// ---- the six kinds ----

void RewardWeapon::doReward()
{
    if (Aircraft* plane = firstTarget()) plane->upgradeBullet();
}

void RewardWeapon::doPrompt()
{
    Aircraft* plane = firstTarget();
    // The base version repeats the plane and parent tests, so falling back to it is also right
    // when either is missing.
    if (!plane || !plane->isMaxLevelBullet() || !getParent()) {
        Reward::doPrompt();
        return;
    }
    Sprite* prompt = promptSprite(kMaxPromptFrame);
    if (!prompt) return;
    Vec2 at(plane->getPositionX(), plane->getPositionY() + plane->getContentSize().height * 0.5f + 20);
    showPrompt(prompt, at, Sequence::create({ScaleTo::create(0.3f, 1.2f), FadeOut::create(0.5f)}));
}

bool RewardDefence::init(Node* parent, PlaneList* targetList, const TRewardData* record)
{
    // The base init must run first because requireAttrs looks in the `data` it fills. Once this
    // has succeeded, the fallbacks in doReward are not used.
    return Reward::init(parent, targetList, record) && requireAttrs({"DEFENCE", "DEFENCE_DURA"});
}

void RewardDefence::doReward()
{
    if (Aircraft* plane = firstTarget()) plane->setDefence(attr("DEFENCE", 1.0f), attr("DEFENCE_DURA", 0));
}

bool RewardHealth::init(Node* parent, PlaneList* targetList, const TRewardData* record)
{
    return Reward::init(parent, targetList, record) && requireAttrs({"HP"});
}

void RewardHealth::doReward()
{
    if (Aircraft* plane = firstTarget()) plane->recoverHp(static_cast<int>(attr("HP", 0)));
}

void RewardWingman::doReward() { progress()->incValue("killer", 1); }

void RewardShield::doReward()
{
    // The stock grows even when no plane is left to receive the shield.
    progress()->incValue("shield", 1);
    if (Aircraft* plane = firstTarget()) plane->addShield();
}

void RewardMoney::doReward() { progress()->incValue("level_money", money); }

void RewardMoney::fly(const Size& wreckSize)
{
    lastPosition = getPosition();
    elapsed = 0;
    velocity = randomVelocity(data.speed);
    // Half the wreck's diagonal, which bounds how far the random offset scales: a 60 x 80 wreck
    // gives 50, the same as the fallback.
    float s = hasSize(wreckSize) ? 0.5f * std::sqrt(wreckSize.width * wreckSize.width + wreckSize.height * wreckSize.height)
                                 : 50.0f;
    float r1 = getRandom();
    float r2 = getRandom();
    Vec2 goal = lastPosition + velocity * data.lifeTime + Vec2(r1 * s, r2 * s);
    // A coin without a fall speed, or spread below the fall's end, drops at once.
    float fall = data.maxSpeed > 0 ? std::max(goal.y / data.maxSpeed, 0.0f) : 0.0f;
    // Spread, fall and removal form one sequence, so a coin nobody collects removes itself. The
    // lower bound of 0 keeps a negative lifetime from becoming a negative duration.
    runAction(Sequence::create({MoveTo::create(std::max(data.lifeTime, 0.0f), goal),
                                MoveTo::create(fall, Vec2(goal.x, kFallEndY)), RemoveSelf::create(true)}));
    scheduleUpdate();
}

void RewardMoney::update(float dt)
{
    elapsed += dt;
    Aircraft* plane = firstTarget();
    // A coin cannot be drawn in until its spread has finished, however close the plane is.
    if (plane && elapsed >= data.lifeTime && plane->getPosition().distance(getPosition()) <= data.radius) {
        drawTowards(plane, dt);
        return;
    }
    // The actions move the node, so the position is read back each frame; drawTowards then starts
    // from where the coin really is.
    lastPosition = getPosition();
}
