/*
 * Checks the store that holds the game's integers, floats and strings by key: seeding the
 * defaults, telling listeners about integer changes, saturating increments, splitting text, and
 * carrying achievement states to the save file and back. The fixture sets the configured defaults
 * before a test calls loadData(), because the seeds for life, killer, shield and player are taken
 * from them. Achievement states live in the shared record map and travel through the "achievement"
 * string, so those tests clear the flags before loading to be sure that what comes back was read.
 */
#include "support/ConfigTestSupport.h"

#include "progress/GameData.h"
#include "config/GlobalData.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Keeps the calls in the order they arrive, so a test can compare the values as well as the number
// of notifications.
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
        // This changes the key's listener list while the store is still going through it.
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
        // The four numbers all differ, so a default seeded under the wrong one of these keys shows
        // up in the table of expected values.
        config->defaultLife = 3;
        config->defaultKiller = 1;
        config->defaultShield = 2;
        config->defaultPlayer = 4;
    }
    GameData* store = GameData::getInstance();
};

// Every seeded key in its order, with its type and default: the save file reads back exactly
// these, so a key dropped, renamed, retyped or moved is caught here.
TEST_F(GameDataTest, LoadSeedsEveryKeyWithItsTypeAndDefaultInOrder)
{
    ASSERT_TRUE(store->loadData());  // no save file yet
    // The numbers matter: they are compared with the type stored in each default.
    enum Type { Int = 0, Float = 1, Text = 2 };
    struct Key {
        std::string key;
        Type type;
        float value;  // the integer or float default; strings default to ""
    };
    std::vector<Key> expected = {
        {"sound", Int, 1}, {"player", Int, 4}, {"level", Int, 1}, {"max_level", Int, 1}, {"finish_level", Int, 0},
        {"max_kill_enemy_ratio", Int, 0}, {"max_get_reward_ratio", Int, 0}};
    // The twelve grade keys stand between the two literal groups because position is checked too.
    // The table comes to 7 + 12 + 39 = 58 keys.
    for (int n = 1; n <= 12; ++n) expected.push_back({"level_grade_" + std::to_string(n), Int, 0});
    const std::vector<Key> rest = {
        {"score", Int, 0}, {"money", Int, 0}, {"enemy", Int, 0}, {"life", Int, 3}, {"die", Int, 0},
        {"use_killer", Int, 0}, {"use_shield", Int, 0}, {"use_max_bullet", Int, 0}, {"reinforce_first", Int, 0},
        {"reinforce_all", Int, 0}, {"reinforce_wingman", Int, 0}, {"reinforce_killer", Int, 0},
        {"reinforce_weapon", Int, 0}, {"reinforce_hp", Int, 0}, {"reinforce_shield", Int, 0},
        {"reinforce_crystal", Int, 0}, {"reinforce_value_crystal_ratio", Float, 0},
        {"reinforce_value_bullet_grade", Float, 1.0f}, {"reinforce_value_bullet_attack", Float, 0},
        {"reinforce_value_hp_change", Float, 0}, {"reinforce_value_wingman_cnt", Float, 0},
        {"reinforce_value_wingman_weapon", Float, 0}, {"reinforce_value_shield_cnt", Float, 0},
        {"reinforce_value_killer_dura", Float, 0}, {"use_aircraft_2", Int, 0}, {"use_aircraft_3", Int, 0},
        {"use_aircraft_4", Int, 0}, {"killer", Int, 1}, {"shield", Int, 2}, {"achievement", Text, 0},
        {"day_reward_login_days", Int, 0}, {"day_reward_last_login", Int, 0}, {"tutorial_plane", Int, 0},
        {"tutorial_reward", Int, 0}, {"tutorial_killer", Int, 0}, {"tutorial_shield", Int, 0},
        {"tutorial_upgrade", Int, 0}, {"tutorial_reinforce", Int, 0}, {"tutorial_achievement", Int, 0}};
    expected.insert(expected.end(), rest.begin(), rest.end());

    ASSERT_EQ(store->defaults.size(), expected.size());
    // Counted by type so that the sizes of the three tables can be compared after the loop. A key
    // seeded into a second table as well would pass the lookups but make that table too large.
    std::size_t ints = 0, floats = 0, texts = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Key& e = expected[i];
        const TGameData& d = store->defaults[i];
        SCOPED_TRACE(e.key);
        EXPECT_EQ(d.key, e.key) << "at " << i;
        EXPECT_EQ(d.type, e.type);
        const char* key = e.key.c_str();
        switch (e.type) {
        case Int:
            ++ints;
            ASSERT_EQ(store->intValues.count(e.key), 1u);
            // No key is seeded with -99, so a value that was not found cannot pass for a default.
            EXPECT_EQ(store->getValueToInt(key, -99), static_cast<int>(e.value));
            break;
        case Float:
            ++floats;
            ASSERT_EQ(store->floatValues.count(e.key), 1u);
            EXPECT_FLOAT_EQ(store->getValueToFloat(key, -99), e.value);
            break;
        case Text:
            ++texts;
            ASSERT_EQ(store->stringValues.count(e.key), 1u);
            EXPECT_EQ(store->getValue(key, "unset"), "");
            break;
        }
    }
    // Nothing beyond the vocabulary is seeded.
    EXPECT_EQ(store->intValues.size(), ints);
    EXPECT_EQ(store->floatValues.size(), floats);
    EXPECT_EQ(store->stringValues.size(), texts);

    // The three tables are separate, and per-level keys are not seeded.
    EXPECT_EQ(store->getValueToInt("level_score", 7), 7);
    // "money" is seeded as an integer, and a float lookup of the same name does not see it or
    // convert it.
    EXPECT_FLOAT_EQ(store->getValueToFloat("money", 2.5f), 2.5f);
    std::string fallback = "x";
    // Addresses are compared, not text: for a key without a string, getValue() hands back the
    // caller's own fallback by reference. The fallback must therefore live as long as the result
    // is used.
    EXPECT_EQ(&store->getValue("money", fallback), &fallback);
}

