/*
 * Checks the order rules of the command queue and the stock rule that guards launches. The queue
 * keeps commands in arrival order, ignores one it already holds, and answers -1 from front() when
 * empty. spendStock() runs the given action only when the stored count is above zero, and lowers
 * that count by one only when the action reports success.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/CommandQueue.h"

namespace {

TEST(CommandQueueTest, OldestFirstEachValueOnce)
{
    CommandQueue q;
    EXPECT_EQ(q.front(), -1);
    q.push(COMMAND_KILLER);
    q.push(COMMAND_SHIELD);
    q.push(COMMAND_KILLER);  // already queued: nothing changes
    EXPECT_EQ(q.all(), (std::vector<ECommand>{COMMAND_KILLER, COMMAND_SHIELD}));
    EXPECT_EQ(q.front(), COMMAND_KILLER);
    EXPECT_EQ(q.front(), COMMAND_KILLER) << "looking does not take";
    q.remove(COMMAND_KILLER);
    EXPECT_EQ(q.front(), COMMAND_SHIELD);
    q.remove(COMMAND_RESTART);  // not queued
    EXPECT_EQ(q.all(), (std::vector<ECommand>{COMMAND_SHIELD}));
    q.push(COMMAND_SPAWN_PLAYER);
    q.clear();
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.front(), -1);
}

class SpendStockTest : public testsupport::BattleFixture {};

TEST_F(SpendStockTest, ACommandNeedingStockRunsOnlyWithStockAndSpendsOneOnSuccess)
{
    struct Case {
        const char* what;
        int stock;
        bool succeeds;
        bool ran;
        int after;
    };
    const Case cases[] = {
        {"two in stock", 2, true, true, 1},
        {"the last one", 1, true, true, 0},
        {"none in stock: nothing happens", 0, true, false, 0},
        {"a stock below zero is no stock", -1, true, false, -1},
        {"the launch fails: the stock stays", 1, false, true, 1},
    };
    GameData* g = GameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->setValue("killer", c.stock);
        // The flag set inside the action separates a launch that failed, where ran is true and
        // spent is false, from one never attempted, where both are false.
        bool ran = false;
        bool spent = spendStock(g, "killer", [&] {
            ran = true;
            return c.succeeds;
        });
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(spent, c.ran && c.succeeds);
        EXPECT_EQ(g->getValueToInt("killer", -9), c.after);
    }
}

}  // namespace
