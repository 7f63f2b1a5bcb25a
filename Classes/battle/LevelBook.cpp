#include "battle/LevelBook.h"

#include "config/ConfigData.h"
#include "progress/GameData.h"

namespace LevelBook {

void start(GameData* g)
{
    g->setValue("level_life", g->getValueToInt("life", 0));
    for (const char* key : {"level_enemy", "level_score", "level_money", "level_reward", "level_killer",
                            "level_score_total", "level_money_total", "level_reward_total"})
        g->setValue(key, 0);
}

int coinTotal(int money, float crystalRatio)
{
    float scaled = static_cast<float>(money) * (1 + crystalRatio);
    return static_cast<int>(static_cast<double>(scaled) + 0.5);
}

int bookKill(GameData* g, const TLevelEnemyData& entry, int& killedCount)
{
    g->incValue("level_score", entry.score);
    ++killedCount;
    g->setValue("level_enemy", killedCount);
    return coinTotal(entry.money, g->getValueToFloat("reinforce_value_crystal_ratio", 0));
}

int loseLife(GameData* g)
{
    int lives = g->getValueToInt("level_life", 0) - 1;
    g->setValue("level_life", lives);
    g->setValue("die", 1);
    return lives;
}

void bookWin(GameData* g, int scheduledCount)
{
    int level = g->getValueToInt("level", 1);
    g->setValue("finish_level", level);
    int maxLevel = g->getValueToInt("max_level", 1);
    g->setValue("max_level", level == maxLevel ? maxLevel + 1 : maxLevel);
    if (g->getValueToInt("level_enemy", 0) == scheduledCount) g->setValue("max_kill_enemy_ratio", 1);
    if (g->getValueToInt("level_reward", 0) == g->getValueToInt("level_reward_total", 0))
        g->setValue("max_get_reward_ratio", 1);
}

}  // namespace LevelBook
