#pragma once

#include "progress/GameData.h"

namespace testsupport {

// A player who has seen every tutorial, for tests about the screens and the game rather than the
// first-time guidance (the tutorials' own tests start from a new player).
inline void seenEveryTutorial()
{
    for (const char* key : {"tutorial_plane", "tutorial_reward", "tutorial_killer", "tutorial_shield",
                            "tutorial_upgrade", "tutorial_reinforce", "tutorial_achievement"})
        GameData::getInstance()->setValue(key, 1);
}

}  // namespace testsupport
