#pragma once

#include <vector>

#include "base/RefPtr.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"

namespace engine {

// A node that draws a list of textured quads laid out in its own space: the base of the text nodes.
class QuadListNode : public Node {
public:
    struct Quad {
        Texture2D* texture;  // held by the subclass
        Vec2 pos[4];         // bottom-left, bottom-right, top-right, top-left
        Vec2 uv[4];
    };
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    const std::vector<Quad>& getQuads() const { return _quads; }
    void setBlendMode(BlendMode b) { _blend = b; }

protected:
    // Appends the texel rectangle `src` of `texture` drawn at `dst` (node space, y up).
    void addQuad(Texture2D* texture, const Rect& src, const Rect& dst);
    std::vector<Quad> _quads;
    BlendMode _blend = BlendMode::Normal;
};

}  // namespace engine
