/*
 * Puts one bitmap-font label into a picture: it measures the text, shrinks or cuts it to fit, then
 * sets its look and place and adds it to the parent.
 */
#include "Picture.h"

#include <algorithm>

using engine::Color4F;
using engine::Vec2;

namespace {
const char* const kFont = "Achievement/achievement.fnt";
}  // namespace

engine::Label* addLabel(engine::Node* parent, const std::string& text, const Vec2& at, const Vec2& anchor, float scale,
                        const Color4F& color, float maxWidth)
{
    engine::Label* label = engine::Label::createWithBMFont(kFont, text);
    if (!label) return nullptr;
    // Too wide: shrink to at most 80 %, then cut the end off.
    float width = label->getContentSize().width * scale;
    if (maxWidth > 0 && width > maxWidth) {
        // At scale 1 and maxWidth 100, a width of 110 shrinks to 0.91 and keeps its text; a width
        // of 200 stops at 0.8, and characters go until text and dots fit or one is left.
        float shrunk = std::max(scale * maxWidth / width, scale * 0.8f);
        std::string cut = text;
        while (cut.size() > 1 && label->getContentSize().width * shrunk > maxWidth) {
            cut.pop_back();
            label->setString(cut + "...");
        }
        scale = shrunk;
    }
    label->setScale(scale);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    // Alpha is dropped: color.a has no effect on a label.
    label->setColor(engine::Color3B(static_cast<uint8_t>(color.r * 255), static_cast<uint8_t>(color.g * 255),
                                    static_cast<uint8_t>(color.b * 255)));
    parent->addChild(label, 2);
    return label;
}

