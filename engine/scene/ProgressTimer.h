#pragma once

#include "base/RefPtr.h"
#include "scene/Sprite.h"

namespace engine {

// Shows part of a sprite as a bar. The bar grows from `midpoint` along the axes whose
// `barChangeRate` component is 1 (midpoint (0, 0.5), rate (1, 0): from the left edge to the right).
class ProgressTimer : public Node {
public:
    enum class Type { BAR };
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);

    void setType(Type t) { _type = t; }
    Type getType() const { return _type; }
    void setMidpoint(const Vec2& m);
    const Vec2& getMidpoint() const { return _midpoint; }
    void setBarChangeRate(const Vec2& r);
    const Vec2& getBarChangeRate() const { return _rate; }
    // 0 to 100, clamped.
    void setPercentage(float p);
    float getPercentage() const { return _percentage; }
    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);

    // The shown part of the sprite in its normalised quad space (0..1 on each axis, y up).
    Rect getVisibleFraction() const;

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    ProgressTimer() = default;
    RefPtr<Sprite> _sprite;
    Type _type = Type::BAR;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _rate{1, 1};
    float _percentage = 0;
};

}  // namespace engine
