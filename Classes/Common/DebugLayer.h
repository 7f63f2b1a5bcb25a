#pragma once

#include "base/Macros.h"
#include "base/Types.h"
#include "scene/Scene.h"

namespace engine {
class DrawNode;
}

// An overlay that outlines the collision boxes of game objects. Drawing happens only when asked;
// during play it stays empty.
class DebugLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(DebugLayer)
    bool init() override;

    // Forgets what was drawn.
    void begin();
    void drawRect(const engine::Rect& rect);
    void drawPoint(const engine::Vec2& position);
    // The body box and position of every child of `node` that has a body box.
    void drawAll(engine::Node* node);
    void end();

    engine::DrawNode* getDrawNode() const { return m_drawNode; }

protected:
    DebugLayer() = default;

private:
    engine::DrawNode* m_drawNode = nullptr;  // our child
};
