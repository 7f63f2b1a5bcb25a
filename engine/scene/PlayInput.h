#pragma once

#include <functional>
#include <string>

#include "scene/Node.h"

namespace engine {

// Marks the part of a scene where play happens. While it is in the running scene, the director's
// GameInput steers (keys and sticks move the synthetic finger), the pointer's arrow is hidden, and the
// named actions bound to keys and buttons reach `onAction`. Leaving the running scene (a pause scene
// pushed over the game, a scene change) turns all three off again. Add one as a child of the play layer.
class PlayInput : public Node {
public:
    using ActionHandler = std::function<void(const std::string& action)>;
    static PlayInput* create(ActionHandler onAction);

    bool init(ActionHandler onAction);
    void onEnter() override;
    void onExit() override;

protected:
    PlayInput() = default;

private:
    ActionHandler _onAction;
};

}  // namespace engine
