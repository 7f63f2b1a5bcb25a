#pragma once

#include "battle/PopupLayer.h"
#include "scene/Scene.h"

namespace engine {
class Scene;
class Texture2D;
namespace ui {
class Widget;
}
}  // namespace engine

class IHubBattle;

// The pause dialog, pushed over a picture of the game: resume (through the 3-2-1 count-down), back
// to the main menu (after a confirmation) and the sound switch. The sounds are paused while it shows.
class PauseLayer : public engine::Layer {
public:
    static engine::Scene* scene(IHubBattle* planeLayer, engine::Texture2D* picture);
    static PauseLayer* create(IHubBattle* planeLayer);
    virtual bool init(IHubBattle* planeLayer);

    void menuContinueCallback();
    void menuBackToMainMenuCallback();
    void menuSoundCallback();

    engine::ui::Widget* getResumeButton() const { return resumeButton; }
    engine::ui::Widget* getMainMenuButton() const { return mainMenuButton; }
    engine::ui::Widget* getSoundOnButton() const { return soundOnButton; }
    engine::ui::Widget* getSoundOffButton() const { return soundOffButton; }

    static constexpr const char* kLayout = "Pause/PauseScene.csb";

protected:
    PauseLayer() = default;

private:
    // Shows the button that changes the setting: "sound on" while the sound is off.
    void showSoundButtons();

    engine::ui::Widget* resumeButton = nullptr;
    engine::ui::Widget* mainMenuButton = nullptr;
    engine::ui::Widget* soundOnButton = nullptr;
    engine::ui::Widget* soundOffButton = nullptr;
    IHubBattle* planeLayer = nullptr;  // not owned
    DialogButtons buttons;
};
