/*
 * Runs the first level in a real game scene, frame by frame, and checks how PlaneLayer orders its
 * events: the intro, spawns, collisions, delayed wins and restarts, boss warnings, touches and
 * keys. Tests change the level data or the GameData values first, then start the scene, step it to
 * the moment of interest and inspect the layer. Commands from covering scenes travel through a
 * static queue, which the layer reads when its scene comes back. Delays are counted in frames, 60
 * to the second, so many step counts sit just before or after a deadline.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "MobClickCpp.h"
#include "menus/MenuPlaneLayer.h"
#include "Controls.h"
#include "core/GameInput.h"
#include "battle/GameScene.h"
#include "battle/PlaneLayer.h"
#include "core/Director.h"
#include "battle/Reward.h"
#include "planes/Boss.h"
#include "planes/EnemyPlane.h"
#include "planes/PlayerPlane.h"
#include "scene/Scene.h"
#include "weapons/BulletGroup.h"

using namespace engine;

namespace {

// Level 1 of the real configuration in a running game scene.
class PlaneLayerTest : public testsupport::BattleFixture {
protected:
    // The level number has to be stored before a scene is created, because GameScene::create()
    // depends on it.
    void SetUp() override
    {
        BattleFixture::SetUp();
        GameData::getInstance()->setValue("level", 1);
        skipTutorials();
    }
    // Returns null when the scene is refused, so callers assert on the result. The single step
    // lets the director make the scene current. Changes to the level data must come before this
    // call.
    PlaneLayer* start()
    {
        GameScene* scene = GameScene::create();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runner->step(1);
        return scene->getGameLayer()->getPlaneLayer();
    }
    // Gives null while another kind of scene is running. Comparing the result with an earlier
    // layer shows whether the game scene has been replaced.
    PlaneLayer* layerNow() const
    {
        auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
        return scene ? scene->getGameLayer()->getPlaneLayer() : nullptr;
    }
    // Steps until `done` or `limit` frames; the frames stepped.
    template <typename Done>
    int stepUntil(Done done, int limit = 60 * 30)
    {
        // The condition is tested before each step, so one that already holds costs no frame.
        // Running into the limit is not reported as a failure; callers have to check the state
        // afterwards. The default limit of 1800 frames is 30 seconds.
        int n = 0;
        while (!done() && n < limit) {
            runner->step(1);
            ++n;
        }
        return n;
    }
    // This is the shared record and not a copy, so edits made through it shape the level that
    // start() builds next.
    TLevelData* level1() { return GlobalData::getInstance()->getLevelData(1); }
    // Level 1 cut to one enemy and one life: once the enemy is in play it is put on the player's plane
    // with an attack beyond the plane's hit points (and, with `enemyDies`, hit points of 1 itself).
    // Null when the level or the two planes are not there.
    PlaneLayer* oneEnemyOnThePlane(bool enemyDies, PlayerPlane*& player)
    {
        // The cut has to happen before start(), and the repeat of 1 keeps the remaining entry from
        // producing several enemies.
        level1()->enemies.resize(1);
        level1()->enemies[0].repeat = 1;
        GameData::getInstance()->setValue("life", 1);
        PlaneLayer* layer = start();
        if (!layer) return nullptr;
        stepUntil([&] { return !layer->getEnemyPlanes().empty(); });
        player = layer->getPlayer();
        EXPECT_EQ(layer->getEnemyPlanes().size(), 1u);
        if (layer->getEnemyPlanes().size() != 1 || !player) return nullptr;
        Aircraft* e = layer->getEnemyPlanes().front();
        if (enemyDies) e->data.hp = 1;
        // One point more than the player's hit points makes a single contact fatal.
        e->data.attack = player->data.hp + 1;
        // The enemy's running flight would otherwise carry it away from the player before the next
        // frame tests for contact.
        e->stopAllActions();
        e->setPosition(player->getPosition());
        return layer;
    }
};

TEST_F(PlaneLayerTest, AnUnknownLevelIsRefusedBeforeAnythingIsBuilt)
{
    GameData::getInstance()->setValue("level", 999);
    EXPECT_EQ(GameScene::create(), nullptr);
}

TEST_F(PlaneLayerTest, ALevelWithAnEmptyScheduleIsWonOnlyAfterReadyGo)
{
    level1()->enemies.clear();
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    // Flying in and Ready-Go: nothing scheduled, nothing listed, but the level has not started.
    bool pendingEarly = false;
    // The predicate leaves as soon as the level has started, before it reads the win flag, so
    // pendingEarly covers only the frames before the start.
    int frames = stepUntil([&] {
        if (layer->isLevelStarted()) return true;
        pendingEarly = pendingEarly || layer->isWinPending();
        return false;
    });
    EXPECT_GT(frames, 60) << "the blink and the Ready-Go take more than a second";
    EXPECT_FALSE(pendingEarly);
    EXPECT_TRUE(layer->isWinPending()) << "asked for in the frame the level starts";
    int maxLevel = GameData::getInstance()->getValueToInt("max_level", 0);
    // 118 frames are 1.97 seconds, just short of the 2.0 second delay. The two frames after the
    // check complete it.
    runner->step(118);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("max_level", 0), maxLevel) << "the win comes 2.0 s later";
    runner->step(2);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("max_level", 0), maxLevel + 1);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("finish_level", 0), 1);
}

TEST_F(PlaneLayerTest, EnemiesSpawnAtTheirScheduleTimesAndARemovalWaitsForTheNextFrame)
{
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    stepUntil([&] { return layer->isLevelStarted(); });
    ASSERT_GT(layer->getScheduledCount(), 0);
    stepUntil([&] { return !layer->getEnemyPlanes().empty(); });
    ASSERT_FALSE(layer->getEnemyPlanes().empty());
    // The schedule is sorted by time, so the front of the full list is the entry that must spawn
    // first.
    const TLevelEnemyData& first = layer->getSchedule().all().front();
    auto* e = dynamic_cast<EnemyPlane*>(layer->getEnemyPlanes().front());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getLevelData().seq, first.seq);
    EXPECT_FLOAT_EQ(layer->getLevelTime(), first.time) << "the clock goes back to the entry's time";

    layer->destoryPlane(e);
    layer->destoryPlane(e);  // asked twice in one frame: removed once
    EXPECT_TRUE(layer->getEnemyPlanes().contains(e));
    EXPECT_NE(e->getParent(), nullptr);
    // The extra reference keeps the plane alive once the layer has dropped it, so its parent can
    // still be read in the next frame. The release() below gives it back.
    e->retain();
    runner->step(1);
    EXPECT_FALSE(layer->getEnemyPlanes().contains(e));
    EXPECT_EQ(e->getParent(), nullptr);
    e->release();
}

TEST_F(PlaneLayerTest, EachReturnCarriesOutTheOldestCommandOnly)
{
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    GameData* g = GameData::getInstance();
    // With no killer and one shield in stock, the two queued commands have different visible
    // results, which shows which one was carried out.
    g->setValue("killer", 0);
    g->setValue("shield", 1);
    PlaneLayer::pushCommand(COMMAND_KILLER);
    PlaneLayer::pushCommand(COMMAND_SHIELD);
    // Covering the game scene and uncovering it again makes it leave and come back, which is when
    // the layer takes a command. Both scene changes need a frame to take effect.
    auto coverAndReturn = [&] {
        Director::getInstance()->pushScene(Scene::create());
        runner->step(1);
        Director::getInstance()->popScene();
        runner->step(1);
    };
    coverAndReturn();
    EXPECT_EQ(g->getValueToInt("killer", -1), 0) << "no killer in stock: nothing happens";
    // The killer command is used up although it did nothing. getCommand() only looks at the front
    // of the queue: the shield command is still there for the next return.
    EXPECT_EQ(PlaneLayer::getCommand(), COMMAND_SHIELD);
    coverAndReturn();
    EXPECT_EQ(g->getValueToInt("shield", -1), 0);
    EXPECT_EQ(PlaneLayer::getCommand(), -1);
    (void)layer;
}

TEST_F(PlaneLayerTest, TheShieldTurnsEveryEnemyBulletInFlightIntoACoinOfOne)
{
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    // Positions are copied out because the bullets are gone from play once the shield has been
    // raised. Hidden objects in a group do not count as bullets in flight.
    auto inFlight = [&] {
        std::vector<Vec2> at;
        for (BulletGroup* g : layer->getEnemyBullets())
            for (GameObject* b : g->getObjects())
                if (b->isVisible()) at.push_back(b->getPosition());
        return at;
    };
    stepUntil([&] { return inFlight().size() >= 3; }, 60 * 60);
    std::vector<Vec2> bullets = inFlight();
    ASSERT_GE(bullets.size(), 3u);
    int totalBefore = GameData::getInstance()->getValueToInt("level_reward_total", 0);
    // Children from this index on are the ones the shield added. They are compared with the
    // bullets one by one, so the coins must be appended in the same order in which the bullets
    // were listed.
    std::size_t childrenBefore = layer->getChildrenCount();  // the coins of earlier kills among them
    EXPECT_EQ(layer->bulletShield(), static_cast<int>(bullets.size()));
    EXPECT_TRUE(inFlight().empty());
    std::vector<RewardMoney*> coins;
    for (std::size_t i = childrenBefore; i < layer->getChildrenCount(); ++i)
        if (auto* c = dynamic_cast<RewardMoney*>(layer->getChildren().at(i))) coins.push_back(c);
    ASSERT_EQ(coins.size(), bullets.size());
    for (std::size_t i = 0; i < coins.size(); ++i) {
        EXPECT_EQ(coins[i]->getMoney(), 1);
        // It starts where its bullet was and spreads from there.
        EXPECT_LT(coins[i]->getPosition().distance(bullets[i]), 0.01f);
    }
    EXPECT_EQ(GameData::getInstance()->getValueToInt("level_reward_total", 0), totalBefore + static_cast<int>(coins.size()));
}

TEST_F(PlaneLayerTest, TheFingerMovesThePlaneByItsMotionAndASecondFingerAddsNothing)
{
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    stepUntil([&] { return layer->isCanMove(); });
    PlayerPlane* player = layer->getPlayer();
    ASSERT_NE(player, nullptr);
    Vec2 before = player->getPosition();
    runner->touchDown(Vec2(400, 600), 0);
    runner->step(1);
    EXPECT_EQ(player->getPosition(), before) << "no jump to the finger";
    runner->touchDown(Vec2(100, 100), 1);
    // The first finger goes from (400, 600) to (420, 590), so the plane must move by exactly +20
    // and -10. The second finger's +50 and +50 must not show up in the sum.
    runner->touchMove(Vec2(420, 590), 0);
    runner->touchMove(Vec2(150, 150), 1);
    runner->step(1);
    EXPECT_FLOAT_EQ(player->getPositionX(), before.x + 20);
    EXPECT_FLOAT_EQ(player->getPositionY(), before.y - 10);
}

TEST_F(PlaneLayerTest, TheLastLifeLostWithTheLastKillAsksForTheRestartBeforeTheWin)
{
    // Into each other: each one's attack is more than the other's hit points.
    PlayerPlane* player = nullptr;
    PlaneLayer* layer = oneEnemyOnThePlane(true, player);
    ASSERT_NE(layer, nullptr);
    int maxLevel = GameData::getInstance()->getValueToInt("max_level", 0);
    // One frame books both deaths: the last life is gone and the kill is counted while the
    // player's plane is still on the layer.
    runner->step(1);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("level_life", -1), 0);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("level_enemy", -1), 1);
    EXPECT_EQ(layer->getPlayer(), player) << "the dead plane leaves at the next frame";
    runner->step(1);
    EXPECT_EQ(layer->getPlayer(), nullptr);
    EXPECT_TRUE(layer->isWinPending());
    runner->step(95);  // past 1.5 s: the restart (until its dialog exists) replaces the scene
    EXPECT_NE(layerNow(), layer);
    // Together with the 95 frames before, this is 155 frames or about 2.6 seconds, well past the
    // 2.0 seconds after which a pending win would have been booked.
    runner->step(60);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("max_level", 0), maxLevel) << "the win never follows";
}

// Declining the restart after the last life is the level lost: it is reported once, then the hangar.
TEST_F(PlaneLayerTest, DecliningTheRestartAfterTheLastLifeReportsTheLossAndLeadsToTheHangar)
{
    umeng::MobClickCpp::doNotCallItFromYourCode("k", "0");
    PlayerPlane* player = nullptr;
    PlaneLayer* layer = oneEnemyOnThePlane(false, player);
    ASSERT_NE(layer, nullptr);
    // Enemy and player already overlap, so ten frames are plenty; a longer wait would hide a
    // collision that comes late.
    stepUntil([&] { return layer->getPlayer() == nullptr; }, 10);
    ASSERT_EQ(GameData::getInstance()->getValueToInt("level_life", -1), 0);

    // The restart question's "no", as the dialog answers it: the command, then the game scene back.
    PlaneLayer::pushCommand(COMMAND_BACK_TO_MENU);
    Director::getInstance()->pushScene(Scene::create());
    runner->step(1);
    Director::getInstance()->popScene();
    // Two seconds also cover the 1.5 second restart delay, so a restart that still went ahead
    // would leave a game scene here instead of the hangar.
    runner->step(120);
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    bool hangar = false;
    // The hangar is recognised by a MenuPlaneLayer among the running scene's direct children.
    for (Node* child : running->getChildren()) hangar |= dynamic_cast<MenuPlaneLayer*>(child) != nullptr;
    EXPECT_TRUE(hangar);
    // A count of one shows that the game scene was replaced and not left waiting underneath the
    // hangar.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // The events must be flushed before the file is opened, or the text read below could lack the
    // loss.
    ASSERT_TRUE(umeng::MobClickCpp::flush());
    std::ifstream in(data.path() + "/" + umeng::MobClickCpp::kFileName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    umeng::MobClickCpp::end();
    std::size_t first = text.find("\"failLevel\"");
    ASSERT_NE(first, std::string::npos) << text;
    // Searching again from one character past the first hit finds any second report of the loss.
    EXPECT_EQ(text.find("\"failLevel\"", first + 1), std::string::npos) << "reported once: " << text;
}

TEST_F(PlaneLayerTest, ABossEntryWaitsOutItsWarningThenFliesAndHoldsTheWin)
{
    // Level 1 cut down to its boss entry.
    std::vector<TLevelEnemyData>& enemies = level1()->enemies;
    TLevelEnemyData entry;
    // If the level had several entries of type 2, the last would be kept. The assertion after the
    // loop stops the test when there is none.
    for (const TLevelEnemyData& e : enemies)
        if (e.type == 2) entry = e;
    ASSERT_EQ(entry.type, 2);
    enemies = {entry};
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    stepUntil([&] { return layer->isLevelStarted(); });
    // The schedule runs empty the moment the boss entry spawns, so the warning's delay is counted
    // from here.
    stepUntil([&] { return layer->getSchedule().empty(); });
    ASSERT_EQ(layer->getEnemyPlanes().size(), 1u);
    auto* boss = dynamic_cast<Boss*>(layer->getEnemyPlanes().front());
    ASSERT_NE(boss, nullptr);
    // The boss is on the layer during its warning but cannot be killed yet.
    EXPECT_TRUE(boss->isNoDie());
    Vec2 waiting = boss->getPosition();
    // The warning comes 2.0 s after the entry, shows for 3.0 s and is then taken off the layer.
    runner->step(121);
    ASSERT_NE(layer->getWarningNode(), nullptr);
    EXPECT_TRUE(layer->getWarningNode()->isVisible());
    EXPECT_EQ(layer->getWarningNode()->getParent(), layer);
    EXPECT_EQ(boss->getPosition(), waiting) << "the boss flies only after its warning";
    runner->step(181);
    // The layer still returns the node after taking it off, so a missing parent, not a null
    // pointer, marks the end of the warning.
    EXPECT_EQ(layer->getWarningNode()->getParent(), nullptr);
    runner->step(2);
    // The y axis points up, so a smaller y means that the boss has begun to fly down into the
    // window.
    EXPECT_LT(boss->getPositionY(), waiting.y);
    // A boss in play holds the win, however long it takes.
    runner->step(600);
    // Ten seconds with an empty schedule would be enough for a win if the boss were not still
    // listed.
    EXPECT_FALSE(layer->isWinPending());
    EXPECT_TRUE(boss->isBossReady());
}

TEST_F(PlaneLayerTest, ARestartBuildsAFreshSceneAndEmptiesTheQueue)
{
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    stepUntil([&] { return layer->isLevelStarted(); });
    // A score that start-up must clear again, to prove that the restart begins the level's books
    // anew.
    GameData::getInstance()->setValue("level_score", 500);
    PlaneLayer::pushCommand(COMMAND_RESTART);
    // Queued behind the restart, this command belongs to the level being left and must not be
    // carried out in the new one.
    PlaneLayer::pushCommand(COMMAND_KILLER);
    Director::getInstance()->pushScene(Scene::create());
    runner->step(1);
    Director::getInstance()->popScene();
    runner->step(2);
    PlaneLayer* fresh = layerNow();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, layer);
    EXPECT_FALSE(fresh->isLevelStarted());
    EXPECT_EQ(PlaneLayer::getCommand(), -1) << "the new layer starts with an empty queue";
    EXPECT_EQ(GameData::getInstance()->getValueToInt("level_score", -1), 0);
}

TEST_F(PlaneLayerTest, KeysSteerThePlaneAndRaiseTheShieldFromStock)
{
    // The key handling is attached to the director's input and not to a scene, so it is set up
    // before the level starts.
    Controls::install(Director::getInstance()->getGameInput());
    PlaneLayer* layer = start();
    ASSERT_NE(layer, nullptr);
    stepUntil([&] { return layer->isCanMove(); });
    PlayerPlane* player = layer->getPlayer();
    ASSERT_NE(player, nullptr);
    float x = player->getPositionX();
    runner->key(KeyCode::Right, true);
    runner->step(10);
    runner->key(KeyCode::Right, false);
    runner->step(1);
    EXPECT_GT(player->getPositionX(), x + 30) << "the synthetic finger moves the plane like a dragged one";

    GameData* g = GameData::getInstance();
    struct Case {
        int stock, after;
    };
    // One shield is taken from a stock of 2, and a stock of 0 stays at 0 instead of going
    // negative.
    for (Case c : {Case{2, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.stock);
        g->setValue("shield", c.stock);
        runner->key(KeyCode::L, true);
        runner->step(1);
        // The release gets a frame of its own, so that the next case's key press counts as a new
        // one.
        runner->key(KeyCode::L, false);
        runner->step(1);
        EXPECT_EQ(g->getValueToInt("shield", -1), c.after);
    }
}

}  // namespace
