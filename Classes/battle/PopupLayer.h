#pragma once

#include <functional>
#include <string>

#include "base/RefPtr.h"
#include "core/EventListener.h"
#include "scene/LayerColor.h"

namespace engine {
class Node;
class Scene;
class Texture2D;
}  // namespace engine

// The buttons of a dialog that leaves the screen. A button acts when a touch that began on it ends
// on it; only the first such touch on any of a dialog's buttons acts, so a second tap before the
// scene has gone cannot pop the scene under it too.
class DialogButtons {
public:
    // Binds the child `name` of `root` (a button widget) to `act`; false, with a log line, when the
    // layout has no such button. `once`: the button is one of those that leave.
    bool bind(engine::Node* root, const std::string& name, std::function<void()> act, bool once = true);
    bool hasActed() const { return acted; }

private:
    bool acted = false;
};

// The base of the modal dialogs: a dimmed full-screen layer that takes every touch, so nothing
// below it hears one while it is shown. Each dialog builds its content in doInit.
class PopupLayer : public engine::LayerColor {
public:
    bool init() override;
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual bool doInit() = 0;

    // The backdrop: black at this opacity.
    static constexpr uint8_t kShade = 160;
    static constexpr float kOpenScale = 0.85f;
    static constexpr float kOpenTime = 0.1f;

protected:
    PopupLayer() = default;
    ~PopupLayer() override;
    // Loads the layout `file`, adds it at the centre of the window growing from 0.85 to full size and
    // fading in over 0.1 s, and returns it; null, with a log line, when it cannot be loaded.
    engine::Node* openLayout(const std::string& file);
    // A question's answers: the buttons "ButtonOk" and "ButtonCancel" in the panel "SpriteBg" of
    // `root`; false when the layout lacks any of them.
    static bool bindAnswers(engine::Node* root, DialogButtons& buttons, std::function<void()> ok,
                            std::function<void()> cancel);

    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
};

// A new scene for a screen shown over a picture of the game: `picture` (a capture, upright) at the
// centre of the visible area, dimmed to (100, 100, 100), at z-order 0 with the name "background".
// Without a picture the scene stays black behind the screen.
engine::Scene* sceneOverPicture(engine::Texture2D* picture);
