#pragma once

#include "base/RefPtr.h"
#include "scene/Sprite.h"

namespace engine {

// An off-screen picture to draw nodes into, shown through its sprite. A render texture the size
// of the design area captures the screen in design points.
class RenderTexture : public Node {
public:
    static RenderTexture* create(int width, int height);
    bool init(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Draws `node` (and its children) as it would appear on screen.
    void drawNode(Node* node);
    void end();

    Sprite* getSprite() const { return _sprite.get(); }
    Texture2D* getTexture() const { return _texture.get(); }
    // The captured pixels (caller frees), or null without a renderer.
    struct SDL_Surface* newSurface() const;
    bool saveToFile(const std::string& path) const;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void collectOwnedNodes(std::vector<Node*>& out) const override;

protected:
    RenderTexture() = default;
    RefPtr<Texture2D> _texture;
    RefPtr<Sprite> _sprite;
    bool _began = false;
};

}  // namespace engine
