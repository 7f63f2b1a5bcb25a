/*
 * Builds autoreleased sprite frames; the short form describes an upright, untrimmed region and
 * passes it to the full one.
 */
#include "scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect)
{
    return create(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize)
{
    auto* f = new SpriteFrame;
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    f->_originalSize = originalSize;
    // Callers own no reference, so one that keeps the frame must retain it.
    f->autorelease();
    return f;
}

}  // namespace engine
