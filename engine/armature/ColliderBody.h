#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Types.h"

namespace engine::armature {

class Bone;

// A collider polygon of a bone (a "boundingBox" display of one of its slots), with its vertices
// worked out for the armature's current pose, in the armature node's space.
class ColliderBody {
public:
    const std::string& getName() const { return _name; }
    Bone* getBone() const { return _bone; }
    const std::string& getBoneName() const;
    // The polygon in the armature node's space; recomputed whenever the pose changes.
    const std::vector<Vec2>& getCalculatedVertices() const { return _vertices; }
    // Its bounding rectangle, in the armature node's space.
    Rect getBoundingBox() const;
    // Whether the polygon overlaps `rect` (given in the armature node's space); touching counts.
    bool intersectsRect(const Rect& rect) const;

private:
    friend class Armature;
    std::string _name;
    Bone* _bone = nullptr;
    int _slot = 0;
    int _display = 0;
    std::vector<Vec2> _local;     // bone space
    std::vector<Vec2> _vertices;  // armature space
};

// The bounding rectangle of a point list; an empty list gives the empty rectangle at (0, 0).
Rect boundingRectOf(const Vec2* points, std::size_t count);
inline Rect boundingRectOf(const std::vector<Vec2>& points) { return boundingRectOf(points.data(), points.size()); }

// Whether a simple polygon (convex or not, either winding) and a rectangle share any point: an edge
// crossing, a corner of either inside the other, or touching.
bool polygonIntersectsRect(const Vec2* polygon, std::size_t count, const Rect& rect);
inline bool polygonIntersectsRect(const std::vector<Vec2>& polygon, const Rect& rect)
{
    return polygonIntersectsRect(polygon.data(), polygon.size(), rect);
}

// Even-odd point in polygon; points exactly on an edge may fall either way.
bool polygonContainsPoint(const Vec2* polygon, std::size_t count, const Vec2& point);

}  // namespace engine::armature
