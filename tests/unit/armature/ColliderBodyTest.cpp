#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armature/ColliderBody.h"

using namespace engine;
using namespace engine::armature;

namespace {

struct OverlapCase {
    const char* name;
    std::vector<Vec2> polygon;
    Rect rect;
    bool expected;
};

// An L: the notch (10..20, 10..20) is outside although it is inside the bounding box.
const std::vector<Vec2> kL = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}};
// A diamond, wound clockwise.
const std::vector<Vec2> kDiamond = {{0, 10}, {10, 0}, {0, -10}, {-10, 0}};

TEST(ColliderBodyTest, PolygonAgainstRectangle)
{
    const std::vector<OverlapCase> cases = {
        {"rect inside the polygon", kL, Rect(2, 2, 3, 3), true},
        {"polygon inside the rect", kDiamond, Rect(-50, -50, 100, 100), true},
        {"rect in the notch of a concave polygon", kL, Rect(12, 12, 5, 5), false},
        {"rect across one edge", kL, Rect(15, 5, 10, 2), true},
        {"thin rect crossing without a corner inside", kDiamond, Rect(-20, -1, 40, 2), true},
        {"rect near the diamond's corner but outside", kDiamond, Rect(6, 6, 5, 5), false},
        {"touching an edge counts", kL, Rect(20, 2, 5, 5), true},
        {"touching a vertex counts", kDiamond, Rect(10, -3, 4, 3), true},
        {"apart", kL, Rect(30, 30, 5, 5), false},
        {"zero-size rect inside", kDiamond, Rect(1, 1, 0, 0), true},
    };
    for (const OverlapCase& c : cases) {
        EXPECT_EQ(polygonIntersectsRect(c.polygon, c.rect), c.expected) << c.name;
    }
    EXPECT_FALSE(polygonIntersectsRect(std::vector<Vec2>{}, Rect(0, 0, 100, 100)));
}

TEST(ColliderBodyTest, BoundingRectangles)
{
    EXPECT_EQ(boundingRectOf(kL), Rect(0, 0, 20, 20));
    EXPECT_EQ(boundingRectOf(kDiamond), Rect(-10, -10, 20, 20));
    EXPECT_EQ(boundingRectOf(std::vector<Vec2>{}), Rect(0, 0, 0, 0));
}

}  // namespace
