/*
 * Turns a reward record into a live pick-up: the type text picks the class, init dresses it, and
 * only when that has worked do the level's totals grow. The overloads by type name and by id just
 * look the record up in GlobalData and pass it on, so the counting sits in one place.
 */
#include "battle/RewardCreator.h"

#include <string>

#include "Common/Utils.h"
#include "battle/Reward.h"
#include "config/GlobalData.h"
#include "progress/GameData.h"

namespace {

Reward* newOfType(const std::string& type)
{
    if (type == "WEAPON") return new RewardWeapon;
    if (type == "DEFENCE") return new RewardDefence;
    if (type == "HEALTH") return new RewardHealth;
    if (type == "KILLER") return new RewardWingman;
    if (type == "SHIELD") return new RewardShield;
    if (type == "MONEY") return new RewardMoney;
    return nullptr;
}

}  // namespace

Reward* RewardCreator::create(engine::Node* parent, PlaneList* targets, const TRewardData* data)
{
    if (!data) return nullptr;
    Reward* reward = newOfType(data->type);
    if (!reward) {
        GAME_ERROR("RewardCreator::create : reward %d has the unknown type '%s'", data->id, data->type.c_str());
        return nullptr;
    }
    if (!reward->init(parent, targets, data)) {
        // autorelease has not been called yet, so a refused pick-up must be deleted by hand.
        delete reward;
        return nullptr;
    }
    reward->autorelease();
    GameData* g = GameData::getInstance();
    auto score = data->attrs.find("SCORE");
    // The attribute is a float and loses its fraction here: a SCORE of 50.9 adds 50.
    if (score != data->attrs.end()) g->incValue("level_score_total", static_cast<int>(score->second));
    g->incValue("level_reward_total", 1);
    return reward;
}

Reward* RewardCreator::create(engine::Node* parent, PlaneList* targets, const char* type)
{
    const TRewardData* data = GlobalData::getInstance()->getRewardData(type);
    if (!data) {
        // A null type ends up here too, and %s must not be given a null pointer.
        GAME_LOG("RewardCreator::create : pData is NULL. Reward type = %s", type ? type : "");
        return nullptr;
    }
    return create(parent, targets, data);
}

Reward* RewardCreator::create(engine::Node* parent, PlaneList* targets, int id)
{
    const TRewardData* data = GlobalData::getInstance()->getRewardData(id);
    if (!data) {
        GAME_ERROR("RewardCreator::create : no reward record %d", id);
        return nullptr;
    }
    return create(parent, targets, data);
}
