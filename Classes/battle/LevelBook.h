#pragma once

struct TLevelEnemyData;
class GameData;

// What one attempt at a level writes into the progress store: the level's counters reset when it
// starts, each kill's score and money, a lost life, and the records of a won level.
namespace LevelBook {

// "level_life" from "life"; every other level counter to 0.
void start(GameData* progress);

// The money an enemy's entry carries with the crystal reinforcement: money x (1 + ratio) in float,
// then + 0.5 in double, truncated.
int coinTotal(int money, float crystalRatio);

// One enemy of `entry` killed: its score and the kill count ("level_enemy" mirrors `killedCount`,
// which gains 1). Returns the money its coins carry; each coin books its share when collected.
int bookKill(GameData* progress, const TLevelEnemyData& entry, int& killedCount);

// The player's plane is lost: one life less and "die" set; the lives left.
int loseLife(GameData* progress);

// The level is won: "finish_level", the next level unlocked when this was the last one open, and
// the full-kill and all-pick-ups records.
void bookWin(GameData* progress, int scheduledCount);

}  // namespace LevelBook
