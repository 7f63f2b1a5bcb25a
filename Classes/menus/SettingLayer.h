#pragma once

#include "battle/PopupLayer.h"
#include "base/Macros.h"

namespace engine {
class Node;
namespace ui {
class CheckBox;
class Text;
}  // namespace ui
}  // namespace engine

// The settings dialog over the hangar: a sound page (one check box bound to the "sound" key), an
// about page with the version name and a help page, switched by three buttons; back closes it.
class SettingLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(SettingLayer)
    bool doInit() override;

    enum class Page { Sound, About, Help };
    void showPage(Page page);
    // Flips sound on or off as the check box does.
    void setSoundOn(bool on);
    // Closes the dialog (once, however many touches reach the button).
    void close();

    engine::Node* getLayoutRoot() const { return root; }
    engine::ui::CheckBox* getSoundCheckBox() const { return soundCheckBox; }

    static constexpr const char* kLayout = "Setting/Setting.csb";
    static constexpr float kVersionWidth = 400;

protected:
    SettingLayer() = default;

    engine::Node* root = nullptr;
    engine::Node* confTitle = nullptr;
    engine::Node* confSound = nullptr;
    engine::ui::CheckBox* soundCheckBox = nullptr;
    engine::Node* aboutPicture = nullptr;
    engine::ui::Text* versionLabel = nullptr;
    engine::Node* helpPicture = nullptr;
    bool closing = false;
};
