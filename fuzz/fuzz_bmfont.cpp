// BMFont text: the bytes as a font, laid out in labels and text widgets of several widths. A font
// whose pages are missing is tried again with its pages pointed at a picture that exists, so that
// real fonts reach the layout too.

#include <regex>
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
const float kWidths[] = {0, 1, 37.5f, 480, 1e9f, 3e38f, -5};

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
        static const std::regex file("file=(\"[^\"\\n]*\"|[^ \\n]*)");
        fuzz::writeScratch("fuzz.fnt", std::regex_replace(text, file, "file=\"page.png\""));
        BMFontConfiguration::purgeCache();
        if (BMFontConfiguration::getOrLoad("fuzz.fnt")) layOut();
    }
    BMFontConfiguration::purgeCache();
    fuzz::finishInput();
    return 0;
}
