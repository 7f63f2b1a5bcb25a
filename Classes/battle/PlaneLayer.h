#pragma once

#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "battle/CommandQueue.h"
#include "battle/IHubBattle.h"
#include "battle/LevelSchedule.h"
#include "config/ConfigData.h"
#include "core/Touch.h"
#include "planes/IBattleLayer.h"
#include "planes/PlaneList.h"
#include "scene/Scene.h"

namespace engine::ui {
class Timeline;
}

class Aircraft;
class Boss;
class BulletGroup;
class EnemyPlane;
class IBossHpListener;
class IHpListener;
class PlayerPlane;

// The layer a level is fought on, for one attempt at one level. It owns the planes and weapons of
// both sides, flies the player's plane in (again after each lost life), plays the level's schedule
// against the level clock, shows the boss warning, and ends the level in a win or a loss. Its frame
// pass (update) carries out the removals asked for in the previous frame, spawns what is due, tests
// every pair that can hurt each other, applies the damage and hands the dead to the drops and the
// explosions. Planes and weapons never leave a list during the pass: they are queued and removed at
// the start of the next one.
class PlaneLayer : public engine::Layer, public IBattleLayer, public IHubBattle {
public:
    static PlaneLayer* create();
    ~PlaneLayer() override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    bool init() override;
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void destoryPlane(Aircraft* plane) override;
    virtual void doDestoryPlane(Aircraft* plane);

    bool preload();
    bool spwanPlayer();
    // Builds the schedule from the level's entries (the end of Ready-Go).
    bool spwanEnemy();
    // Spawns one schedule entry; an entry whose track, record or plane is missing is skipped.
    void spwanEnemy(const TLevelEnemyData& entry);
    bool spwanKiller();
    // The killer formation and the shield taken from stock, as the display's buttons, the keys and the
    // tutorials' commands ask: nothing happens (false) without stock.
    bool useKiller() override;
    bool useShield() override;
    // Every enemy bullet in flight turns into money; the number converted.
    int bulletShield();
    bool spwanReward(PlayerPlane* plane);
    bool spwanReward(EnemyPlane* plane);
    void waitBossWarning(Boss* boss, const TTrackData* track);
    void bossWarningDone(Boss* boss, const TTrackData* track);
    void bossReady() override;
    void bossUnready() override;

    // The command queue, shared by every instance and outliving them; a value is queued at most once.
    static void pushCommand(ECommand command);
    // The oldest queued command without taking it, or -1.
    static int getCommand();
    static void removeCommand(ECommand command);
    static void clearCommand();

    // IBattleLayer
    void addBullet(BulletGroup* group) override;
    void removeBullet(BulletGroup* group) override;
    void addBlast(const engine::Vec2& position, const std::vector<std::string>& frames, float dura) override;
    PlaneList& getMyPlanes() override { return myPlanes; }
    PlaneList& getEnemyPlanes() override { return enemyPlanes; }

    void doRemoveBullet(BulletGroup* group);
    // A pooled explosion sized to a plane of `size` (scale 1 for 64 x 64).
    void addBlast(const engine::Size& size, const engine::Vec2& position, const std::vector<std::string>& frames,
                  float dura) override;
    void removeBlast(engine::Node* sprite);
    void setOtherSidePlane();
    void notifyHp(int hp) override;
    PlayerPlane* getPlayer() const;
    void playerWin(float);
    void playerLose(float);

    // Accessors for the display, the game layer and tests.
    std::vector<IHpListener*>& getHpListeners() override { return hpListeners; }
    std::vector<IBossHpListener*>& getBossHpListeners() { return bossHpListeners; }
    PlaneList& getKillerPlanes() { return killerPlanes; }
    const engine::Vector<BulletGroup*>& getMyBullets() const { return myBullets; }
    const engine::Vector<BulletGroup*>& getEnemyBullets() const { return enemyBullets; }
    const LevelSchedule& getSchedule() const { return schedule; }
    const TLevelData* getLevelData() const { return levelData; }
    float getLevelTime() const { return schedule.getTime(); }
    bool isLevelStarted() const { return levelStarted; }
    bool isCanMove() const { return canMove; }
    int getBossState() const { return bossState; }
    int getKilledCount() const { return killedCount; }
    int getScheduledCount() const { return scheduledCount; }
    bool isWinPending() const;
    engine::Node* getWarningNode() const { return warningNode.get(); }
    engine::Node* getReadyGoNode() const { return readyGoNode.get(); }
    engine::Node* getWinNode() const { return winNode.get(); }

    static constexpr int kBackgroundZ = -9999999;
    static constexpr float kWinDelay = 2.0f;
    static constexpr float kRestartConfirmDelay = 1.5f;

protected:
    PlaneLayer() = default;

private:
    // Ready-Go: the player shoots, the schedule is built and the level starts when it ends.
    void playReadyGo();
    struct PassHost;
    // The dead of the frame pass to the drops and the explosions, then the player's death.
    void handleDead(PlayerPlane* player);
    // One line of the state trace, when it is on.
    void traceFrame() const;
    // After the last life: the confirmation, carried out as a restart until its dialog exists.
    void pushRestartConfirm();
    // The same level from the beginning, in a new game scene.
    void restartLevel();
    // Replaces the game with the plane hangar, without a transition.
    void toHangar();
    bool isQueued(const Aircraft* plane) const;

    const TLevelData* levelData = nullptr;
    PlaneList myPlanes;
    engine::Vector<BulletGroup*> myBullets;
    std::vector<IHpListener*> hpListeners;
    std::vector<IBossHpListener*> bossHpListeners;
    PlaneList enemyPlanes;
    engine::Vector<BulletGroup*> enemyBullets;
    PlaneList killerPlanes;
    bool canMove = false;
    LevelSchedule schedule;  // holds the level clock
    int bossState = 0;
    int killedCount = 0;
    int scheduledCount = 0;
    engine::RefPtr<engine::Node> warningNode;
    engine::RefPtr<engine::ui::Timeline> warningTimeline;
    engine::RefPtr<engine::Node> winNode;
    engine::RefPtr<engine::ui::Timeline> winTimeline;
    engine::RefPtr<engine::Node> readyGoNode;
    engine::RefPtr<engine::ui::Timeline> readyGoTimeline;
    bool levelStarted = false;
    std::vector<Aircraft*> planesToDestroy;
    std::vector<BulletGroup*> bulletsToRemove;

    // The frame pass's list of planes that died in it, kept to spare an allocation each frame.
    std::vector<Aircraft*> deadPlanes;

    static CommandQueue m_commandList;
};
