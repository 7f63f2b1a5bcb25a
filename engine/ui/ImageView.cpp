/*
 * Keeps one picture as a protected child of the widget, with loading and resizing both ending in
 * layoutParts, which either sizes the widget to the picture or stretches the picture to the
 * widget.
 */
#include "ui/ImageView.h"

#include "base/Macros.h"
#include "scene/Sprite.h"

namespace engine::ui {

ImageView* ImageView::create() { return initAndAutorelease(new ImageView); }

ImageView* ImageView::create(const std::string& name, PictureSource source)
{
    ImageView* v = create();
    if (v) v->loadTexture(name, source);
    return v;
}

bool ImageView::init() { return Widget::init(); }

bool ImageView::loadTexture(const std::string& name, PictureSource source)
{
    // The old child goes before the new name is tried, so a failed load leaves the view empty.
    if (_picture) removeProtectedChild(_picture.get());
    _picture = nullptr;
    bool ok = true;
    if (!name.empty()) {
        _picture = makePicture(name, source, "ImageView \"" + getName() + "\"");
        ok = _picture != nullptr;
    }
    if (_picture) {
        _picture->setFlippedX(_flippedX);
        _picture->setFlippedY(_flippedY);
        addProtectedChild(_picture.get());
    }
    layoutParts();
    return ok;
}

void ImageView::setContentSize(const Size& size)
{
    _customSize = true;
    Widget::setContentSize(size);
    layoutParts();
}

void ImageView::layoutParts()
{
    // Node's setter, because the override here would set _customSize and the size would stop
    // following the picture.
    if (!_customSize) Node::setContentSize(pictureSize(_picture.get()));
    if (!_picture) return;
    Size pic = pictureSize(_picture.get());
    _picture->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    // A 50-wide picture in a 200-wide view gets scale 4; one of zero width keeps 1 instead of
    // dividing by zero.
    _picture->setScaleX(pic.width > 0 ? _contentSize.width / pic.width : 1);
    _picture->setScaleY(pic.height > 0 ? _contentSize.height / pic.height : 1);
}

void ImageView::setFlippedX(bool f)
{
    Widget::setFlippedX(f);
    if (_picture) _picture->setFlippedX(f);
}

void ImageView::setFlippedY(bool f)
{
    Widget::setFlippedY(f);
    if (_picture) _picture->setFlippedY(f);
}

}  // namespace engine::ui
