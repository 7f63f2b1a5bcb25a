/*
 * Defines the shared constants and the two longer affine operations: boxing a transformed
 * rectangle and inverting a transform.
 */
#include "base/Types.h"

namespace engine {

const Vec2 Vec2::ZERO(0, 0);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);
const AffineTransform AffineTransform::IDENTITY{};

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);

Rect AffineTransform::applyRect(const Rect& r) const
{
    // Rotation can make any corner the extreme one, so all four are mapped and boxed: a unit
    // square turned by 45 degrees gives about 1.41 by 1.41.
    Vec2 p0 = apply({r.getMinX(), r.getMinY()});
    Vec2 p1 = apply({r.getMaxX(), r.getMinY()});
    Vec2 p2 = apply({r.getMinX(), r.getMaxY()});
    Vec2 p3 = apply({r.getMaxX(), r.getMaxY()});
    float minX = std::min(std::min(p0.x, p1.x), std::min(p2.x, p3.x));
    float maxX = std::max(std::max(p0.x, p1.x), std::max(p2.x, p3.x));
    float minY = std::min(std::min(p0.y, p1.y), std::min(p2.y, p3.y));
    float maxY = std::max(std::max(p0.y, p1.y), std::max(p2.y, p3.y));
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::invert() const
{
    float det = a * d - b * c;
    // A scale of 0 on one axis, for instance, cannot be undone; the identity avoids dividing by
    // zero.
    if (det == 0) return IDENTITY;
    float inv = 1.0f / det;
    // For x' = 2x + 10 and y' = 2y, det is 4 and the result is x = 0.5x' - 5.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace engine
