#pragma once

#include "base/Types.h"

// Anything with a collision body box the debug overlay can outline. Game objects implement it.
class BodyBoxOwner {
public:
    virtual ~BodyBoxOwner() = default;
    // The body box in the parent's coordinates.
    virtual engine::Rect getBodyBox() const = 0;
};
