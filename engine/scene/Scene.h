#pragma once

#include "scene/Node.h"

namespace engine {

// The root of a tree the director runs. Its size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // Transitions manage the enter and exit calls of the scenes they join.
    virtual bool isTransition() const { return false; }

protected:
    Scene() = default;
};

// A full-screen container node, the usual parent of a screen's content.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine
