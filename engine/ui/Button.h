#pragma once

#include <string>

#include "base/RefPtr.h"
#include "ui/Widget.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace engine::ui {

// A push button: a normal, a pressed and a disabled picture and an optional bitmap-font title.
// A state without a picture of its own shows the normal picture; held down without a pressed
// picture, the normal picture is darkened. Its size is the normal picture's unless set, in which
// case every picture is stretched to it.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          PictureSource source = PictureSource::File);
    bool init() override;

    // An empty name clears that state's picture. False (and a log line) when the picture is missing.
    bool loadTextureNormal(const std::string& name, PictureSource source = PictureSource::File);
    bool loadTexturePressed(const std::string& name, PictureSource source = PictureSource::File);
    bool loadTextureDisabled(const std::string& name, PictureSource source = PictureSource::File);
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureSource source = PictureSource::File);

    // The title is drawn centred over the pictures once both a font and a text are set.
    void setTitleText(const std::string& text);
    const std::string& getTitleText() const { return _titleText; }
    // False (and a log line) when the font file is missing.
    bool setTitleFontName(const std::string& fntFile);
    const std::string& getTitleFontName() const { return _titleFont; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return _titleColor; }
    Label* getTitleLabel() const { return _title.get(); }

    // The picture on show now (null when it has none).
    Sprite* getShownPicture() const;
    Sprite* getNormalPicture() const { return _normal.get(); }
    Sprite* getPressedPicture() const { return _pressed.get(); }
    Sprite* getDisabledPicture() const { return _disabled.get(); }

    void setContentSize(const Size& size) override;
    void setFlippedX(bool f) override;
    void setFlippedY(bool f) override;

    // How much a held button without a pressed picture darkens its normal picture.
    static constexpr uint8_t kPressedShade = 170;

protected:
    Button() = default;
    void onHighlightChanged() override { refreshLook(); }
    void onEnabledChanged() override { refreshLook(); }
    bool loadState(RefPtr<Sprite>& slot, const std::string& name, PictureSource source, const char* state);
    void layoutParts();
    void refreshLook();
    void rebuildTitle();

    RefPtr<Sprite> _normal, _pressed, _disabled;
    RefPtr<Label> _title;
    std::string _titleText, _titleFont;
    Color3B _titleColor = Color3B::WHITE;
    bool _customSize = false;
};

}  // namespace engine::ui
