#pragma once

#include "base/Vector.h"
#include "scene/Node.h"

namespace testsupport {

// The first child of `parent` of type T, or null.
template <typename T>
T* childOfType(engine::Node* parent)
{
    for (engine::Node* child : parent ? parent->getChildren() : engine::Vector<engine::Node*>())
        if (auto* c = dynamic_cast<T*>(child)) return c;
    return nullptr;
}

}  // namespace testsupport
