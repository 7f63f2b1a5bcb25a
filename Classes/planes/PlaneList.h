#pragma once

#include "base/Vector.h"

class Aircraft;

// A list of planes holding one reference each: the battle layer's lists of both sides, which planes
// and weapons read as their targets.
using PlaneList = engine::Vector<Aircraft*>;
