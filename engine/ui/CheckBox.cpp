/*
 * Shows a background with a cross over it and flips between selected and unselected when released
 * inside. Loading either picture goes through loadPart, which rebuilds the children, lays them out
 * and refreshes the look. refreshLook derives the visible state from _selected and the highlight,
 * so whatever changes _selected has to call it.
 */
#include "ui/CheckBox.h"

#include "base/Macros.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace engine::ui {

CheckBox* CheckBox::create() { return initAndAutorelease(new CheckBox); }

CheckBox* CheckBox::create(const std::string& background, const std::string& cross, PictureSource source)
{
    CheckBox* c = create();
    if (c) {
        c->loadTextureBackground(background, source);
        c->loadTextureCross(cross, source);
    }
    return c;
}

bool CheckBox::init()
{
    Widget::init();
    setTouchEnabled(true);
    return true;
}

bool CheckBox::loadPart(RefPtr<Sprite>& slot, const std::string& name, PictureSource source, const char* part)
{
    slot = nullptr;
    bool ok = true;
    if (!name.empty()) {
        slot = makePicture(name, source, "CheckBox \"" + getName() + "\" " + part);
        ok = slot != nullptr;
    }
    // Walks a copy, since each removal changes the list. The background is added back before the
    // cross, so the cross lies on top whichever was loaded first.
    for (Node* n : Vector<Node*>(getProtectedChildren())) removeProtectedChild(n);
    if (_background) addProtectedChild(_background.get());
    if (_cross) addProtectedChild(_cross.get());
    layoutParts();
    refreshLook();
    return ok;
}

bool CheckBox::loadTextureBackground(const std::string& name, PictureSource source)
{
    return loadPart(_background, name, source, "background");
}

bool CheckBox::loadTextureCross(const std::string& name, PictureSource source)
{
    return loadPart(_cross, name, source, "cross");
}

void CheckBox::setContentSize(const Size& size)
{
    _customSize = true;
    Widget::setContentSize(size);
    layoutParts();
}

void CheckBox::layoutParts()
{
    // The box takes the background's size, or the cross's when there is no background. Node's
    // version is called so that _customSize stays false.
    if (!_customSize) Node::setContentSize(pictureSize(_background ? _background.get() : _cross.get()));
    Vec2 centre(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    for (Sprite* s : {_background.get(), _cross.get()}) {
        if (!s) continue;
        Size pic = pictureSize(s);
        s->setPosition(centre);
        // The cross keeps its proportion to the background when the box is stretched.
        Size base = _background ? pictureSize(_background.get()) : pic;
        // Both parts use the background's scale: with a 40 by 40 background in an 80 by 80 box, a
        // 20 by 20 cross is doubled to 40 by 40, not stretched to 80. Without a background the
        // cross fills the box.
        s->setScaleX(base.width > 0 ? _contentSize.width / base.width : 1);
        s->setScaleY(base.height > 0 ? _contentSize.height / base.height : 1);
    }
}

// Changes the state without calling the callback; only a release inside reports.
void CheckBox::setSelected(bool selected)
{
    _selected = selected;
    refreshLook();
}

void CheckBox::refreshLook()
{
    if (_cross) _cross->setVisible(_selected);
    uint8_t shade = isHighlighted() ? Button::kPressedShade : 255;
    if (_background) _background->setColor(Color3B(shade, shade, shade));
}

// The state changes first, so the callback already sees the new value.
void CheckBox::onReleasedInside()
{
    setSelected(!_selected);
    if (!_callback) return;
    // The callback may remove this box or set another callback. The extra reference keeps the box
    // alive until the call returns, and the copy keeps the running function intact.
    RefPtr<CheckBox> keep(this);
    Callback callback = _callback;
    callback(this, _selected ? EventType::Selected : EventType::Unselected);
}

}  // namespace engine::ui
