#include "support/ConfigTestSupport.h"

#include "progress/GameData.h"
#include "config/GlobalData.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class Recorder : public IListener {
public:
    void updateValue(const std::string& key, int value) override { calls.emplace_back(key, value); }
    std::vector<std::pair<std::string, int>> calls;
};

// Unregisters itself from inside its own callback.
class OneShot : public IListener {
public:
    void updateValue(const std::string& key, int value) override
    {
        ++calls;
        GameData::getInstance()->unRegListener(this, key);
    }
    int calls = 0;
};

class GameDataTest : public FreshDirsTest {
protected:
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        usePlainFiles();
        GlobalData* config = GlobalData::getInstance();
        config->defaultLife = 3;
        config->defaultKiller = 1;
        config->defaultShield = 2;
        config->defaultPlayer = 4;
    }
    GameData* store = GameData::getInstance();
};

TEST_F(GameDataTest, LoadSeedsEveryKeyWithItsDefault)
{
    ASSERT_TRUE(store->loadData());  // no save file yet
    struct IntCase {
        const char* key;
        int value;
    };
    const IntCase ints[] = {
        {"sound", 1},         {"player", 4},          {"level", 1},           {"max_level", 1},
        {"finish_level", 0},  {"level_grade_1", 0},   {"level_grade_12", 0},  {"money", 0},
        {"life", 3},          {"killer", 1},          {"shield", 2},          {"use_aircraft_4", 0},
        {"reinforce_crystal", 0}, {"day_reward_last_login", 0}, {"tutorial_achievement", 0},
    };
    for (const IntCase& c : ints) {
        ASSERT_EQ(store->intValues.count(c.key), 1u) << c.key;
        EXPECT_EQ(store->getValueToInt(c.key, -99), c.value) << c.key;
    }
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_bullet_grade", -1), 1.0f);
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_killer_dura", -1), 0.0f);
    EXPECT_EQ(store->stringValues.count("achievement"), 1u);
    EXPECT_EQ(store->intValues.size(), 49u);
    EXPECT_EQ(store->floatValues.size(), 8u);
    EXPECT_EQ(store->stringValues.size(), 1u);
    EXPECT_EQ(store->defaults.size(), 58u);
    EXPECT_EQ(store->defaults[7].key, "level_grade_1");   // the grade keys come after "max_get_reward_ratio"
    EXPECT_EQ(store->defaults[19].key, "score");

    // The three tables are separate, and per-level keys are not seeded.
    EXPECT_EQ(store->getValueToInt("level_score", 7), 7);
    EXPECT_FLOAT_EQ(store->getValueToFloat("money", 2.5f), 2.5f);
    std::string fallback = "x";
    EXPECT_EQ(&store->getValue("money", fallback), &fallback);
}

TEST_F(GameDataTest, SeedingNeverOverwritesAValueAlreadyThere)
{
    store->setValue("money", 777);
    store->setValue("reinforce_value_bullet_grade", 3.5f);
    ASSERT_TRUE(store->loadData());
    EXPECT_EQ(store->getValueToInt("money", 0), 777);
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_bullet_grade", 0), 3.5f);
}

TEST_F(GameDataTest, ListenersHearIntegerChangesOfTheirKey)
{
    ASSERT_TRUE(store->loadData());
    Recorder money, twice, score;
    ASSERT_TRUE(store->regListener(&money, "money"));
    ASSERT_TRUE(store->regListener(&twice, "money"));
    ASSERT_TRUE(store->regListener(&twice, "money"));
    ASSERT_TRUE(store->regListener(&score, "level_score"));

    store->setValue("money", 0);
    EXPECT_EQ(store->incValue("money", 50), 50);
    store->setValue("reinforce_value_hp_change", 0.5f);  // floats tell nobody
    store->incValue("reinforce_value_hp_change", 0.5f);
    store->setValue("money", std::string("text"));       // neither do strings
    EXPECT_EQ(store->incValue("level_score", 7), 7);     // created on first use

    using Calls = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(money.calls, (Calls{{"money", 0}, {"money", 50}}));
    EXPECT_EQ(twice.calls.size(), 4u);  // registered twice, called twice per change
    EXPECT_EQ(score.calls, (Calls{{"level_score", 7}}));

    store->unRegListener(&twice, "money");  // removes the first registration only
    store->incValue("money", -20);
    EXPECT_EQ(twice.calls.size(), 5u);
    EXPECT_EQ(money.calls.back(), (std::pair<std::string, int>{"money", 30}));

    store->unRegListener(&score, "money");      // not in that list: nothing changes
    store->unRegListener(&score, "not_a_key");  // not listenable: nothing changes
    store->notifyListener("not_a_key", 1);
    EXPECT_EQ(score.calls.size(), 1u);
}

