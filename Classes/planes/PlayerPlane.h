#pragma once

#include "planes/Aircraft.h"

// The plane the player steers. Its set-up applies the reinforcements bought in the shop (hit points,
// starting weapon grade, bullet attack) from the progress store and adds the exhaust flame; on the
// battle layer it keeps the hit-point listeners informed, and every hit shakes the layer.
class PlayerPlane : public Aircraft {
public:
    void reset() override;
    bool init(engine::Node* parent, const TAircraftData* record) override;
    // Also when immune or shielded: the layer shakes on every call.
    void reduceHp(int damage) override;
    void recoverHp(int amount) override;
    bool initHpBar(engine::Node* parent, const TAircraftData* record) override;

    // The exhaust flame under the plane.
    engine::Sprite* getFlame() const { return flame; }

    static constexpr float kShakeDuration = 0.1f;
    static constexpr float kShakeStrength = 5.0f;

private:
    engine::Sprite* flame = nullptr;  // a child of the plane
};
