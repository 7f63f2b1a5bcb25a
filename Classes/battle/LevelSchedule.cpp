/*
 * Expands a level's entries into single timed copies, puts them in time order and finds the
 * busiest stretch among them. Building also rewinds the cursor that advance() moves through the
 * copies.
 */
#include "battle/LevelSchedule.h"

#include <algorithm>

int LevelSchedule::build(const std::vector<TLevelEnemyData>& entries)
{
    copies.clear();
    next = 0;
    int scoreTotal = 0;
    float base = 0;
    for (const TLevelEnemyData& e : entries) {
        // An entry with time 2, repeat 3 and interval 0.5 gives copies at 2, 2.5 and 3. With time
        // 1, a pause entry after it starts at 4, a plain one at 3.
        if (e.pause == 1 && !copies.empty())
            base = e.time + copies.back().time;
        else
            base = base + e.time;
        for (int j = 0; j < e.repeat; ++j) {
            TLevelEnemyData copy = e;
            copy.time = base + j * e.interval;
            if (e.repeat > 1 && j < e.repeat - 1) copy.rewards.clear();
            if (j > 0) copy.pause = 0;
            copies.push_back(copy);
            scoreTotal += e.score;
        }
    }
    // Stable, so copies due at the same moment keep the order of their entries.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const TLevelEnemyData& a, const TLevelEnemyData& b) { return a.time < b.time; });
    return scoreTotal;
}

void LevelSchedule::clear()
{
    copies.clear();
    next = 0;
}

LevelSchedule::Window LevelSchedule::busiest(float width) const
{
    Window best;
    std::size_t end = 0;
    for (std::size_t begin = 0; begin < copies.size(); ++begin) {
        if (end < begin) end = begin;
        while (end < copies.size() && copies[end].time < copies[begin].time + width) ++end;
        int count = static_cast<int>(end - begin);
        if (count > best.count) best = {copies[begin].time, count};
    }
    return best;
}
