#pragma once

#include <string>

#include "base/RefPtr.h"
#include "ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// A picture as a widget. Its size is the picture's unless set, in which case the picture is
// stretched to it. It takes no touches unless touch is enabled.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, PictureSource source = PictureSource::File);
    bool init() override;

    // An empty name clears the picture. False (and a log line) when the picture is missing.
    bool loadTexture(const std::string& name, PictureSource source = PictureSource::File);
    Sprite* getPicture() const { return _picture.get(); }

    void setContentSize(const Size& size) override;
    void setFlippedX(bool f) override;
    void setFlippedY(bool f) override;

protected:
    ImageView() = default;
    void layoutParts();

    RefPtr<Sprite> _picture;
    bool _customSize = false;
};

}  // namespace engine::ui
