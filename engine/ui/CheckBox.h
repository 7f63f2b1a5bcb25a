#pragma once

#include <functional>
#include <string>

#include "base/RefPtr.h"
#include "ui/Widget.h"

namespace engine {
class Sprite;
}

namespace engine::ui {

// A check box: a background picture and a cross shown over it while selected. A tap (a touch that
// begins and ends on it) flips the state and reports Selected or Unselected; setSelected does not
// report. Its size is the background's unless set, in which case both pictures are stretched to it.
class CheckBox : public Widget {
public:
    enum class EventType { Selected, Unselected };
    using Callback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            PictureSource source = PictureSource::File);
    bool init() override;

    // False (and a log line) when the picture is missing.
    bool loadTextureBackground(const std::string& name, PictureSource source = PictureSource::File);
    bool loadTextureCross(const std::string& name, PictureSource source = PictureSource::File);

    void setSelected(bool selected);
    bool isSelected() const { return _selected; }
    void addEventListener(const Callback& callback) { _callback = callback; }

    Sprite* getBackgroundPicture() const { return _background.get(); }
    Sprite* getCrossPicture() const { return _cross.get(); }

    void setContentSize(const Size& size) override;

protected:
    CheckBox() = default;
    void onReleasedInside() override;
    void onHighlightChanged() override { refreshLook(); }
    bool loadPart(RefPtr<Sprite>& slot, const std::string& name, PictureSource source, const char* part);
    void layoutParts();
    void refreshLook();

    RefPtr<Sprite> _background, _cross;
    Callback _callback;
    bool _selected = false;
    bool _customSize = false;
};

}  // namespace engine::ui
