// BMFont text: the bytes as a font, laid out in labels and text widgets of several widths. A font
// whose pages are missing is tried again with its pages pointed at a picture that exists, so that
// real fonts reach the layout too.

#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "scene/Label.h"
#include "ui/Text.h"

using namespace engine;

namespace {

const char* const kTexts[] = {
    "",
    "Vortex 1234567890",
    "two words\nand a second line, then a third that is long enough to wrap at narrow widths",
    "\xe4\xb8\xad\xe6\x96\x87 \xc3\xa9\xc3\xa8 \xf0\x9f\x9a\x80 \xff\xfe broken \xe4\xb8",
    "averyveryveryveryverylongwordwithoutanyspaceinit",
    "   \n\n  ",
};
const float kWidths[] = {0, 37.5f, 1e9f, 3e38f, -5};

// The font with every page's file="..." (quoted or not) pointing at the scratch picture.
std::string withOurPages(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    for (size_t at; (at = text.find("file=", pos)) != std::string::npos;) {
        out.append(text, pos, at - pos).append("file=\"page.png\"");
        size_t end = at + 5;
        if (end < text.size() && text[end] == '"') {
            size_t close = text.find_first_of("\"\n", end + 1);
            end = close == std::string::npos ? text.size() : text[close] == '"' ? close + 1 : close;
        } else {
            end = std::min(text.find_first_of(" \n", end), text.size());
        }
        pos = end;
    }
    return out.append(text, pos, std::string::npos);
}

void layOut()
{
    for (const char* text : kTexts) {
        for (float width : kWidths) {
            Label* label = Label::createWithBMFont("fuzz.fnt", text, TextHAlignment::CENTER);
            if (!label || !label->getFontConfiguration()) return;
            label->setMaxLineWidth(width);
            label->setAlignment(TextHAlignment::RIGHT);
            ui::Text* widget = ui::Text::create();
            widget->setString(text);
            widget->setMaxLineWidth(width);
            widget->setFontName("fuzz.fnt");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::setUp();
    std::string text(reinterpret_cast<const char*>(data), size);
    fuzz::writeScratch("fuzz.fnt", text);
    BMFontConfiguration::purgeCache();
    if (BMFontConfiguration::getOrLoad("fuzz.fnt")) {
        layOut();
    } else if (text.find("page") != std::string::npos) {
        fuzz::writeScratch("fuzz.fnt", withOurPages(text));
        BMFontConfiguration::purgeCache();
        if (BMFontConfiguration::getOrLoad("fuzz.fnt")) layOut();
    }
    BMFontConfiguration::purgeCache();
    fuzz::finishInput();
    return 0;
}
