#pragma once

#include <initializer_list>
#include <string>

#include "config/ConfigData.h"
#include "planes/GameObject.h"
#include "planes/PlaneList.h"

class Aircraft;

namespace engine {
class FiniteTimeAction;
}

// A pick-up left by a destroyed plane: it springs out of the wreck, drifts and bounces inside the
// window for its life time, then leaves it; within its radius of the player's plane (the first of
// its targets) it is drawn in and collected on contact, with a sound, a score, its effect and a
// floating prompt. A child of the battle layer; its targets are the layer's list of the player's
// planes, not owned.
class Reward : public GameObject {
public:
    Reward();
    ~Reward() override;

    void update(float dt) override;
    void reset() override;
    // Nothing: a pick-up leaves play by being collected or by flying off.
    void destory() override;

    // Dresses the pick-up from `record` (its frames and body); false when the record is missing,
    // its first frame is not in the cache, or the kind lacks an attribute it needs. `parent` is not used.
    virtual bool init(engine::Node* parent, PlaneList* targets, const TRewardData* record);
    // Starts from the current position; `wreckSize` is the body size of the plane that dropped it.
    virtual void fly(const engine::Size& wreckSize);
    // What collecting it does for the player.
    virtual void doReward() = 0;
    // The floating prompt over the player's plane.
    virtual void doPrompt();
    // Static: the pick-up is gone long before its prompt ends.
    static void doPromptDone(engine::Node* prompt);

    const TRewardData& getData() const { return data; }
    PlaneList* getTargets() const { return targets; }
    const engine::Vec2& getVelocity() const { return velocity; }
    float getElapsed() const { return elapsed; }
    bool isCollected() const { return collected; }

    // The z-order of pick-ups on the battle layer.
    static constexpr int kZOrder = 5000;

protected:
    // The player's plane: the first of the targets, or null.
    Aircraft* firstTarget() const;
    // One frame of being drawn towards `plane` by the record's maximum speed, from lastPosition; then
    // collected when the plane's box touches the pick-up's body.
    void drawTowards(Aircraft* plane, float dt);
    // Sound, counters, effect, prompt, and off the layer; once only.
    void collect();
    // The record's attribute `key`, or `fallback`.
    float attr(const char* key, float fallback) const;
    // A prompt picture of `frame`, or null (logged).
    static engine::Sprite* promptSprite(const std::string& frame);
    // Puts `prompt` on the pick-up's parent at `at`, running `animation` and then doPromptDone.
    void showPrompt(engine::Sprite* prompt, const engine::Vec2& at, engine::FiniteTimeAction* animation);
    // Refuses a record that lacks one of `keys` (logged).
    bool requireAttrs(std::initializer_list<const char*> keys) const;

    TRewardData data;
    PlaneList* targets = nullptr;  // not owned
    engine::Vec2 lastPosition;
    engine::Vec2 nextPosition;
    engine::Vec2 velocity;  // points per second
    float elapsed = 0;      // seconds since fly
    bool collected = false;
};

// "WEAPON": the player's weapon one grade up; "MAX" over the plane at the top grade.
class RewardWeapon : public Reward {
public:
    void doReward() override;
    void doPrompt() override;
};

// "DEFENCE": a damage reduction of attribute DEFENCE for DEFENCE_DURA seconds.
class RewardDefence : public Reward {
public:
    bool init(engine::Node* parent, PlaneList* targets, const TRewardData* record) override;
    void doReward() override;
};

// "HEALTH": attribute HP hit points back.
class RewardHealth : public Reward {
public:
    bool init(engine::Node* parent, PlaneList* targets, const TRewardData* record) override;
    void doReward() override;
};

// "KILLER": one killer formation into stock.
class RewardWingman : public Reward {
public:
    void doReward() override;
};

// "SHIELD": one shield into stock, and the bubble shows.
class RewardShield : public Reward {
public:
    void doReward() override;
};

// "MONEY": a coin. It spreads out for its life time, then falls off the bottom of the window; only
// after spreading can it be drawn in, also to a plane that is dead but still listed.
class RewardMoney : public Reward {
public:
    void fly(const engine::Size& wreckSize) override;
    void update(float dt) override;
    void doReward() override;

    void setMoney(int amount) { money = amount; }
    int getMoney() const { return money; }

    // The height the fall ends at, just under the window.
    static constexpr float kFallEndY = -10.0f;

private:
    int money = 0;
};
