#pragma once

#include <vector>

#include "scene/Node.h"

struct SDL_Vertex;

namespace engine {

// Untextured shapes in node space: filled and outlined rectangles and polygons, lines and points.
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color, float lineWidth = 1);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float lineWidth = 1);
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth, const Color4F& border);
    void clear();

    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    std::size_t getTriangleCount() const { return _indices.size() / 3; }

private:
    struct Vertex {
        Vec2 pos;
        Color4B color;
    };
    void addTriangleFan(const std::vector<Vec2>& points, const Color4B& color);
    std::vector<Vertex> _vertices;
    std::vector<int> _indices;
};

}  // namespace engine
