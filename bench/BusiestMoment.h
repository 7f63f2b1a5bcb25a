#pragma once

// The busiest moment of the game's schedules, found from the configuration: for every level, its
// schedule is built as the level builds it and each enemy copy is taken to be on screen from its
// spawn for the length of its track; the one-second window with the most enemies on screen, over
// all levels, is the busiest second of the hardest level.

#include <vector>

#include "battle/LevelSchedule.h"
#include "config/GlobalData.h"

namespace {

struct Moment {
    int level = 0;
    float start = 0;
    std::vector<TLevelEnemyData> enemies;  // copies on screen in [start, start + 1)
};

inline float trackLength(const TTrackData* track)
{
    float d = 0;
    for (const TPos& p : track->segments) d += p.dura;
    return d;
}

inline Moment busiestMoment()
{
    GlobalData* config = GlobalData::getInstance();
    Moment best;
    for (const TLevelData* level : config->levelList) {
        LevelSchedule s;
        s.build(level->enemies);
        const std::vector<TLevelEnemyData>& copies = s.all();
        for (const TLevelEnemyData& at : copies) {
            std::vector<TLevelEnemyData> onScreen;
            for (const TLevelEnemyData& c : copies) {
                const TTrackData* track = config->getTrackData(c.trackId);
                if (c.type != 1 || !track) continue;
                if (c.time < at.time + 1 && c.time + trackLength(track) >= at.time) onScreen.push_back(c);
            }
            if (onScreen.size() > best.enemies.size()) best = {level->id, at.time, onScreen};
        }
    }
    return best;
}

}  // namespace
