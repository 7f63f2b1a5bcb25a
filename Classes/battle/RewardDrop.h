#pragma once

#include <vector>

#include "base/Types.h"
#include "config/ConfigData.h"
#include "planes/PlaneList.h"

namespace engine {
class Node;
}
class Aircraft;
class EnemyPlane;
class Reward;

// What a dead plane leaves on the battle layer: an enemy's coins and at most one pick-up from its
// drop list, the player's weapon upgrades and a shield. Every pick-up joins the layer at its
// z-order, at the wreck's position, and flies with the wreck's body size.
namespace RewardDrop {

// The coins `total` is paid in: as many 10s as fit, then one coin of the rest.
std::vector<int> coinValues(int total);

// The record of the first entry of `list` that wins its draw, or null. Entries of probability 1e-4
// or less are passed over without a draw, as are entries whose record is missing (logged) and, in a
// level not beyond the last one won, killer formations and shields.
const TRewardData* chooseDrop(const std::vector<TRewardGroupData*>& list, int level, int finishLevel);

// Puts a new pick-up on `layer` at `at` and starts its flight.
void launch(engine::Node* layer, Reward* reward, const engine::Vec2& at, const engine::Size& wreckSize);

// One coin worth `value` at `at`; false when no coin could be made.
bool dropCoin(engine::Node* layer, PlaneList* targets, const engine::Vec2& at, int value, const engine::Size& wreckSize);

// The coins and the drop of a dead enemy (its entry's money with the crystal reinforcement, and its
// drop list); the coin total.
int dropFromEnemy(engine::Node* layer, PlaneList* targets, EnemyPlane* enemy);

// The player's plane died: as many weapon upgrades as its grade (1 to 10) and a shield. False for null.
bool dropFromPlayer(engine::Node* layer, PlaneList* targets, Aircraft* player);

}  // namespace RewardDrop
