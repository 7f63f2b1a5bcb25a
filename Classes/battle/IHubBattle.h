#pragma once

#include "planes/PlaneList.h"

// What the display asks of the battle layer: launch a killer formation, turn the enemy bullets into
// coins, and the player's planes (the first one carries the shield bubble).
class IHubBattle {
public:
    virtual bool spwanKiller() = 0;
    virtual int bulletShield() = 0;
    virtual PlaneList& getMyPlanes() = 0;

protected:
    ~IHubBattle() = default;
};
