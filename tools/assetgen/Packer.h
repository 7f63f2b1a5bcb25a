// Rectangle packing for sprite sheets and font pages (MaxRects with a few placement rules).
#pragma once

#include <optional>
#include <vector>

namespace assetgen {

struct PackSize {
    int w = 0, h = 0;
};

struct Placement {
    int x = 0, y = 0;
    bool rotated = false;  // stored turned 90 degrees clockwise: occupies h x w
};

struct PackResult {
    int width = 0, height = 0;
    std::vector<Placement> places;  // one per input, same order
};

struct PackOptions {
    int maxWidth = 2048;
    int maxHeight = 2048;
    int padding = 2;  // free pixels between any two rectangles
    bool allowRotation = true;  // used only when nothing fits unrotated
};

// Finds the smallest power-of-two sheet (by area, then squarest) that holds every rectangle.
// Rotation is tried only when no sheet up to the maximum holds them unrotated. nullopt if even
// that fails. Deterministic: same sizes, same result.
std::optional<PackResult> pack(const std::vector<PackSize>& sizes, const PackOptions& options);

}  // namespace assetgen
