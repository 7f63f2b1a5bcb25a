#pragma once

#include "scene/Node.h"
#include "scene/TransformPass.h"

namespace engine {

// The root of a tree the director runs. Its size is the design size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    // Transitions manage the enter and exit calls of the scenes they join.
    virtual bool isTransition() const { return false; }
    // Brings the model-view of every node of the scene drawn under `view` up to date, in one pass and
    // only where something moved (all of them with `all`).
    void updateTransforms(const AffineTransform& view, bool all = false) { _transformPass.run(this, view, all); }

protected:
    Scene() = default;

private:
    TransformPass _transformPass;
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