TEST_F(GameDataTest, SeedingNeverOverwritesAValueAlreadyThere)
{
    // Both keys have a seed, 0 and 1.0, and both are set before the load, so seeding has the
    // chance to replace 777 and 3.5.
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
    // The same listener is added a second time on purpose; registration does not filter
    // duplicates.
    ASSERT_TRUE(store->regListener(&twice, "money"));
    ASSERT_TRUE(store->regListener(&score, "level_score"));

    // The value is 0 already, yet the listener hears it: setting an integer notifies even when the
    // number stays the same.
    store->setValue("money", 0);
    EXPECT_EQ(store->incValue("money", 50), 50);
    store->setValue("reinforce_value_hp_change", 0.5f);  // floats tell nobody
    store->incValue("reinforce_value_hp_change", 0.5f);
    // This goes to the string table under the same name. The integer stays at 50, as the result of
    // 30 after the later -20 shows.
    store->setValue("money", std::string("text"));       // neither do strings
    EXPECT_EQ(store->incValue("level_score", 7), 7);     // created on first use

    using Calls = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(money.calls, (Calls{{"money", 0}, {"money", 50}}));
    EXPECT_EQ(twice.calls.size(), 4u);  // registered twice, called twice per change
    EXPECT_EQ(score.calls, (Calls{{"level_score", 7}}));

    store->unRegListener(&twice, "money");  // removes the first registration only
    // With one registration left, this change adds one call to the four before it: 2 changes x 2
    // registrations + 1 = 5.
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
    // The refusal comes before a list is made for the key, so no empty entry is left behind.
    EXPECT_EQ(store->listeners.count("sound"), 0u);
    // Pins the size of the list, so adding or dropping a listenable key has to be done here as
    // well.
    EXPECT_EQ(GameData::listenableKeys().size(), 11u);
}