TEST_F(GameDataTest, OnlyListenableKeysAcceptListeners)
{
    ASSERT_TRUE(store->loadData());
    Recorder r;
    for (const std::string& key : GameData::listenableKeys()) EXPECT_TRUE(store->regListener(&r, key)) << key;
    LogCapture log;
    EXPECT_FALSE(store->regListener(&r, "sound"));
    EXPECT_TRUE(log.contains("out of range"));
    EXPECT_EQ(store->listeners.count("sound"), 0u);
    EXPECT_EQ(GameData::listenableKeys().size(), 11u);
}

TEST_F(GameDataTest, ListenerMayUnregisterItselfWhileBeingCalled)
{
    ASSERT_TRUE(store->loadData());
    OneShot first;
    Recorder after;
    store->regListener(&first, "killer");
    store->regListener(&after, "killer");
    store->incValue("killer", 1);
    store->incValue("killer", 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(after.calls.size(), 2u);  // not skipped when the one before it leaves
}

TEST_F(GameDataTest, IncrementsSaturateInsteadOfOverflowing)
{
    store->setValue("money", 2147483600);
    EXPECT_EQ(store->incValue("money", 1000), 2147483647);
    store->setValue("money", -2147483600);
    EXPECT_EQ(store->incValue("money", -1000), -2147483647 - 1);
}

TEST(GameDataSpliteTest, SplitsAtTheSeparatorWithoutAnEmptyLastPiece)
{
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"1,0,0", ",", {"1", "0", "0"}},
        {"1,0,0;2,1,1;", ";", {"1,0,0", "2,1,1"}},
        {"", ";", {}},
        {";a;b", ";", {";a;b"}},  // a separator at index 0 does not split
        {"a;;b", ";", {"a", "", "b"}},
        {"abc", ";", {"abc"}},
        {"a--b--", "--", {"a", "b"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = {"kept"};
        EXPECT_EQ(GameData::splite(c.text, c.sep, out), static_cast<int>(c.pieces.size()) + 1) << c.text;
        std::vector<std::string> expected = {"kept"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(out, expected) << c.text;
    }
}

class AchievementStateTest : public GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        auto& map = GlobalData::getInstance()->achievementMap;
        for (int id = 1; id <= 3; ++id) {
            TAchievementData* a = new TAchievementData();
            a->id = id;
            map[id] = a;
        }
    }
};

TEST_F(AchievementStateTest, StatesRoundTripThroughTheAchievementString)
{
    GlobalData::getInstance()->achievementMap[2]->finished = 1;
    GlobalData::getInstance()->achievementMap[2]->received = 1;
    ASSERT_TRUE(store->saveAchievement());
    EXPECT_EQ(store->getValue("achievement", ""), "1,0,0;2,1,1;3,0,0;");

    for (auto& [id, a] : GlobalData::getInstance()->achievementMap) a->finished = a->received = 0;
    store->setValue("achievement", std::string("3,1,0;9,1,1;2,1;x;1,1,1,1;"));
    ASSERT_TRUE(store->loadAchievement());
    auto& map = GlobalData::getInstance()->achievementMap;
    EXPECT_EQ(map[3]->finished, 1);
    EXPECT_EQ(map[3]->received, 0);
    EXPECT_EQ(map[2]->finished, 0);  // two parts: skipped
    EXPECT_EQ(map[1]->finished, 0);  // four parts: skipped
    EXPECT_EQ(map.size(), 3u);       // an unknown id adds nothing
}

}  // namespace
