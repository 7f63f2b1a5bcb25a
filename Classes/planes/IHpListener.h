#pragma once

// Told about the player's hit points (the heads-up display, through the battle layer).
class IHpListener {
public:
    virtual void updateHp(int hp) = 0;
    virtual void updateMaxHp(int maxHp) = 0;

protected:
    ~IHpListener() = default;
};

// Told about a boss's hit points while it is on screen.
class IBossHpListener {
public:
    virtual void displayBossHp() = 0;
    virtual void hideBossHp() = 0;
    virtual void updateBossHp(int hp) = 0;
    virtual void updateBossMaxHp(int maxHp) = 0;

protected:
    ~IBossHpListener() = default;
};
