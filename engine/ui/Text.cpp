/*
 * Shows a string through an inner bitmap-font label and takes that label's size as its own. The
 * setters record their value first, so a string, line width or alignment given while there is no
 * label is still there when setFontName builds one. Each then ends in fitToLabel, which sets a
 * size of zero when there is no label.
 */
#include "ui/Text.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "platform/FileUtils.h"

namespace engine::ui {

Text* Text::create() { return initAndAutorelease(new Text); }

Text* Text::create(const std::string& text, const std::string& fntFile)
{
    Text* t = create();
    if (t) {
        t->setFontName(fntFile);
        t->setString(text);
    }
    return t;
}

bool Text::init() { return Widget::init(); }

void Text::setString(const std::string& text)
{
    _text = text;
    if (_label) _label->setString(text);
    fitToLabel();
}

bool Text::setFontName(const std::string& fntFile)
{
    // The old label goes before the new file is checked, so a missing font leaves none. An empty
    // name also leaves none, but returns true.
    if (_label) removeProtectedChild(_label.get());
    _label = nullptr;
    _font = fntFile;
    bool ok = true;
    if (!fntFile.empty()) {
        if (!FileUtils::getInstance()->isFileExist(fntFile)) {
            ENGINE_LOG("Text \"%s\": font file \"%s\" not found", getName().c_str(), fntFile.c_str());
            ok = false;
        } else {
            _label = Label::createWithBMFont(fntFile, _text, _alignment, clampToInt(_maxLineWidth));
            // The label sits in the text's own space; the text's anchor does the placing.
            _label->setAnchorPoint(Vec2::ZERO);
            _label->setPosition(Vec2::ZERO);
            addProtectedChild(_label.get());
            // A label without a font configuration stays in place, yet the result is false.
            ok = _label->getFontConfiguration() != nullptr;
        }
    }
    fitToLabel();
    return ok;
}

void Text::setMaxLineWidth(float width)
{
    _maxLineWidth = width;
    if (_label) _label->setMaxLineWidth(width);
    fitToLabel();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment)
{
    _alignment = alignment;
    if (_label) _label->setAlignment(alignment);
    fitToLabel();
}

void Text::fitToLabel() { setContentSize(_label ? _label->getContentSize() : Size::ZERO); }

TextBMFont* TextBMFont::create() { return initAndAutorelease(new TextBMFont); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile)
{
    TextBMFont* t = create();
    if (t) {
        t->setFontName(fntFile);
        t->setString(text);
    }
    return t;
}

}  // namespace engine::ui
