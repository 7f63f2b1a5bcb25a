#include "armature/ColliderBody.h"

#include <algorithm>

#include "armature/Bone.h"

namespace engine::armature {

namespace {

// Liang-Barsky clip of segment a-b against the closed rectangle.
bool segmentIntersectsRect(const Vec2& a, const Vec2& b, const Rect& r)
{
    float t0 = 0, t1 = 1;
    auto clip = [&](float p, float q) {
        if (p == 0) return q >= 0;
        float t = q / p;
        if (p < 0) {
            if (t > t1) return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0) return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    float dx = b.x - a.x, dy = b.y - a.y;
    return clip(-dx, a.x - r.getMinX()) && clip(dx, r.getMaxX() - a.x) && clip(-dy, a.y - r.getMinY()) &&
           clip(dy, r.getMaxY() - a.y);
}

}  // namespace

const std::string& ColliderBody::getBoneName() const { return _bone->getName(); }

Rect ColliderBody::getBoundingBox() const { return boundingRectOf(_vertices); }

bool ColliderBody::intersectsRect(const Rect& rect) const { return polygonIntersectsRect(_vertices, rect); }

Rect boundingRectOf(const Vec2* points, std::size_t count)
{
    if (count == 0) return Rect::ZERO;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (std::size_t i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool polygonContainsPoint(const Vec2* polygon, std::size_t count, const Vec2& p)
{
    bool inside = false;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const Vec2& a = polygon[i];
        const Vec2& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool polygonIntersectsRect(const Vec2* polygon, std::size_t count, const Rect& rect)
{
    if (count == 0) return false;
    if (count == 1) return rect.containsPoint(polygon[0]);
    // Cheap rejection first: most bullets are nowhere near most colliders.
    if (!boundingRectOf(polygon, count).intersectsRect(rect)) return false;
    for (std::size_t i = 0, j = count - 1; i < count; j = i++)
        if (segmentIntersectsRect(polygon[j], polygon[i], rect)) return true;
    // No edge reaches the rectangle: either it lies wholly inside the polygon or they are apart.
    return count >= 3 && polygonContainsPoint(polygon, count, rect.origin);
}

}  // namespace engine::armature
