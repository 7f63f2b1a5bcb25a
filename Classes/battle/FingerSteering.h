#pragma once

#include <algorithm>
#include <vector>

// Which finger steers the player's plane: one at a time, the first one down. Fingers that come down
// while it is down are taken (nothing below them hears them) but move nothing, so a second finger
// never adds its motion to the first one's. When the steering finger lifts, the oldest finger still
// down steers on; the plane moves by motion only, so the hand-over makes no jump.
class FingerSteering {
public:
    // A finger came down on the game (not on a button of the display, which takes its own).
    void began(int touchId)
    {
        if (std::find(down.begin(), down.end(), touchId) == down.end()) down.push_back(touchId);
    }
    // Whether this finger's motion moves the plane.
    bool steers(int touchId) const { return !down.empty() && down.front() == touchId; }
    // A finger lifted or was cancelled.
    void ended(int touchId) { down.erase(std::remove(down.begin(), down.end(), touchId), down.end()); }
    int steeringId() const { return down.empty() ? -1 : down.front(); }

private:
    std::vector<int> down;  // fingers down, oldest first
};
