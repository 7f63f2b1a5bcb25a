#pragma once

// What the display asks of the battle layer: a killer formation and a shield from the stock. Each
// spends one when it can be used and says whether it did; without stock nothing happens.
class IHubBattle {
public:
    virtual bool useKiller() = 0;
    virtual bool useShield() = 0;

protected:
    ~IHubBattle() = default;
};
