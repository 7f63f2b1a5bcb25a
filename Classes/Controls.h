#pragma once

namespace engine {
class GameInput;
}

// The game's controls beside the finger: the named actions keys and controller buttons raise during
// a level (docs/input.md). The game scene hears them through an engine::PlayInput on its play layer,
// which also turns steering on while the level is on screen.
namespace Controls {

constexpr const char* kKiller = "killer";
constexpr const char* kShield = "shield";
constexpr const char* kPause = "pause";

// Space or K: killer; L: shield; P or Escape: pause (Escape stays the back key for the menus);
// a controller's A, B and Start likewise. Its Back button is the back key.
void install(engine::GameInput* input);

}  // namespace Controls
