#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include <SDL_render.h>

#include "base/Types.h"

namespace engine {

class Texture2D;

// Normal and Additive work everywhere. Mask (the target keeps its pixels in proportion to the source's
// alpha) and Premultiplied (a source whose colour is already multiplied by its alpha) need custom
// blending, which SDL's software renderer lacks: see Renderer::supportsCustomBlend.
enum class BlendMode : uint8_t { Normal, Additive, Mask, Premultiplied };

// Collects the frame's geometry as commands and draws them with as few SDL_RenderGeometry calls
// as the texture, blend and clip changes allow. Commands keep tree order unless a node sets a
// global z-order. Render-texture passes nest: each draws into its own target when it ends.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();

    SDL_Renderer* getSDLRenderer() const { return _sdl; }

    // The design area and the output size give the transform from design points to pixels.
    void setDesignSize(const Size& design);
    void updateOutputSize();
    Size getOutputSize() const { return _outputSize; }
    // Keeping the aspect, the design area is scaled evenly to fit the output and centred, and the rest
    // of the output is drawn in the frame colour (a letterbox); otherwise each axis is stretched.
    void setKeepAspect(bool on);
    bool isKeepingAspect() const { return _keepAspect; }
    void setFrameColor(const Color4B& c) { _frameColor = c; }
    // Where the design area lies in the output, in pixels (y down).
    SDL_Rect getViewport() const { return _viewport; }
    static SDL_Rect viewportFor(const Size& design, const Size& output, bool keepAspect);
    // Pixel size of the target being recorded (the output, or a render texture).
    Size getTargetSize() const { return _passes.back().size; }
    bool supportsCustomBlend() const { return _customBlend; }
    // By value: starting a render-texture pass may move the pass list.
    AffineTransform getViewTransform() const { return _passes.back().view; }
    void setClearColor(const Color4B& c) { _clearColor = c; }

    void beginFrame();
    void endFrame();