TEST_F(GameDataTest, ListenerMayUnregisterItselfWhileBeingCalled)
{
    ASSERT_TRUE(store->loadData());
    OneShot first;
    Recorder after;
    // The order matters: the listener that leaves must stand before the other one, because its
    // removal moves the rest of the list up during the walk.
    store->regListener(&first, "killer");
    store->regListener(&after, "killer");
    // Both are called for the first change and only `after` for the second, hence 1 and 2 calls.
    store->incValue("killer", 1);
    store->incValue("killer", 1);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(after.calls.size(), 2u);  // not skipped when the one before it leaves
}

TEST_F(GameDataTest, IncrementsSaturateInsteadOfOverflowing)
{
    // The sum would be 2147484600, which is past the largest int, 2147483647, so the result stops
    // there. The negative case stops at the lower end in the same way.
    store->setValue("money", 2147483600);
    EXPECT_EQ(store->incValue("money", 1000), 2147483647);
    store->setValue("money", -2147483600);
    // The smallest int is written as a subtraction because 2147483648 alone does not fit an int.
    EXPECT_EQ(store->incValue("money", -1000), -2147483647 - 1);
}

// No fixture is needed: splite() is static and works on its arguments alone.
TEST(GameDataSpliteTest, SplitsAtTheSeparatorWithoutAnEmptyLastPiece)
{
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    };
    // A separator at the end adds no empty piece, while two in a row within the text do give one.
    // An empty separator leaves the text whole.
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
        // The vector starts with an entry to show that splite() appends and does not clear. Its
        // result is the size of the whole vector, not the number of new pieces: "1,0,0" gives 3
        // pieces and returns 4.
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
        // The ids are consecutive here, and the records start unfinished and unclaimed, which the
        // saved string shows as "1,0,0".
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
    // Each record is written as id, finished, received and closed with a semicolon, the last one
    // too, in id order.
    EXPECT_EQ(store->getValue("achievement", ""), "1,0,0;2,1,1;3,0,0;");

    // Without this, record 2 would still hold its old flags and the check that a malformed entry
    // is skipped would mean nothing.
    for (auto& [id, a] : GlobalData::getInstance()->achievementMap) a->finished = a->received = 0;
    store->setValue("achievement", std::string("3,1,0;9,1,1;2,1;x;1,1,1,1;"));
    // Bad entries are passed over one by one and do not make the load fail; only "3,1,0" out of
    // the five takes effect.
    ASSERT_TRUE(store->loadAchievement());
    auto& map = GlobalData::getInstance()->achievementMap;
    EXPECT_EQ(map[3]->finished, 1);
    EXPECT_EQ(map[3]->received, 0);
    EXPECT_EQ(map[2]->finished, 0);  // two parts: skipped
    EXPECT_EQ(map[1]->finished, 0);  // four parts: skipped
    EXPECT_EQ(map.size(), 3u);       // an unknown id adds nothing
}

// The states reach the save file with every save and come back with the next start's load.
TEST_F(AchievementStateTest, StatesSurviveASaveAndTheNextStart)
{
    auto& map = GlobalData::getInstance()->achievementMap;
    ASSERT_TRUE(store->loadData());
    map[1]->finished = 1;
    map[3]->finished = 1;
    map[3]->received = 1;
    // saveAchievement() is not called here: saving the store has to gather the states from the map
    // by itself.
    ASSERT_TRUE(store->saveData());

    // The records stay in the map while their flags, the stored values and the seeds are cleared.
    // Flags that are set after the next load can therefore only have come from the file.
    for (auto& [id, a] : map) a->finished = a->received = 0;
    store->reset();
    store->defaults.clear();
    ASSERT_TRUE(store->loadData());
    EXPECT_EQ(map[1]->finished, 1);
    EXPECT_EQ(map[1]->received, 0);
    EXPECT_EQ(map[2]->finished, 0);
    EXPECT_EQ(map[3]->received, 1);
}

}  // namespace
