#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "battle/GameScene.h"
#include "battle/PlaneLayer.h"
#include "battle/Reward.h"
#include "battle/StateTrace.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "planes/Boss.h"
#include "planes/PlayerPlane.h"
#include "MobClickCpp.h"
#include "support/ProgramRun.h"
#include "unit/game/battle/BattleFixture.h"

using namespace engine;

namespace {

// Level 1 of the real game cut down to its boss: the battle layer's warning, the boss's entry, its
// phases and death under a scripted finger, the win, all in the state trace.
class BossFightTest : public testsupport::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        GameData* g = GameData::getInstance();
        g->setValue("level", 1);
        skipTutorials();
        // A fully reinforced plane, as a player meets the boss after the shop: hit points doubled,
        // the fifth weapon grade and half as much again per bullet.
        g->setValue("life", 5);
        g->setValue("reinforce_value_hp_change", 1.0f);
        g->setValue("reinforce_value_bullet_grade", 5.0f);
        g->setValue("reinforce_value_bullet_attack", 0.5f);
        TLevelData* level = GlobalData::getInstance()->getLevelData(1);
        ASSERT_NE(level, nullptr);
        for (const TLevelEnemyData& e : level->enemies)
            if (e.type == 2) entry = e;
        ASSERT_EQ(entry.type, 2);
        level->enemies = {entry};
        tracePath = data.path() + "/trace.jsonl";
        ASSERT_TRUE(StateTrace::getInstance()->open(tracePath));
        umeng::MobClickCpp::doNotCallItFromYourCode("k", "0");
    }
    void TearDown() override
    {
        umeng::MobClickCpp::end();
        StateTrace::getInstance()->close();
        BattleFixture::TearDown();
    }
    PlaneLayer* layerNow() const
    {
        auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
        return scene ? scene->getGameLayer()->getPlaneLayer() : nullptr;
    }
    std::vector<rapidjson::Document> readTrace() const { return ::readTrace(tracePath); }

    TLevelEnemyData entry;
    std::string tracePath;
};