    // Room for one quad (four vertices, two triangles: 0-1-2, 2-3-0). The caller writes all four
    // vertices: the room is not cleared first. Quads share one index pattern, so they cost no indices.
    // Drawing scans what is written here for triangles too large for the software rasteriser.
    SDL_Vertex* addQuad(Texture2D* texture, BlendMode blend, float globalZ)
    {
        SDL_Vertex* v = takeQuad(texture, blend, globalZ);
        _commands.back().mayBeLarge = true;
        return v;
    }
    // One quad of corners `p` (pixels) and texture coordinates `uv`. SDL's software renderer blits an
    // exact axis-aligned rectangle as a copy (texel for texel) when a quad's second triangle (2, 3, 0)
    // holds its top-left and bottom-right corners, and otherwise rasterises triangles, which repeat a
    // middle row and column of a picture drawn 1:1; so an exact rectangle is written starting from one
    // of those corners. The copy ignores a quarter-turned texture mapping; such quads are nudged off
    // the exact rectangle and rasterised, and the rasteriser's last texel of a span is one short of the
    // texture coordinates' far edge, so on it the far edges of `texture` reach one texel further (at
    // the texture's own far edge see addTurnedQuad). Other renderers get the quad as it is.
    // The quad's triangles are measured here: drawing scans a batch for triangles too large for the
    // rasteriser only when one of its quads has one.
    // Inline: every drawn quad comes through here. A new batch, a full vertex store and an exact
    // rectangle take the long way, out of line and with nothing left to do here after it: with no
    // call on the common path, a sprite's draw keeps its values in registers.
    void drawQuad(Texture2D* batchTexture, BlendMode blend, float globalZ, const Vec2* p, const Vec2* uv,
                  SDL_Color color, const Texture2D* texture = nullptr)
    {
        if (batchTexture != _quadTexture || blend != _quadBlend || globalZ != _quadZ || _vertexCount + 4 > _vertexRoom ||
            isExactRect(p)) {
            drawQuadOutOfLine(batchTexture, blend, globalZ, p, uv, color, texture);
            return;
        }
        Command& c = _commands.back();
        c.vertexCount += 4;
        SDL_Vertex* v = _vertices.data() + _vertexCount;
        _vertexCount += 4;
        writeQuad(v, p, uv, color);
        if (hasLargeHalf(p)) c.mayBeLarge = true;
    }
    // Room for a triangle list with its own indices (relative to the returned vertices), written as
    // for addQuad.
    SDL_Vertex* addTriangles(Texture2D* texture, BlendMode blend, float globalZ, int vertexCount, const int* indices,
                             int indexCount);
    // Large triangles are cut before the software rasteriser sees them (see Renderer.cpp): a triangle
    // is large when its doubled area in vertex units passes this.
    static constexpr float kMaxDoubledArea = 65536.0f;  // room for output scales up to about 2.8
    template <typename Point>
    static float doubledArea(const Point& a, const Point& b, const Point& c)
    {
        return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    // A quarter-turned sprite frame: as drawQuad, except that on the software rasteriser
    // an exact rectangle reaching the texture's right or bottom edge, where reaching a texel further
    // would leave the texture, has its last texel line there drawn as a quad of its own.
    void addTurnedQuad(Texture2D* texture, BlendMode blend, float globalZ, const Vec2* p, const Vec2* uv, SDL_Color color);
    // Whether pixel-space points all lie outside the current target, beyond one of its edges. Inline:
    // every drawn quad asks, and with the count known at the call the loop unrolls.
    bool isOutside(const Vec2* points, int count) const
    {
        const float w = _target.width, h = _target.height;
        bool left = true, right = true, below = true, above = true;
        for (int i = 0; i < count; ++i) {
            left &= points[i].x < 0;
            right &= points[i].x > w;
            above &= points[i].y < 0;
            below &= points[i].y > h;
        }
        return left || right || above || below;
    }

    // Clip to a rectangle in pixel space of the current target until the matching pop.
    void pushClip(const Rect& pixelRect, float globalZ);
    void popClip(float globalZ);

    // Draws what follows, until endTarget, into `target` (cleared first when `clear` is given).
    void beginTarget(Texture2D* target, const Color4B* clear);
    // The same with the transform from design points to the target's pixels given by the caller.
    void beginTarget(Texture2D* target, const Color4B* clear, const AffineTransform& view);
    void endTarget();

    void registerTexture(Texture2D* t) { _textures.insert(t); }
    void unregisterTexture(Texture2D* t) { _textures.erase(t); }

    struct Stats {
        int drawCalls = 0;
        int vertices = 0;
        int commands = 0;
    };
    const Stats& getLastFrameStats() const { return _lastStats; }

private:
    enum class Kind : uint8_t { Geometry, PushClip, PopClip };
    // Geometry: the vertices [firstVertex, firstVertex + vertexCount), either quads (indexed by the
    // shared pattern) or triangles indexed by [firstIndex, firstIndex + indexCount) of _indices, whose
    // entries count from the first vertex.
    struct Command {
        float globalZ;
        uint32_t seq;
        Kind kind;
        BlendMode blend;
        bool quads;
        bool mayBeLarge;  // drawing scans it for triangles too large for the software rasteriser
        Texture2D* texture;
        uint32_t firstVertex, vertexCount;
        uint32_t firstIndex, indexCount;
        SDL_Rect clip;
    };
    struct Pass {
        std::size_t commandStart, vertexStart, indexStart;
        Texture2D* target;
        AffineTransform view;
        Size size;
        bool clear;
        Color4B clearColor;
    };

    void execute(const Pass& pass);
    void clearOutput(const Pass& pass);
    // `mayBeLarge`: scan the triangles for ones too large for the software rasteriser.
    void drawBatch(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                   const int* indices, int count, bool mayBeLarge);
    void applyClip();
    // Whether geometry of this kind joins the last command of the pass.
    bool mergesWithLast(Texture2D* texture, BlendMode blend, float globalZ, bool quads) const
    {
        if (_commands.size() <= _passes.back().commandStart) return false;
        const Command& last = _commands.back();
        return last.kind == Kind::Geometry && last.quads == quads && last.texture == texture && last.blend == blend &&
               last.globalZ == globalZ;
    }
    void openGeometry(Texture2D* texture, BlendMode blend, float globalZ, bool quads);
    // Quads go on joining the last command while it is theirs: addQuad checks these, not the command.
    void openQuads(Texture2D* texture, BlendMode blend, float globalZ);
    // Closed, the open batch's texture is the renderer itself, which no quad's texture equals.
    void closeQuads() { _quadTexture = reinterpret_cast<Texture2D*>(this); }
    // The current pass changed.
    void passChanged()
    {
        _target = _passes.back().size;
        closeQuads();
    }
    SDL_Vertex* takeQuad(Texture2D* texture, BlendMode blend, float globalZ)
    {
        if (texture != _quadTexture || blend != _quadBlend || globalZ != _quadZ) openQuads(texture, blend, globalZ);
        _commands.back().vertexCount += 4;
        return takeVertices(4);
    }
    // Vertex storage grows and is never cleared: a frame writes over the last one's vertices.
    SDL_Vertex* takeVertices(std::size_t n)
    {
        if (_vertexCount + n > _vertexRoom) growVertices(n);
        SDL_Vertex* v = _vertices.data() + _vertexCount;
        _vertexCount += n;
        return v;
    }
    void growVertices(std::size_t n);
    static void fitExactRect(SDL_Vertex* v, const Vec2* p, const Vec2* uv, const Texture2D* texture);
    // Whether either triangle of a quad (0-1-2, 2-3-0) has a doubled area over kMaxDoubledArea, as
    // the scan of a batch computes it (the same products and differences, so the same roundings),
    // both at once from the corners while they are in registers.
    static bool hasLargeHalf(const Vec2* p)
    {
        // GCC and Clang vector types: SSE or NEON lanes, or plain code where there are none.
        using Float4 = float __attribute__((vector_size(16)));
        using Int64x2 = long long __attribute__((vector_size(16)));
        // Per triangle, an edge and the diagonal from corner 0 to 2 (negated for the second one,
        // which negates its products exactly).
        const Float4 edge = Float4{p[1].x, p[1].y, p[3].x, p[3].y} - Float4{p[0].x, p[0].y, p[2].x, p[2].y};
        const Float4 diagonal = Float4{p[2].y, p[2].x, p[2].y, p[2].x} - Float4{p[0].y, p[0].x, p[0].y, p[0].x};
        const Float4 products = edge * diagonal;
        // Lanes 0 and 2 hold the two doubled areas with a sign, lanes 1 and 3 the same negated: a
        // lane over the limit is an area over it, without the absolute value.
        const Float4 areas = products - Float4{products[1], products[0], products[3], products[2]};
        const Int64x2 over = reinterpret_cast<Int64x2>(areas > Float4{kMaxDoubledArea, kMaxDoubledArea, kMaxDoubledArea, kMaxDoubledArea});
        return (over[0] | over[1]) != 0;
    }
    // Whether the quad may be an exact axis-aligned rectangle (see drawQuad).
    static bool isExactRect(const Vec2* p)
    {
        return (p[0].x == p[1].x && p[1].y == p[2].y) || (p[0].y == p[1].y && p[1].x == p[2].x);
    }
    // Written out: as a loop, the vectoriser checks the arrays for overlap and splits the colour.
    static void writeQuad(SDL_Vertex* v, const Vec2* p, const Vec2* uv, SDL_Color color)
    {
        v[0] = SDL_Vertex{SDL_FPoint{p[0].x, p[0].y}, color, SDL_FPoint{uv[0].x, uv[0].y}};
        v[1] = SDL_Vertex{SDL_FPoint{p[1].x, p[1].y}, color, SDL_FPoint{uv[1].x, uv[1].y}};
        v[2] = SDL_Vertex{SDL_FPoint{p[2].x, p[2].y}, color, SDL_FPoint{uv[2].x, uv[2].y}};
        v[3] = SDL_Vertex{SDL_FPoint{p[3].x, p[3].y}, color, SDL_FPoint{uv[3].x, uv[3].y}};
    }
    // drawQuad's long way: opens a batch or grows the store as needed, and fits an exact rectangle.
    void drawQuadOutOfLine(Texture2D* batchTexture, BlendMode blend, float globalZ, const Vec2* p, const Vec2* uv,
                           SDL_Color color, const Texture2D* texture);
    // Whether the renderer is SDL's software one (set when a renderer is made).
    static inline bool s_softwareRasteriser = false;
    // Indices of `quads` quads in a row, from vertex 0.
    const int* quadIndices(std::size_t quads);
    // Appends the command's indices, counted from vertex `base` of what is drawn, to _batchIndices.
    void appendIndices(const Command& c, uint32_t base);

    SDL_Renderer* _sdl;
    Size _design{480, 800};
    Size _outputSize{480, 800};
    SDL_Rect _viewport{0, 0, 480, 800};
    bool _keepAspect = false;
    Color4B _clearColor{0, 0, 0, 255};
    Color4B _frameColor{14, 16, 26, 255};
    std::vector<Pass> _passes;
    std::vector<Command> _commands;
    // Large triangles are cut before the software rasteriser sees them (see Renderer.cpp).
    static bool hasLargeTriangle(const SDL_Vertex* v, const int* indices, int count);
    static void cutLargeTriangles(const SDL_Vertex* v, const int* indices, int count, std::vector<SDL_Vertex>& out);
    std::vector<SDL_Vertex> _vertices;  // its size is the capacity; _vertexCount are in use
    std::size_t _vertexRoom = 0;        // _vertices.size(), without the division that size() takes
    std::size_t _vertexCount = 0;
    std::vector<int> _indices;
    std::vector<int> _quadPattern;  // 0 1 2 2 3 0, 4 5 6 6 7 4, ...
    std::vector<int> _batchIndices;
    std::vector<SDL_Vertex> _cutVertices;  // large triangles cut smaller for the software rasteriser
    std::vector<uint32_t> _order;
    std::vector<SDL_Rect> _clipStack;
    std::unordered_set<Texture2D*> _textures;
    uint32_t _seq = 0;
    Size _target;  // the current pass's size
    Texture2D* _quadTexture = reinterpret_cast<Texture2D*>(this);  // see closeQuads
    BlendMode _quadBlend = BlendMode::Normal;
    float _quadZ = 0;
    bool _customBlend = false;
    Stats _stats, _lastStats;
};

}  // namespace engine
