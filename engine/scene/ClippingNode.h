#pragma once

#include "base/RefPtr.h"
#include "scene/Node.h"

namespace engine {

// Shows its children only where the stencil node is. SDL's renderers have no stencil buffer, so the
// clip is the stencil's bounding rectangle on screen; pixels of the stencil below the alpha
// threshold are not honoured one by one.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    void setAlphaThreshold(float t) { _alphaThreshold = t; }
    float getAlphaThreshold() const { return _alphaThreshold; }
    // Inverted clipping needs a real stencil; the flag is kept for callers but draws unclipped.
    void setInverted(bool i) { _inverted = i; }
    bool isInverted() const { return _inverted; }

    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    // The stencil's rectangle in the render target's pixels for a given node-to-target transform.
    Rect clipRectFor(const AffineTransform& modelView) const;

protected:
    ClippingNode() = default;
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace engine
