#pragma once

#include <vector>

#include "base/Types.h"
#include "config/ConfigData.h"
#include "planes/Aircraft.h"
#include "planes/GameObject.h"

// One bomber of the killer formation: a plane of the player's side (kind 3) flying on the battle
// layer, its weapons there too, with the bullet attack reinforcement.
class Killer : public Aircraft {
public:
    bool init(engine::Node* parent, const TAircraftData* record) override;
    // Leaves play at the end of its flight: its weapons stop and are let go, so they dismantle once
    // their last bullet is back.
    void leave();

    static constexpr int kZOrder = 3400;
};

// The formation: eleven killers in a wedge that rise from the bottom firing, hover a while (immune
// until the hover ends), then leave through the top. The killers are children of the battle layer;
// the formation only places and scripts them, and leaves its parent once the last one is done.
class KillerGroup : public GameObjectContainer {
public:
    static KillerGroup* create(engine::Node* parent, const TAircraftData* record);

    // Puts every killer at `p` plus its offset; the formation node itself stays where it is.
    void setPosition(const engine::Vec2& p) override;
    void setPosition(float x, float y) { setPosition(engine::Vec2(x, y)); }
    void reset() override {}
    void destory() override;

    virtual void fly();
    virtual void startShoot();
    virtual void stopShoot();
    virtual bool init(engine::Node* parent, const TAircraftData* record);

    void flyDone(Killer* killer);

    const std::vector<engine::Vec2>& getFormationOffsets() const { return formationOffsets; }
    // The hover in seconds: 1 plus the "killer" reinforcement's extra time.
    static float hoverTime();

    TAircraftData data;

    static constexpr float kRiseTime = 0.5f;
    static constexpr float kRise = 300;
    static constexpr float kHover = 100;
    static constexpr float kLeaveTime = 1.5f;
    static constexpr float kLeave = 600;

protected:
    KillerGroup() = default;

private:
    std::vector<engine::Vec2> formationOffsets;
};
