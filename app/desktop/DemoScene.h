#pragma once

#include "scene/Scene.h"

// The engine's show-case: sprites from the game's sheets flying under actions, text, a bar and
// particles over a scrolling background. `vortex --demo` starts it.
engine::Scene* createDemoScene();
