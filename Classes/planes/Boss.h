#pragma once

#include <string>
#include <vector>

#include "config/ConfigData.h"
#include "planes/EnemyPlane.h"
#include "planes/IHpListener.h"

namespace engine::armature {
class Armature;
enum class MovementEventType;
}  // namespace engine::armature

// The enemy that ends a level: an enemy plane drawn by a skeletal armature and hit through the
// armature's collider polygons. It enters along a track and can be hurt only once its entry (the
// first segment) is flown. Its record lists phases, each entered when the hit points fall to its
// threshold, and each phase is a list of steps: an armature movement, immunity, and the weapons of a
// bullet-grade group. At the end of every movement the boss decides the next step, one step at a
// time. It burns at 70 % and 40 % of its hit points and dies in a scripted sequence of explosions.
//
// When it runs out of steps (the last phase ends, a phase has none) it keeps its last step and can
// be hurt, and the layer is told the player may fire.
class Boss : public EnemyPlane {
public:
    // Null (logged) when the boss or its aircraft has no record or its armature is not loaded.
    static Boss* create(engine::Node* parent, int bossId);

    void reset() override;
    void destory() override;
    // Hit points to the listeners; the armature flashes red unless the hit killed.
    void reduceHp(int damage) override;
    void recoverHp(int amount) override;
    // The death sequence on the battle layer; elsewhere it just stops.
    void blast() override;
    // When every weapon has used up its bullets: the next grade of the group, or back to the first.
    void bulletUseUp() override;
    // Through the armature's collider polygons, in the boss's parent's space.
    bool isCollsion(const engine::Rect& box) override;
    // The rectangle round each collider polygon shown now, in the boss's parent's space.
    std::vector<engine::Rect> colliderBoxes() const;
    // Music, the entry and the first step.
    void fly(const TTrackData* track) override;

    using EnemyPlane::init;
    virtual bool init(engine::Node* parent, int bossId);

    void ready();
    void attack();
    void flyWithTrack();
    void flyDone();
    void doAction(const TBossActionGroupData& step);
    void doShoot(const TBossActionGroupData& step);
    void movementDone(engine::armature::Armature* armature, engine::armature::MovementEventType type,
                      const std::string& movementName);

    void addBossHpListener(IBossHpListener* listener) { bossHpListeners.push_back(listener); }
    const std::vector<IBossHpListener*>& getBossHpListeners() const { return bossHpListeners; }
    engine::armature::Armature* getArmature() const { return armature; }
    const TBossData& getBossData() const { return bossData; }
    int getStepIndex() const { return stepIndex; }
    int getPhaseRepeatCount() const { return phaseRepeatCount; }
    int getActionCount() const { return actionCount; }
    const std::string& getCurrentActionName() const { return currentActionName; }
    bool isBossReady() const { return isReady; }
    // A step's delay is running: its movement has not started yet.
    bool isStepPending() const { return stepPending; }
    // The fires lit so far, children of the boss.
    const std::vector<engine::Node*>& getFires() const { return fires; }

    static constexpr int kZOrder = 1300;
    static constexpr int kFireZOrder = 4000;
    static constexpr int kStepTag = 0x42535400;
    static constexpr int kDeathTag = 0x42444800;
    // Seconds from the death's start to the boss leaving play.
    static constexpr float kDeathTime = 2.0f;

private:
    // The armature's origin in the boss's own coordinates: fires and the armature sit there.
    engine::Vec2 origin() const;
    // The step the boss plays next, decided at a movement's end; null when it has none.
    const TBossActionGroupData* nextStep();
    void lightFires();
    void playStep(const TBossActionGroupData& step);
    // One explosion of the death sequence, `divisor` times smaller than the armature.
    void deathBlast(const engine::Vec2& offset, float divisor);

    engine::armature::Armature* armature = nullptr;  // a child of the boss
    TBossData bossData;
    int stepIndex = 0;
    int phaseRepeatCount = 0;
    int actionCount = 0;
    std::string currentActionName;
    std::vector<IBossHpListener*> bossHpListeners;  // not owned
    IBattleLayer* battleLayer = nullptr;
    const TTrackData* track = nullptr;  // not owned
    bool isReady = false;
    bool stepPending = false;
    std::vector<engine::Node*> fires;  // children of the boss
};
