#pragma once

#include <cstddef>
#include <vector>

#include "config/ConfigData.h"

// A level's enemy schedule played against the level clock. The level's entries (in "SEQ" order) are
// expanded into one copy per repeat with absolute times; each frame the clock advances and the copies
// that have come due are handed out, one time at a time. Entries are never erased while the level
// runs: a cursor marks the first one not yet spawned, so a frame allocates nothing.
class LevelSchedule {
public:
    // Replaces the schedule with the copies of `entries` and returns the sum of their scores (what
    // the level can award). A copy's time counts from the previous entry's base time, or, for a pause
    // entry, from the last copy made so far; repeats follow at `interval`. Only the first copy of an
    // entry keeps `pause`, and only the last of a repeated entry keeps the drops.
    int build(const std::vector<TLevelEnemyData>& entries);
    void clear();

    // Copies not yet spawned.
    bool empty() const { return next >= copies.size(); }
    std::size_t pending() const { return copies.size() - next; }
    // The next copy to spawn; only when not empty.
    const TLevelEnemyData& front() const { return copies[next]; }
    // Every copy, spawned or not, in time order.
    const std::vector<TLevelEnemyData>& all() const { return copies; }
    std::size_t builtCount() const { return copies.size(); }

    // The window of `width` seconds holding the most copies, starting at a copy's time (the earliest
    // such window): its start and how many copies fall in [start, start + width). (0, 0) when empty.
    struct Window {
        float start = 0;
        int count = 0;
    };
    Window busiest(float width) const;

    float getTime() const { return levelTime; }
    void setTime(float t) { levelTime = t; }

    // One frame: the clock gains dt, then every copy whose time has come is handed to spawn(copy),
    // the clock set back to that copy's time (so a long frame spawns only the earliest of several due
    // copies and the rest keep their spacing). A due pause copy waits while hasEnemies() is true. When
    // the screen is empty and the next copy is more than a second away, the clock jumps to one second
    // before it.
    template <typename HasEnemies, typename Spawn>
    void advance(float dt, HasEnemies&& hasEnemies, Spawn&& spawn)
    {
        levelTime += dt;
        while (next < copies.size()) {
            const TLevelEnemyData& e = copies[next];
            if (e.time > levelTime) {
                // In double, as the clock's own arithmetic is.
                if (e.time > levelTime + 1.0 && !hasEnemies())
                    levelTime = static_cast<float>(levelTime + ((e.time - levelTime) - 1.0));
                return;
            }
            if (e.pause != 0 && hasEnemies()) return;
            levelTime = e.time;
            spawn(e);
            ++next;
        }
    }

private:
    std::vector<TLevelEnemyData> copies;
    std::size_t next = 0;
    float levelTime = 0;
};
