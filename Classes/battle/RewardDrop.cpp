/*
 * Works out what a dead plane leaves and sets it flying. For an enemy the coin total is split into
 * coin values, each made into a pick-up, and then its drop list is drawn; for the player the
 * bullet level sets the number of weapon upgrades. Both ways end in launch, which adds, places and
 * starts a pick-up in that order.
 */
#include "battle/RewardDrop.h"

#include "Common/Utils.h"
#include "battle/LevelBook.h"
#include "battle/Reward.h"
#include "battle/RewardCreator.h"
#include "config/GlobalData.h"
#include "planes/EnemyPlane.h"
#include "progress/GameData.h"
#include "scene/Node.h"

using namespace engine;

namespace RewardDrop {

namespace {

constexpr int kCoinValue = 10;
constexpr double kLeastProbability = 1e-4;
constexpr int kMostPlayerUpgrades = 10;

bool isStockType(const std::string& type) { return type == "KILLER" || type == "SHIELD"; }

}  // namespace

std::vector<int> coinValues(int total)
{
    std::vector<int> coins;
    if (total <= 0) return coins;
    // A total of 37 gives three coins of 10 and then one of 7; a total of 40 gives four of 10 and
    // no rest.
    coins.assign(static_cast<std::size_t>(total / kCoinValue), kCoinValue);
    if (total % kCoinValue > 0) coins.push_back(total % kCoinValue);
    return coins;
}

const TRewardData* chooseDrop(const std::vector<TRewardGroupData*>& list, int level, int finishLevel)
{
    for (const TRewardGroupData* entry : list) {
        // The negated comparison also passes over a probability that is NaN, which no comparison
        // with > accepts.
        if (!entry || !(static_cast<double>(entry->probability) > kLeastProbability)) continue;
        const TRewardData* record = GlobalData::getInstance()->getRewardData(entry->rewardId);
        if (!record) {
            GAME_ERROR("Drop list: no reward record %d; the entry is skipped", entry->rewardId);
            continue;
        }
        // Killer formations and shields drop only in a level beyond the last one won.
        if (isStockType(record->type) && level <= finishLevel) continue;
        // Each entry has its own draw and the first winner ends the search, so the position in the
        // list matters: an entry of probability 1 hides those behind it.
        if (getRandom() <= entry->probability) return record;
    }
    return nullptr;
}

void launch(Node* layer, Reward* reward, const Vec2& at, const Size& wreckSize)
{
    if (!layer || !reward) return;
    layer->addChild(reward, Reward::kZOrder);
    // fly takes the current position as its start, so the position has to be set before it.
    reward->setPosition(at);
    reward->fly(wreckSize);
}

bool dropCoin(Node* layer, PlaneList* targets, const Vec2& at, int value, const Size& wreckSize)
{
    // dynamic_cast of null gives null, so one test covers a failed creation as well.
    auto* coin = dynamic_cast<RewardMoney*>(RewardCreator::create(layer, targets, "MONEY"));
    if (!coin) return false;
    coin->setMoney(value);
    launch(layer, coin, at, wreckSize);
    return true;
}

int dropFromEnemy(Node* layer, PlaneList* targets, EnemyPlane* enemy)
{
    if (!enemy) return 0;
    GameData* g = GameData::getInstance();
    const TLevelEnemyData& entry = enemy->getLevelData();
    Size wreck = enemy->getBodySize();
    Vec2 at = enemy->getPosition();

    int total = LevelBook::coinTotal(entry.money, g->getValueToFloat("reinforce_value_crystal_ratio", 0));
    for (int value : coinValues(total)) dropCoin(layer, targets, at, value, wreck);

    const TRewardData* drop =
        chooseDrop(entry.rewards, g->getValueToInt("level", 1), g->getValueToInt("finish_level", 0));
    // create may give null for a record its kind refuses; launch then does nothing.
    if (drop) launch(layer, RewardCreator::create(layer, targets, drop), at, wreck);
    return total > 0 ? total : 0;
}

bool dropFromPlayer(Node* layer, PlaneList* targets, Aircraft* player)
{
    if (!player) return false;
    int n = player->getBulletLevel();
    // Outside 1 to 10 nothing is dropped, not even the shield, yet the result is true: it only
    // tells that there was a player.
    if (n < 1 || n > kMostPlayerUpgrades) return true;
    Size wreck = player->getBodySize();
    Vec2 at = player->getPosition();
    for (int i = 0; i < n; ++i) launch(layer, RewardCreator::create(layer, targets, "WEAPON"), at, wreck);
    launch(layer, RewardCreator::create(layer, targets, "SHIELD"), at, wreck);
    return true;
}

}  // namespace RewardDrop
