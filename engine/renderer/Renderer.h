#pragma once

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

    // Room for one quad (four vertices, two triangles: 0-1-2, 2-3-0). Null when culled is asked for
    // and the quad lies outside the target.
    SDL_Vertex* addQuad(Texture2D* texture, BlendMode blend, float globalZ);
    // Room for a triangle list with its own indices (relative to the returned vertices).
    SDL_Vertex* addTriangles(Texture2D* texture, BlendMode blend, float globalZ, int vertexCount, const int* indices,
                             int indexCount);
    // Fills a quad's vertices. SDL's software renderer blits exact axis-aligned rectangles as a copy
    // and then ignores a quarter-turned texture mapping; such quads are nudged off the exact rectangle.
    static void writeQuad(SDL_Vertex* v, const Vec2* positions, const Vec2* uvs, SDL_Color color);
    // Whether pixel-space points all lie outside the current target, beyond one of its edges. Inline:
    // every drawn quad asks, and with the count known at the call the loop unrolls.
    bool isOutside(const Vec2* points, int count) const
    {
        const Size& s = _passes.back().size;
        bool left = true, right = true, below = true, above = true;
        for (int i = 0; i < count; ++i) {
            left &= points[i].x < 0;
            right &= points[i].x > s.width;
            above &= points[i].y < 0;
            below &= points[i].y > s.height;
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
    struct Command {
        float globalZ;
        uint32_t seq;
        Kind kind;
        BlendMode blend;
        Texture2D* texture;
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
    void drawBatch(Texture2D* texture, BlendMode blend, const int* indices, int count);
    void applyClip();

    SDL_Renderer* _sdl;
    Size _design{480, 800};
    Size _outputSize{480, 800};
    SDL_Rect _viewport{0, 0, 480, 800};
    bool _keepAspect = false;
    Color4B _clearColor{0, 0, 0, 255};
    Color4B _frameColor{14, 16, 26, 255};
    std::vector<Pass> _passes;
    std::vector<Command> _commands;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<int> _sortedIndices;
    std::vector<uint32_t> _order;
    std::vector<SDL_Rect> _clipStack;
    std::unordered_set<Texture2D*> _textures;
    uint32_t _seq = 0;
    bool _customBlend = false;
    Stats _stats, _lastStats;
};

}  // namespace engine
