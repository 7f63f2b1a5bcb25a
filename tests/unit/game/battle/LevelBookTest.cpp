/*
 * Checks the static LevelBook functions that keep a level's running totals under string keys in
 * the GameData singleton. Each test writes the keys it needs, calls LevelBook, then reads the keys
 * back with -1 as the fallback, so a key that was not written cannot pass for a zero. The keys are
 * the shared state: a start resets the counters, kills and lost lives change them, and a win turns
 * them into progress. That is why each test sets up its own values first.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/LevelBook.h"

namespace {

class LevelBookTest : public testsupport::BattleFixture {
protected:
    GameData* g() { return GameData::getInstance(); }
};

TEST_F(LevelBookTest, StartTakesTheLivesAndClearsTheLevelCounters)
{
    g()->setValue("life", 4);
    // Every counter gets a nonzero value first, so a start() that skips one of them fails under
    // that key's name.
    for (const char* key : {"level_enemy", "level_score", "level_money", "level_reward", "level_killer",
                            "level_score_total", "level_money_total", "level_reward_total"})
        g()->setValue(key, 9);
    g()->setValue("money", 120);
    LevelBook::start(g());
    EXPECT_EQ(g()->getValueToInt("level_life", -1), 4);
    for (const char* key : {"level_enemy", "level_score", "level_money", "level_reward", "level_killer",
                            "level_score_total", "level_money_total", "level_reward_total"})
        EXPECT_EQ(g()->getValueToInt(key, -1), 0) << key;
    EXPECT_EQ(g()->getValueToInt("money", -1), 120) << "the player's own money is not the level's";
}

TEST_F(LevelBookTest, KillsBookScoreCountAndMoneyWithTheCrystalBonus)
{
    struct Case {
        int money;
        float ratio;
        int total;
    };
    // The total is money x (1 + ratio) with halves rounded up: 7 x 1.5 = 10.5 gives 11 and 10 x
    // 1.25 = 12.5 gives 13, while 3 x 1.1 = 3.3 stays 3.
    const Case cases[] = {{10, 0, 10}, {7, 0.5f, 11}, {3, 0.1f, 3}, {9, 0.5f, 14}, {0, 2, 0}, {10, 0.25f, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.money << " x (1 + " << c.ratio << ")");
        EXPECT_EQ(LevelBook::coinTotal(c.money, c.ratio), c.total);
    }

    LevelBook::start(g());
    g()->setValue("reinforce_value_crystal_ratio", 0.5f);
    TLevelEnemyData e;
    e.score = 30;
    e.money = 7;
    // bookKill() counts up this variable of the caller as well as the stored "level_enemy", so
    // both must end at 2.
    int killed = 0;
    EXPECT_EQ(LevelBook::bookKill(g(), e, killed), 11);
    EXPECT_EQ(LevelBook::bookKill(g(), e, killed), 11);
    EXPECT_EQ(killed, 2);
    EXPECT_EQ(g()->getValueToInt("level_enemy", -1), 2);
    EXPECT_EQ(g()->getValueToInt("level_score", -1), 60);
    EXPECT_EQ(g()->getValueToInt("level_money", -1), 0) << "the money comes as coins, booked when collected";
}

TEST_F(LevelBookTest, ALostLifeCountsDownAndMarksTheDeath)
{
    g()->setValue("level_life", 2);
    EXPECT_EQ(LevelBook::loseLife(g()), 1);
    EXPECT_EQ(g()->getValueToInt("die", -1), 1);
    EXPECT_EQ(LevelBook::loseLife(g()), 0);
    EXPECT_EQ(g()->getValueToInt("level_life", -1), 0);
}

TEST_F(LevelBookTest, AWinOpensTheNextLevelOnlyFromTheLastOneOpen)
{
    struct Case {
        const char* what;
        int level, maxLevel;
        int enemies, scheduled;
        int rewards, rewardTotal;
        int maxLevelAfter, killRatio, rewardRatio;
    };
    // max_level moves on only when the level won equals it. The kill ratio is 1 when the booked
    // kills reach the scheduled number, so 39 of 40 gives 0.
    const Case cases[] = {
        {"the last level open, every enemy and pick-up", 3, 3, 40, 40, 5, 5, 4, 1, 1},
        {"a level played again", 2, 5, 39, 40, 4, 5, 5, 0, 0},
        {"nothing dropped and nothing taken counts as all", 1, 1, 10, 12, 0, 0, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The results of one case must not reach the next, so the stored values are reset and
        // loaded again before the case's own are set.
        g()->reset();
        g()->loadData();
        g()->setValue("level", c.level);
        g()->setValue("max_level", c.maxLevel);
        g()->setValue("level_enemy", c.enemies);
        g()->setValue("level_reward", c.rewards);
        g()->setValue("level_reward_total", c.rewardTotal);
        LevelBook::bookWin(g(), c.scheduled);
        EXPECT_EQ(g()->getValueToInt("finish_level", -1), c.level);
        EXPECT_EQ(g()->getValueToInt("max_level", -1), c.maxLevelAfter);
        EXPECT_EQ(g()->getValueToInt("max_kill_enemy_ratio", -1), c.killRatio);
        EXPECT_EQ(g()->getValueToInt("max_get_reward_ratio", -1), c.rewardRatio);
    }
}

}  // namespace
