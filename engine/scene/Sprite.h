#pragma once

#include <string>

#include "base/RefPtr.h"
#include "renderer/Renderer.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"

namespace engine {

// A textured quad. A sprite whose picture cannot be found stays empty (and says so in the log)
// rather than failing, so a missing asset never takes the game down.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    bool init() override;
    bool initWithFile(const std::string& file);
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    void setTexture(Texture2D* texture);
    void setTexture(const std::string& file);
    Texture2D* getTexture() const { return _texture.get(); }
    // The region of the texture shown; `untrimmedSize` is the content size.
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    void setSpriteFrame(SpriteFrame* frame);
    // Logs and keeps the current frame when no frame has that name.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;

    void setFlippedX(bool f) override;
    void setFlippedY(bool f) override;
    void setBlendMode(BlendMode b) { _blend = b; }
    BlendMode getBlendMode() const { return _blend; }

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

    // The four corners in node space, bottom-left, bottom-right, top-right, top-left.
    const Vec2* getQuadPositions() const { return _positions; }
    const Vec2* getQuadTexCoords() const { return _uvs; }

protected:
    Sprite() = default;
    void updateQuad();

    // What drawing reads, in the order it reads it, next to the node's displayed colour: a culled
    // sprite reads only the corners, a drawn one the rest up to _rectRotated.
    Vec2 _positions[4];
    Vec2 _uvs[4];
    RefPtr<Texture2D> _texture;
    BlendMode _blend = BlendMode::Normal;
    bool _rectRotated = false;
    RefPtr<SpriteFrame> _frame;
    Rect _rect;
    Vec2 _unflippedOffset;
};

}  // namespace engine
