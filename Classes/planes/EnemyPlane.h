#pragma once

#include "config/ConfigData.h"
#include "planes/Aircraft.h"

// An ordinary enemy: flies its track as one action chain built when it starts, firing from the
// start; at the end it hovers when strictly inside the playfield and leaves play otherwise. A hit
// flashes it red for a moment. Bosses derive from it.
class EnemyPlane : public Aircraft {
public:
    void reset() override;
    bool init(engine::Node* parent, const TAircraftData* record) override;
    // Every call flashes the plane, also when it is immune or the damage is 0.
    void reduceHp(int damage) override;

    virtual void setLevelData(const TLevelEnemyData& entry);
    using Aircraft::fly;
    virtual void fly(const TTrackData* track);
    // The end of the track: hover inside the playfield, else out of play and removal queued.
    void flyDone();

    // The schedule entry that spawned the plane: its score, money and drops.
    const TLevelEnemyData& getLevelData() const { return levelEnemyData; }

    static constexpr float kFlashTime = 0.08f;
    static constexpr int kFlightTag = 0x464c5900;

protected:
    TLevelEnemyData levelEnemyData;
};
