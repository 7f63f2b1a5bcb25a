#pragma once

#include <string>

#include "base/Ref.h"
#include "base/RefPtr.h"
#include "base/Types.h"
#include "renderer/Texture2D.h"

namespace engine {

// A region of a texture as a sprite shows it. `rect` is the region's position in the texture
// (pixels, y down) with the sprite's upright size; a rotated region is stored turned 90 degrees
// clockwise, so it covers rect.size.height x rect.size.width texels. `offset` moves the trimmed
// region from the centre of `originalSize` (y up).
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);

    Texture2D* getTexture() const { return _texture.get(); }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    SpriteFrame* clone() const { return create(_texture.get(), _rect, _rotated, _offset, _originalSize); }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
};

}  // namespace engine
