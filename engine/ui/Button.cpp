/*
 * Holds up to three state pictures and a title as protected children and shows one picture at a
 * time. Every picture load goes through loadState, which rebuilds the child list, then calls
 * layoutParts for size and position and refreshLook for visibility and shade. Changes of highlight
 * or enabled state need only refreshLook, while a new size needs only layoutParts. The title is
 * made separately, once it has both a font and a text.
 */
#include "ui/Button.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/FileUtils.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace engine::ui {

Button* Button::create() { return initAndAutorelease(new Button); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       PictureSource source)
{
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, source);
    return b;
}

bool Button::init()
{
    Widget::init();
    setTouchEnabled(true);
    return true;
}

// `slot` refers to one of the three picture members, so the lists below already see the new
// sprite. An empty name counts as success, since clearing a picture is a valid request; only a
// picture that could not be made gives false.
bool Button::loadState(RefPtr<Sprite>& slot, const std::string& name, PictureSource source, const char* state)
{
    if (slot) removeProtectedChild(slot.get());
    slot = nullptr;
    bool ok = true;
    if (!name.empty()) {
        slot = makePicture(name, source, "Button \"" + getName() + "\" " + state);
        ok = slot != nullptr;
    }
    // Keep the draw order normal, pressed, disabled, title whatever order the states load in.
    for (Node* n : Vector<Node*>(getProtectedChildren())) removeProtectedChild(n);
    for (Sprite* s : {_normal.get(), _pressed.get(), _disabled.get()}) {
        if (!s) continue;
        // A new sprite has not seen earlier setFlippedX or setFlippedY calls, so the flags are
        // applied again here.
        s->setFlippedX(_flippedX);
        s->setFlippedY(_flippedY);
        addProtectedChild(s);
    }
    if (_title) addProtectedChild(_title.get());
    layoutParts();
    refreshLook();
    return ok;
}

bool Button::loadTextureNormal(const std::string& name, PictureSource source)
{
    return loadState(_normal, name, source, "normal");
}

bool Button::loadTexturePressed(const std::string& name, PictureSource source)
{
    return loadState(_pressed, name, source, "pressed");
}

bool Button::loadTextureDisabled(const std::string& name, PictureSource source)
{
    return loadState(_disabled, name, source, "disabled");
}

// A state that fails to load does not stop the others, and the results are not passed on.
void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          PictureSource source)
{
    loadTextureNormal(normal, source);
    loadTexturePressed(pressed, source);
    loadTextureDisabled(disabled, source);
}

void Button::setContentSize(const Size& size)
{
    // Must be set before layoutParts, which would otherwise put the normal picture's size back.
    _customSize = true;
    Widget::setContentSize(size);
    layoutParts();
}

void Button::layoutParts()
{
    // Calls Node's version on purpose: the override above would mark the size as chosen by the
    // caller, and later pictures would no longer set it.
    if (!_customSize) Node::setContentSize(pictureSize(_normal.get()));
    Vec2 centre(_contentSize.width * 0.5f, _contentSize.height * 0.5f);
    for (Sprite* s : {_normal.get(), _pressed.get(), _disabled.get()}) {
        if (!s) continue;
        Size pic = pictureSize(s);
        s->setPosition(centre);
        // Each picture is stretched by its own size, so all cover the same area: in a 200 by 60
        // button, a 100 by 40 picture gets scales 2 and 1.5. A side of zero keeps scale 1 and
        // avoids a division by zero.
        s->setScaleX(pic.width > 0 ? _contentSize.width / pic.width : 1);
        s->setScaleY(pic.height > 0 ? _contentSize.height / pic.height : 1);
    }
    if (_title) _title->setPosition(centre);
}

// A disabled button does not show the pressed picture, even while highlighted. States without a
// picture fall through to the normal one, which may itself be null.
Sprite* Button::getShownPicture() const
{
    if (!isEnabled() && _disabled) return _disabled.get();
    if (isEnabled() && isHighlighted() && _pressed) return _pressed.get();
    return _normal.get();
}

void Button::refreshLook()
{
    Sprite* shown = getShownPicture();
    for (Sprite* s : {_normal.get(), _pressed.get(), _disabled.get()})
        if (s) s->setVisible(s == shown);
    if (_normal) {
        bool shade = shown == _normal.get() && isEnabled() && isHighlighted() && !_pressed;
        // White is set again in all other cases, or the shade would stay after release. A shade of
        // 170 out of 255 leaves two thirds of the brightness.
        _normal->setColor(shade ? Color3B(kPressedShade, kPressedShade, kPressedShade) : Color3B::WHITE);
    }
}

// Only the pictures are mirrored; the title stays readable.
void Button::setFlippedX(bool f)
{
    Widget::setFlippedX(f);
    for (Sprite* s : {_normal.get(), _pressed.get(), _disabled.get()})
        if (s) s->setFlippedX(f);
}

void Button::setFlippedY(bool f)
{
    Widget::setFlippedY(f);
    for (Sprite* s : {_normal.get(), _pressed.get(), _disabled.get()})
        if (s) s->setFlippedY(f);
}

void Button::setTitleText(const std::string& text)
{
    _titleText = text;
    // An existing label is changed in place. Without one, rebuildTitle makes it, provided a font
    // is set.
    if (_title)
        _title->setString(text);
    else
        rebuildTitle();
}

bool Button::setTitleFontName(const std::string& fntFile)
{
    if (!fntFile.empty() && !FileUtils::getInstance()->isFileExist(fntFile)) {
        ENGINE_LOG("Button \"%s\": font file \"%s\" not found; no title", getName().c_str(), fntFile.c_str());
        // Clearing the font makes rebuildTitle drop the old title. The text is kept, so a later
        // call with a valid font brings it back.
        _titleFont.clear();
        rebuildTitle();
        return false;
    }
    _titleFont = fntFile;
    rebuildTitle();
    return true;
}

void Button::setTitleColor(const Color3B& color)
{
    // Kept apart from the label because rebuildTitle makes new labels, which need the colour
    // again.
    _titleColor = color;
    if (_title) _title->setColor(color);
}

void Button::rebuildTitle()
{
    if (_title) removeProtectedChild(_title.get());
    _title = nullptr;
    // A missing font or text is a normal state on the way to a title, so the button simply has no
    // label until both are there.
    if (_titleFont.empty() || _titleText.empty()) return;
    _title = Label::createWithBMFont(_titleFont, _titleText, TextHAlignment::CENTER);
    _title->setColor(_titleColor);
    // Added after the pictures, so the title is drawn over them; layoutParts then centres it.
    addProtectedChild(_title.get());
    layoutParts();
}

}  // namespace engine::ui
