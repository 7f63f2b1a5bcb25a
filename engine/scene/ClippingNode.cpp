#include "scene/ClippingNode.h"

#include "base/Macros.h"
#include "renderer/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create() { return initAndAutorelease(new ClippingNode, static_cast<Node*>(nullptr)); }

ClippingNode* ClippingNode::create(Node* stencil) { return initAndAutorelease(new ClippingNode, stencil); }

bool ClippingNode::init(Node* stencil)
{
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil)
{
    if (_stencil && _running) _stencil->onExit();
    _stencil = stencil;
    if (_stencil && _running) _stencil->onEnter();
}

void ClippingNode::onEnter()
{
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onExit()
{
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

Rect ClippingNode::clipRectFor(const AffineTransform& mv) const
{
    if (!_stencil) return Rect::ZERO;
    AffineTransform stencilToTarget = mv.concat(_stencil->getNodeToParentTransform());
    const Size& s = _stencil->getContentSize();
    return stencilToTarget.applyRect(Rect(0, 0, s.width, s.height));
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    if (!_stencil || _inverted || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    renderer->pushClip(clipRectFor(_modelView), _globalZOrder);
    drawSelfAndChildren(renderer, flags);
    renderer->popClip(_globalZOrder);
}

}  // namespace engine
