#include "scene/DrawNode.h"

#include <cmath>

#include "base/Macros.h"
#include "renderer/Renderer.h"

namespace engine {

DrawNode* DrawNode::create() { return initAndAutorelease(new DrawNode); }

bool DrawNode::init() { return true; }

void DrawNode::clear()
{
    _vertices.clear();
    _indices.clear();
}

void DrawNode::addTriangleFan(const std::vector<Vec2>& points, const Color4B& color)
{
    if (points.size() < 3) return;
    int base = static_cast<int>(_vertices.size());
    for (const Vec2& p : points) _vertices.push_back(Vertex{p, color});
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        _indices.push_back(base);
        _indices.push_back(base + i);
        _indices.push_back(base + i + 1);
    }
}

void DrawNode::drawSolidRect(const Vec2& a, const Vec2& b, const Color4F& color)
{
    addTriangleFan({Vec2(a.x, a.y), Vec2(b.x, a.y), Vec2(b.x, b.y), Vec2(a.x, b.y)}, Color4B(color));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color, float lineWidth)
{
    Vec2 d = to - from;
    float len = d.length();
    if (len <= 0) return;
    Vec2 n = Vec2(-d.y, d.x) * (lineWidth * 0.5f / len);
    addTriangleFan({from - n, to - n, to + n, from + n}, Color4B(color));
}

void DrawNode::drawRect(const Vec2& a, const Vec2& b, const Color4F& color, float lineWidth)
{
    float minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x), minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
    float w = lineWidth;
    drawSolidRect(Vec2(minX, minY), Vec2(maxX, minY + w), color);
    drawSolidRect(Vec2(minX, maxY - w), Vec2(maxX, maxY), color);
    drawSolidRect(Vec2(minX, minY + w), Vec2(minX + w, maxY - w), color);
    drawSolidRect(Vec2(maxX - w, minY + w), Vec2(maxX, maxY - w), color);
}

void DrawNode::drawPoint(const Vec2& p, float size, const Color4F& color)
{
    float h = size * 0.5f;
    drawSolidRect(Vec2(p.x - h, p.y - h), Vec2(p.x + h, p.y + h), color);
}

void DrawNode::drawDot(const Vec2& p, float radius, const Color4F& color)
{
    std::vector<Vec2> pts;
    const int segments = 20;
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / segments;
        pts.push_back(p + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    addTriangleFan(pts, Color4B(color));
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill, float borderWidth,
                           const Color4F& border)
{
    if (fill.a > 0) addTriangleFan(points, Color4B(fill));
    if (borderWidth > 0 && border.a > 0)
        for (std::size_t i = 0; i < points.size(); ++i)
            drawLine(points[i], points[(i + 1) % points.size()], border, borderWidth);
}

void DrawNode::draw(Renderer* renderer, const AffineTransform& t, uint32_t flags)
{
    if (!renderer || _indices.empty() || _displayedOpacity == 0) return;
    SDL_Vertex* v = renderer->addTriangles(nullptr, BlendMode::Normal, _globalZOrder, static_cast<int>(_vertices.size()),
                                           _indices.data(), static_cast<int>(_indices.size()));
    for (std::size_t i = 0; i < _vertices.size(); ++i) {
        const Vertex& src = _vertices[i];
        Vec2 p = t.apply(src.pos);
        auto mod = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); };
        v[i].position = SDL_FPoint{p.x, p.y};
        v[i].color = SDL_Color{mod(src.color.r, _displayedColor.r), mod(src.color.g, _displayedColor.g),
                               mod(src.color.b, _displayedColor.b), mod(src.color.a, _displayedOpacity)};
        v[i].tex_coord = SDL_FPoint{0, 0};
    }
}

}  // namespace engine
