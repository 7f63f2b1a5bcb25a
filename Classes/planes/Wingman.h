#pragma once

#include "planes/Aircraft.h"

// A small escort plane, a child of its leader: created in pairs (left mirrored, right not), it copies
// the leader's grade changes and targets and fires its own weapons onto the leader's parent. It is in
// no list of the battle layer, so nothing collides with it.
class Wingman : public Aircraft {
public:
    bool init(engine::Node* parent, const TAircraftData* record) override;
    // Weapons of `grade` on the leader's parent; the grade is set by the leader's calls beforehand.
    // A wingman without weapon grades flies without weapons.
    bool initBullet(engine::Node* parent, const TAircraftData* record, unsigned grade, float attackBonus) override;

    // At the leader's centre `c` shifted by the record's start offset (x by its whole points, to the left).
    virtual void setLeft(const engine::Vec2& leaderCentre);
    virtual void setRight(const engine::Vec2& leaderCentre);
};
