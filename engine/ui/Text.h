#pragma once

#include <string>

#include "base/RefPtr.h"
#include "scene/Label.h"
#include "ui/Widget.h"

namespace engine::ui {

// Text in a bitmap font (.fnt), with an optional maximum line width (0: no wrap) and the alignment
// of its lines. Its size is the size of the laid-out text. With a missing font it shows nothing but
// keeps its string.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fntFile);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // False (and a log line) when the font file is missing.
    bool setFontName(const std::string& fntFile);
    const std::string& getFontName() const { return _font; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const { return _alignment; }

    // The label that draws the text; null without a font.
    Label* getLabel() const { return _label.get(); }

protected:
    Text() = default;
    void fitToLabel();

    RefPtr<Label> _label;
    std::string _text, _font;
    float _maxLineWidth = 0;
    TextHAlignment _alignment = TextHAlignment::LEFT;
};

// The layouts' plain bitmap-font label: a Text without wrapping.
class TextBMFont : public Text {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);

protected:
    TextBMFont() = default;
};

}  // namespace engine::ui
