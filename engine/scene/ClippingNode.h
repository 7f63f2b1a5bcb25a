#pragma once

#include "base/RefPtr.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"

namespace engine {

// Shows its children only where the stencil node is. Renderers with custom blending draw the children
// into an off-screen picture and mask it with the stencil's alpha (soft edges; the alpha threshold is
// kept for callers). SDL's software renderer has no custom blending: there the clip is the stencil's
// bounding rectangle on screen.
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
    void visitMasked(Renderer* renderer, uint32_t flags);
    RefPtr<Node> _stencil;
    RefPtr<Texture2D> _maskTarget, _stencilTarget;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace engine
