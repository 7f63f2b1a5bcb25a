#pragma once

#include "base/Macros.h"
#include "battle/PopupLayer.h"

namespace engine {
class Scene;
class Texture2D;
}  // namespace engine

// Asked when the last life is lost: OK plays the level again, Cancel leaves for the hangar. Either
// answer leaves its command for the battle layer and pops the question's scene.
class RestartGameLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(RestartGameLayer)
    // The question over `picture` in a scene of its own, for the battle layer to push; null when the
    // question cannot be built.
    static engine::Scene* scene(engine::Texture2D* picture);
    bool doInit() override;
    void btnOkTouchListener();
    void btnCancelTouchListener();

    static constexpr const char* kLayout = "Pause/RestartGame.csb";

protected:
    RestartGameLayer() = default;

private:
    DialogButtons buttons;
};
