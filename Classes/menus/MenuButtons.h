#pragma once

#include <functional>
#include <string>

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

// The menus' buttons act when a touch ends on them, after the click sound.
namespace menus {

constexpr int kClickSound = 105;

// Finds the button `name` under `root` and calls `action` on each tap, after the click sound. Null
// (and one log line naming `who`) when the layout has no such button.
engine::ui::Button* bindButton(engine::Node* root, const std::string& name, const std::function<void()>& action,
                               const char* who);

// `n` as the menus show figures ("%d").
std::string decimal(int n);

// Shows `node` at opacity 0 and scale `from`, then fades it in while scaling it to `to`.
void popIn(engine::Node* node, float from, float to, float seconds);

}  // namespace menus
