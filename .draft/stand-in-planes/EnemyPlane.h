/*
 * Adds level data and a timed flight track to the plane; setLevelData also replaces weaponIds with
 * one id.
 */
#pragma once
#include "planes/Aircraft.h"
class EnemyPlane : public Aircraft {
public:
    bool init(engine::Node* p, const TAircraftData* r) override;
    void setLevelData(const TLevelEnemyData& e);
    const TLevelEnemyData& getLevelData() const { return entry; }
    virtual void fly(const TTrackData* track);
    TLevelEnemyData entry;
};
