#pragma once

#include "config/ConfigData.h"
#include "planes/PlaneList.h"

namespace engine {
class Node;
}
class Reward;

// Makes the pick-up of a record's type. Every pick-up made counts towards the level's pick-up total
// and, by its SCORE attribute, the level's score base; one that cannot be made counts for nothing.
// The result is autoreleased: the caller adds it to the battle layer.
class RewardCreator {
public:
    // Null, logged, for an unknown type or a record the kind cannot use.
    static Reward* create(engine::Node* parent, PlaneList* targets, const TRewardData* data);
    // The first record of that type.
    static Reward* create(engine::Node* parent, PlaneList* targets, const char* type);
    static Reward* create(engine::Node* parent, PlaneList* targets, int id);
};
