#pragma once

#include <functional>
#include <string>

#include "actions/Action.h"
#include "base/Types.h"

namespace engine {
class ClippingNode;
class Node;
class Texture2D;
}  // namespace engine

// Shared helpers that need the engine's scene graph. All run on the main thread.

// A new action: waits `delay` seconds, then calls `callback` once. Run it on any node.
engine::FiniteTimeAction* delayToDo(float delay, const std::function<void()>& callback);

// Draws the running scene into a new texture of the visible size and keeps it as the latest capture
// (one reference, the previous capture released). Dialogs show it as their backdrop.
engine::Texture2D* captureScreen();
// The last capture, or null.
engine::Texture2D* getLatestScreen();

// The glint that sweeps across a menu button: the mask picture clips a light picture that runs over
// it for ever. Adds the clipping node to `node` at `position` and returns it. `spare` is unused.
engine::ClippingNode* LayerAddLight(engine::Node* node, const engine::Vec2& position, const std::string& maskFile,
                                    int maskX, int maskY, const std::string& lightFile, int spare, int lightY);
