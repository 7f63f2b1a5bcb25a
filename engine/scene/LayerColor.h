#pragma once

#include "scene/Scene.h"

namespace engine {

// A layer filled with one colour. Its opacity is the fill's alpha and does not fade its children.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
