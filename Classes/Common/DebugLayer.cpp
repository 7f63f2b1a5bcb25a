#include "Common/DebugLayer.h"

#include "Common/BodyBoxOwner.h"
#include "scene/DrawNode.h"

namespace {
const engine::Color4F kRed(1, 0, 0, 1);
}

bool DebugLayer::init()
{
    if (!engine::Layer::init()) return false;
    m_drawNode = engine::DrawNode::create();
    addChild(m_drawNode);
    return true;
}

void DebugLayer::begin() { m_drawNode->clear(); }

void DebugLayer::drawRect(const engine::Rect& rect)
{
    m_drawNode->drawRect(rect.origin, engine::Vec2(rect.getMaxX(), rect.getMaxY()), kRed);
}

void DebugLayer::drawPoint(const engine::Vec2& position) { m_drawNode->drawPoint(position, 4, kRed); }

void DebugLayer::drawAll(engine::Node* node)
{
    if (!node) return;
    for (engine::Node* child : node->getChildren()) {
        const auto* owner = dynamic_cast<const BodyBoxOwner*>(child);
        if (!owner) continue;
        // A container is never hit as a whole: nothing of its own to outline.
        engine::Rect box = owner->getBodyBox();
        if (box.size.width <= 0 && box.size.height <= 0 && box.origin == engine::Vec2::ZERO) continue;
        drawRect(box);
        drawPoint(child->getPosition());
    }
}

void DebugLayer::end() {}