TEST_F(BossFightTest, LevelOnesBossEntersFightsDiesAndTheLevelIsWon)
{
    setRandomSeed(7);
    GameScene* scene = GameScene::create();
    ASSERT_NE(scene, nullptr);
    Director::getInstance()->runWithScene(scene);
    runner->step(1);
    PlaneLayer* layer = layerNow();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 60 * 10 && !layer->isLevelStarted(); ++i) runner->step(1);
    ASSERT_TRUE(layer->isLevelStarted());

    // The finger comes down on the plane and sways it under the boss's patrol, from x 140 to 340.
    Vec2 finger(240, 120);
    runner->touchDown(finger);
    RefPtr<Boss> boss;
    bool bossSeen = false, readySeen = false, holdSeen = false;
    std::size_t phasesAtReady = 0, lastPhases = 0;
    int frames = 0;
    for (; frames < 60 * 240 && !layer->isWinPending(); ++frames) {
        Vec2 next(240 + 100 * std::sin(frames / 50.0), 120);
        runner->touchMove(next);
        runner->step(1);
        ASSERT_EQ(layerNow(), layer) << "the level restarted: every life was lost, " << frames << " frames in";
        if (!boss && !layer->getEnemyPlanes().empty()) boss = dynamic_cast<Boss*>(layer->getEnemyPlanes().front());
        if (boss && boss->getParent()) {
            bossSeen = true;
            if (boss->isBossReady() && !readySeen) {
                readySeen = true;
                phasesAtReady = boss->getBossData().hpActions.size();
            }
            if (readySeen && boss->isNoDie()) holdSeen |= layer->getBossState() == 1;
            lastPhases = boss->getBossData().hpActions.size();
        }
        // A lost plane leaves the finger behind; the next one is steered by a fresh touch.
        if (frames % 600 == 599) {
            runner->touchUp(next);
            runner->touchDown(next);
        }
    }
    ASSERT_TRUE(layer->isWinPending()) << "no win after " << frames << " frames";
    EXPECT_TRUE(bossSeen);
    EXPECT_TRUE(readySeen);
    EXPECT_TRUE(holdSeen) << "the immune steps hold the player's fire";
    EXPECT_GT(phasesAtReady, lastPhases) << "the phases went by as the hit points fell";
    EXPECT_EQ(lastPhases, 1u);
    StateTrace::getInstance()->close();

    std::vector<rapidjson::Document> lines = readTrace();
    ASSERT_FALSE(lines.empty());
    int spawnFrame = -1, deathFrame = -1, winFrame = -1, frame = 0;
    int scoreAtDeath = 0, moneyBefore = 0;
    for (const rapidjson::Document& l : lines) {
        frame = l["frame"].GetInt();
        for (const auto& e : l["events"].GetArray()) {
            std::string type = e["type"].GetString();
            if (type == "spawn") {
                EXPECT_EQ(e["kind"].GetInt(), 2);
                EXPECT_EQ(e["enemy"].GetInt(), entry.enemyId);
                spawnFrame = frame;
            } else if (type == "death" && std::string(e["side"].GetString()) == "boss") {
                EXPECT_EQ(deathFrame, -1) << "one death";
                EXPECT_EQ(e["plane"].GetInt(), 901);
                EXPECT_EQ(e["seq"].GetInt(), entry.seq);
                deathFrame = frame;
                scoreAtDeath = l["score"].GetInt();
                moneyBefore = l["money"].GetInt();
            } else if (type == "win") {
                winFrame = frame;
            }
        }
        if (deathFrame < 0 && spawnFrame >= 0) EXPECT_EQ(l["enemies"].GetInt(), 1) << "the boss is listed all along";
    }
    ASSERT_GE(spawnFrame, 0);
    ASSERT_GT(deathFrame, spawnFrame);
    // Warning 2 s + 3 s, then the entry and the fight.
    EXPECT_GT(deathFrame - spawnFrame, 60 * 5);
    EXPECT_EQ(scoreAtDeath, entry.score);
    // Its scripted death takes 2 s; it leaves the list the frame after, and the level is won then.
    ASSERT_GT(winFrame, deathFrame);
    EXPECT_NEAR(winFrame - deathFrame, 121, 2);
    EXPECT_GT(lines.back()["lives"].GetInt(), 0);
    // The coins it left fall past the swaying plane, which collects some of them.
    for (int i = 0; i < 60 * 3; ++i) {
        runner->touchMove(Vec2(240 + 100 * std::sin((frames + i) / 50.0), 120));
        runner->step(1);
    }
    EXPECT_GT(GameData::getInstance()->getValueToInt("level_money", 0), moneyBefore);

    // What the played level reported to analytics, in order: the plane spawned while the battle layer
    // is set up, the level once it is, the win.
    ASSERT_TRUE(umeng::MobClickCpp::flush());
    std::vector<rapidjson::Document> reports = ::readTrace(data.path() + "/" + umeng::MobClickCpp::kFileName);
    std::vector<std::string> names;
    for (const rapidjson::Document& r : reports) names.push_back(r.HasMember("event") ? r["event"].GetString() : "?");
    ASSERT_EQ(names, (std::vector<std::string>{"start", "event", "startLevel", "finishLevel"}));
    const std::string levelName = GlobalData::getInstance()->getLevelData(1)->name;
    EXPECT_STREQ(reports[1]["id"].GetString(), "plane");
    EXPECT_EQ(reports[1]["label"].GetString(), std::to_string(GameData::getInstance()->getValueToInt("player", GlobalData::getInstance()->defaultPlayer)));
    EXPECT_EQ(reports[2]["level"].GetString(), levelName);
    EXPECT_EQ(reports[3]["level"].GetString(), levelName);
    for (const rapidjson::Document& r : reports) EXPECT_TRUE(r.HasMember("time") && r["time"].IsInt64());
}

}  // namespace
