#pragma once

#include "menus/TutorialLayer.h"

namespace testsupport {

// A player who has seen every tutorial, for tests about the screens and the game rather than the
// first-time guidance (the tutorials' own tests start from a new player).
inline void seenEveryTutorial() { TutorialLayer::markAllSeen(); }

}  // namespace testsupport
