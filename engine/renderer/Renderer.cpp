#include "renderer/Renderer.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "renderer/Texture2D.h"

namespace engine {

namespace {
AffineTransform viewFor(const Size& design, const Size& output)
{
    // Exact fit: each axis stretched on its own; y flipped because pixels grow downwards.
    float sx = output.width / design.width, sy = output.height / design.height;
    return AffineTransform{sx, 0, 0, -sy, 0, output.height};
}

SDL_BlendMode sdlBlend(BlendMode b)
{
    switch (b) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::Mask:
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    case BlendMode::Premultiplied:
        return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                          SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    default: return SDL_BLENDMODE_BLEND;
    }
}

// Whether the renderer takes the custom blend modes (accelerated renderers do, the software one not).
bool probeCustomBlend(SDL_Renderer* sdl)
{
    if (!sdl) return false;
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1, 1);
    if (!t) return false;
    bool ok = SDL_SetTextureBlendMode(t, sdlBlend(BlendMode::Mask)) == 0 &&
              SDL_SetTextureBlendMode(t, sdlBlend(BlendMode::Premultiplied)) == 0;
    SDL_DestroyTexture(t);
    return ok;
}
}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : _sdl(sdl)
{
    // Room for a busy frame from the start; it only grows.
    _vertices.resize(8192);
    _vertexRoom = _vertices.size();
    _indices.reserve(6144);
    _batchIndices.reserve(6144);
    _commands.reserve(1024);
    quadIndices(2048);
    _customBlend = probeCustomBlend(sdl);
    SDL_RendererInfo info{};
    if (sdl && SDL_GetRendererInfo(sdl, &info) == 0) s_softwareRasteriser = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    updateOutputSize();
}

Renderer::~Renderer()
{
    for (Texture2D* t : _textures) t->detachFromRenderer();
}

void Renderer::setDesignSize(const Size& design)
{
    _design = design;
    updateOutputSize();
}

void Renderer::setKeepAspect(bool on)
{
    _keepAspect = on;
    updateOutputSize();
}

SDL_Rect Renderer::viewportFor(const Size& design, const Size& output, bool keepAspect)
{
    int ow = static_cast<int>(output.width), oh = static_cast<int>(output.height);
    if (!keepAspect || design.width <= 0 || design.height <= 0) return SDL_Rect{0, 0, ow, oh};
    float scale = std::min(output.width / design.width, output.height / design.height);
    int w = std::max(1, static_cast<int>(std::lround(design.width * scale)));
    int h = std::max(1, static_cast<int>(std::lround(design.height * scale)));
    return SDL_Rect{(ow - w) / 2, (oh - h) / 2, w, h};
}

void Renderer::updateOutputSize()
{
    int w = static_cast<int>(_design.width), h = static_cast<int>(_design.height);
    if (_sdl) SDL_GetRendererOutputSize(_sdl, &w, &h);
    _outputSize = Size(static_cast<float>(w), static_cast<float>(h));
    _viewport = viewportFor(_design, _outputSize, _keepAspect);
    Size area(static_cast<float>(_viewport.w), static_cast<float>(_viewport.h));
    Pass main{0, 0, 0, nullptr, viewFor(_design, area), area, true, _clearColor};
    if (_passes.empty())
        _passes.push_back(main);
    else
        _passes.front() = main;
    passChanged();
}

void Renderer::beginFrame()
{
    updateOutputSize();
    _passes.resize(1);
    _passes[0].clearColor = _clearColor;
    passChanged();
    _commands.clear();
    _vertexCount = 0;
    _indices.clear();
    _seq = 0;
    _stats = Stats{};
}

void Renderer::endFrame()
{
    execute(_passes[0]);
    closeQuads();
    _commands.clear();
    _vertexCount = 0;
    _indices.clear();
    _lastStats = _stats;
}

void Renderer::openGeometry(Texture2D* texture, BlendMode blend, float globalZ, bool quads)
{
    _commands.push_back(Command{globalZ, _seq++, Kind::Geometry, blend, quads, false, texture,
                                static_cast<uint32_t>(_vertexCount), 0, static_cast<uint32_t>(_indices.size()), 0,
                                SDL_Rect{}});
}

void Renderer::openQuads(Texture2D* texture, BlendMode blend, float globalZ)
{
    if (!mergesWithLast(texture, blend, globalZ, true)) openGeometry(texture, blend, globalZ, true);
    _quadTexture = texture;
    _quadBlend = blend;
    _quadZ = globalZ;
}

void Renderer::growVertices(std::size_t n)
{
    _vertices.resize(std::max(_vertices.size() * 2, _vertexCount + n));
    _vertexRoom = _vertices.size();
}

const int* Renderer::quadIndices(std::size_t quads)
{
    static const int kQuad[6] = {0, 1, 2, 2, 3, 0};
    for (std::size_t q = _quadPattern.size() / 6; q < quads; ++q)
        for (int k : kQuad) _quadPattern.push_back(static_cast<int>(q * 4) + k);
    return _quadPattern.data();
}

SDL_Vertex* Renderer::addTriangles(Texture2D* texture, BlendMode blend, float globalZ, int vertexCount,
                                   const int* indices, int indexCount)
{
    closeQuads();
    if (!mergesWithLast(texture, blend, globalZ, false)) openGeometry(texture, blend, globalZ, false);
    Command& c = _commands.back();
    c.mayBeLarge = true;
    // Indices count from the command's first vertex.
    const int base = static_cast<int>(c.vertexCount);
    for (int i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);
    c.vertexCount += static_cast<uint32_t>(vertexCount);
    c.indexCount += static_cast<uint32_t>(indexCount);
    return takeVertices(static_cast<std::size_t>(vertexCount));
}

void Renderer::appendIndices(const Command& c, uint32_t base)
{
    const int offset = static_cast<int>(c.firstVertex - base);
    if (c.quads) {
        const int* pattern = quadIndices(c.vertexCount / 4);
        for (uint32_t i = 0; i < c.vertexCount / 4 * 6; ++i) _batchIndices.push_back(offset + pattern[i]);
    } else {
        for (uint32_t i = 0; i < c.indexCount; ++i) _batchIndices.push_back(offset + _indices[c.firstIndex + i]);
    }
}

void Renderer::drawQuadOutOfLine(Texture2D* batchTexture, BlendMode blend, float globalZ, const Vec2* p,
                                 const Vec2* uv, SDL_Color color, const Texture2D* texture)
{
    SDL_Vertex* v = takeQuad(batchTexture, blend, globalZ);
    writeQuad(v, p, uv, color);
    // The areas of the quad as it was written: an exact rectangle's vertices may be turned or nudged.
    if (isExactRect(p)) fitExactRect(v, p, uv, texture);
    if (doubledArea(v[0].position, v[1].position, v[2].position) > kMaxDoubledArea ||
        doubledArea(v[2].position, v[3].position, v[0].position) > kMaxDoubledArea)
        _commands.back().mayBeLarge = true;
}

void Renderer::fitExactRect(SDL_Vertex* v, const Vec2* p, const Vec2* uv, const Texture2D* texture)
{
    bool xyVertical = std::fabs(p[1].x - p[0].x) < std::fabs(p[1].y - p[0].y);
    bool uvVertical = std::fabs(uv[1].x - uv[0].x) < std::fabs(uv[1].y - uv[0].y);
    if (xyVertical != uvVertical) {
        // Only SDL's software renderer copies (and so needs the nudge off the rectangle); elsewhere
        // the nudge would move the sampling points, and linear filtering would mix in neighbours.
        if (!s_softwareRasteriser) return;
        v[2].position.x += 0.01f;
        if (texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
            const float W = static_cast<float>(texture->getPixelsWide()), H = static_cast<float>(texture->getPixelsHigh());
            const float maxU = std::max(std::max(uv[0].x, uv[1].x), std::max(uv[2].x, uv[3].x));
            const float maxV = std::max(std::max(uv[0].y, uv[1].y), std::max(uv[2].y, uv[3].y));
            // Never past the texture: SDL refuses coordinates that leave it. A frame on the texture's far
            // edge comes here with its last texel line as a quad of its own (addTurnedQuad), which
            // needs no reach.
            const float farU = std::min(1.0f, Texture2D::texelEdge(maxU * W + 1, W));
            const float farV = std::min(1.0f, Texture2D::texelEdge(maxV * H + 1, H));
            for (int i = 0; i < 4; ++i) {
                if (uv[i].x == maxU) v[i].tex_coord.x = farU;
                if (uv[i].y == maxV) v[i].tex_coord.y = farV;
            }
        }
        return;
    }
    // Corners 0 and 2 on the other diagonal: start from corner 1 instead. (However large, the copy
    // is not cut: see cutLargeTriangles.)
    const float diagonal = (p[2].x - p[0].x) * (p[2].y - p[0].y);
    if (diagonal < 0) {
        const SDL_Vertex first = v[0];
        v[0] = v[1];
        v[1] = v[2];
        v[2] = v[3];
        v[3] = first;
    }
}

void Renderer::pushClip(const Rect& r, float globalZ)
{
    SDL_Rect rect{static_cast<int>(std::floor(r.getMinX())), static_cast<int>(std::floor(r.getMinY())),
                  static_cast<int>(std::ceil(r.size.width)), static_cast<int>(std::ceil(r.size.height))};
    closeQuads();
    _commands.push_back(Command{globalZ, _seq++, Kind::PushClip, BlendMode::Normal, false, false, nullptr, 0, 0, 0, 0, rect});
}

void Renderer::popClip(float globalZ)
{
    closeQuads();
    _commands.push_back(Command{globalZ, _seq++, Kind::PopClip, BlendMode::Normal, false, false, nullptr, 0, 0, 0, 0, SDL_Rect{}});
}

void Renderer::beginTarget(Texture2D* target, const Color4B* clear)
{
    Size size = target ? target->getContentSize() : _outputSize;
    Pass pass{_commands.size(), _vertexCount, _indices.size(), target,
              AffineTransform{1, 0, 0, -1, 0, size.height}, size, clear != nullptr, clear ? *clear : Color4B{}};
    // A target the size of the design area is drawn in design points.
    if (target) pass.view = viewFor(_design, size);
    _passes.push_back(pass);
    passChanged();
}

void Renderer::beginTarget(Texture2D* target, const Color4B* clear, const AffineTransform& view)
{
    beginTarget(target, clear);
    _passes.back().view = view;
}

void Renderer::endTarget()
{
    if (_passes.size() < 2) {
        ENGINE_LOG("Renderer::endTarget without beginTarget");
        return;
    }
    Pass pass = _passes.back();
    _passes.pop_back();
    passChanged();
    execute(pass);
    _commands.resize(pass.commandStart);
    _vertexCount = pass.vertexStart;
    _indices.resize(pass.indexStart);
}

void Renderer::applyClip()
{
    if (!_sdl) return;
    if (_clipStack.empty())
        SDL_RenderSetClipRect(_sdl, nullptr);
    else
        SDL_RenderSetClipRect(_sdl, &_clipStack.back());
}

namespace {

// SDL's software rasteriser (2.26) overflows its fixed-point edge sums on a triangle whose doubled
// area passes about 2^19 square pixels: it paints the wrong texels and may read outside the texture
// (a 480 x 1600 background does). Such triangles are cut into four at their edge midpoints until
// each is well under that (in vertex units, before the output scale); the mapping is affine, so the pieces show exactly the same picture.

SDL_Vertex midpoint(const SDL_Vertex& a, const SDL_Vertex& b)
{
    return SDL_Vertex{SDL_FPoint{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
                      a.color, SDL_FPoint{(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

void cut(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, std::vector<SDL_Vertex>& out, int depth)
{
    if (depth == 0 || Renderer::doubledArea(a.position, b.position, c.position) <= Renderer::kMaxDoubledArea) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
        return;
    }
    const SDL_Vertex ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    cut(a, ab, ca, out, depth - 1);
    cut(ab, b, bc, out, depth - 1);
    cut(ca, bc, c, out, depth - 1);
    cut(ab, bc, ca, out, depth - 1);
}

}  // namespace

bool Renderer::hasLargeTriangle(const SDL_Vertex* v, const int* indices, int count)
{
    for (int i = 0; i + 2 < count; i += 3)
        if (doubledArea(v[indices[i]].position, v[indices[i + 1]].position, v[indices[i + 2]].position) > kMaxDoubledArea) return true;
    return false;
}

namespace {
bool sameVertex(const SDL_Vertex& a, const SDL_Vertex& b)
{
    return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
           a.tex_coord.y == b.tex_coord.y && a.color.r == b.color.r && a.color.g == b.color.g &&
           a.color.b == b.color.b && a.color.a == b.color.a;
}

// Whether SDL's software renderer copies the triangles a-b-c, c-d-a as one rectangle rather than
// rasterising them (drawQuad's exact rectangles): an upright rectangle whose corners a and c are
// its top-left and bottom-right ones, in one colour, its texture coordinates within the texture.
// A copy has no edge sums to overflow, so it is never cut.
bool copiedAsRectangle(const SDL_Vertex* const t[6])
{
    if (!sameVertex(*t[2], *t[3]) || !sameVertex(*t[0], *t[5])) return false;
    const SDL_Vertex &a = *t[0], &b = *t[1], &c = *t[2], &d = *t[4];
    const bool upright = (a.position.x == b.position.x && b.position.y == c.position.y && c.position.x == d.position.x &&
                          d.position.y == a.position.y) ||
                         (a.position.y == b.position.y && b.position.x == c.position.x && c.position.y == d.position.y &&
                          d.position.x == a.position.x);
    if (!upright || (c.position.x - a.position.x) * (c.position.y - a.position.y) <= 0) return false;
    for (const SDL_Vertex* v : {&b, &c, &d}) {
        if (v->color.r != a.color.r || v->color.g != a.color.g || v->color.b != a.color.b || v->color.a != a.color.a)
            return false;
    }
    for (const SDL_Vertex* v : {&a, &b, &c, &d})
        if (v->tex_coord.x < 0 || v->tex_coord.x > 1 || v->tex_coord.y < 0 || v->tex_coord.y > 1) return false;
    return true;
}
}  // namespace

void Renderer::cutLargeTriangles(const SDL_Vertex* v, const int* indices, int count, std::vector<SDL_Vertex>& out)
{
    out.clear();
    for (int i = 0; i + 2 < count;) {
        if (i + 5 < count) {
            const SDL_Vertex* const pair[6] = {&v[indices[i]],     &v[indices[i + 1]], &v[indices[i + 2]],
                                               &v[indices[i + 3]], &v[indices[i + 4]], &v[indices[i + 5]]};
            if (copiedAsRectangle(pair)) {
                for (const SDL_Vertex* p : pair) out.push_back(*p);
                i += 6;
                continue;
            }
        }
        cut(v[indices[i]], v[indices[i + 1]], v[indices[i + 2]], out, 8);
        i += 3;
    }
}

void Renderer::addTurnedQuad(Texture2D* texture, BlendMode blend, float globalZ, const Vec2* p, const Vec2* uv,
                             SDL_Color color)
{
    if (s_softwareRasteriser && isExactRect(p) && texture && texture->getPixelsWide() > 0 && texture->getPixelsHigh() > 0) {
        for (int axis = 0; axis < 2; ++axis) {
            const float size = static_cast<float>(axis ? texture->getPixelsHigh() : texture->getPixelsWide());
            auto along = [axis](const Vec2& t) { return axis ? t.y : t.x; };
            float lo = along(uv[0]), hi = lo;
            for (int i = 1; i < 4; ++i) {
                lo = std::min(lo, along(uv[i]));
                hi = std::max(hi, along(uv[i]));
            }
            // Reaching the texture's far edge, with more than its last texel line: that line is drawn
            // on its own (a texel line alone needs no reach), the rest reaches a texel further as usual.
            if (!(hi * size > size - 0.5f && (hi - lo) * size > 1.5f)) continue;
            const float edge = Texture2D::texelEdge(size - 1, size);
            // One texel's share of the quad back from its far side (whole pixels when drawn 1:1: the
            // rasteriser halves positions, and a cut a hair short of a pixel edge would give it away).
            const float texels = std::round((hi - lo) * size);
            Vec2 rest[4], restUv[4], line[4], lineUv[4];
            for (int i = 0; i < 4; ++i) {
                // The corner across the texture axis from corner i: the neighbour whose coordinate differs.
                const int n = along(uv[(i + 1) % 4]) != along(uv[i]) ? (i + 1) % 4 : (i + 3) % 4;
                const bool far = along(uv[i]) > along(uv[n]);
                const Vec2& from = far ? p[n] : p[i];
                const Vec2& to = far ? p[i] : p[n];
                const Vec2 cut = to - (to - from) / texels;
                Vec2 cutUv = uv[i];
                (axis ? cutUv.y : cutUv.x) = edge;
                rest[i] = far ? cut : p[i];
                restUv[i] = far ? cutUv : uv[i];
                line[i] = far ? p[i] : cut;
                lineUv[i] = far ? uv[i] : cutUv;
            }
            addTurnedQuad(texture, blend, globalZ, rest, restUv, color);
            addTurnedQuad(texture, blend, globalZ, line, lineUv, color);
            return;
        }
    }
    drawQuad(texture, blend, globalZ, p, uv, color, texture);
}

void Renderer::drawBatch(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                         const int* indices, int count, bool mayBeLarge)
{
    if (!_sdl || count <= 0) return;
    SDL_Texture* tex = texture ? texture->getSDLTexture() : nullptr;
    if (texture && !tex) return;  // a size-only texture draws nothing
    if (tex) {
        if (texture->cachedBlend != static_cast<int>(blend)) {
            SDL_SetTextureBlendMode(tex, sdlBlend(blend));
            texture->cachedBlend = static_cast<int>(blend);
        }
    } else {
        SDL_SetRenderDrawBlendMode(_sdl, sdlBlend(blend));
    }
    if (mayBeLarge && hasLargeTriangle(vertices, indices, count)) {
        cutLargeTriangles(vertices, indices, count, _cutVertices);
        SDL_RenderGeometry(_sdl, tex, _cutVertices.data(), static_cast<int>(_cutVertices.size()), nullptr, 0);
    } else {
        SDL_RenderGeometry(_sdl, tex, vertices, vertexCount, indices, count);
    }
    ++_stats.drawCalls;
    _stats.vertices += count;
}

void Renderer::clearOutput(const Pass& pass)
{
    SDL_RenderSetClipRect(_sdl, nullptr);
    if (pass.target) {
        if (!pass.clear) return;
        SDL_SetRenderDrawColor(_sdl, pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
        SDL_RenderClear(_sdl);
        return;
    }
    // The output: drawing happens in the design area's viewport. Clearing ignores the viewport, so the
    // frame is the clear and the design area is filled on top of it.
    bool framed = _viewport.w < _outputSize.width || _viewport.h < _outputSize.height;
    SDL_RenderSetViewport(_sdl, nullptr);
    if (pass.clear || framed) {
        const Color4B& c = framed ? _frameColor : pass.clearColor;
        SDL_SetRenderDrawColor(_sdl, c.r, c.g, c.b, c.a);
        SDL_RenderClear(_sdl);
    }
    SDL_RenderSetViewport(_sdl, &_viewport);
    if (pass.clear && framed) {
        SDL_Rect area{0, 0, _viewport.w, _viewport.h};
        SDL_SetRenderDrawBlendMode(_sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_sdl, pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
        SDL_RenderFillRect(_sdl, &area);
    }
}

void Renderer::execute(const Pass& pass)
{
    if (_sdl) {
        SDL_Texture* target = pass.target ? pass.target->getSDLTexture() : nullptr;
        if (pass.target && !target) return;
        SDL_SetRenderTarget(_sdl, target);
        clearOutput(pass);
    }
    std::size_t begin = pass.commandStart, end = _commands.size();
    _stats.commands += static_cast<int>(end - begin);

    bool needsSort = false;
    for (std::size_t i = begin; i < end && !needsSort; ++i) needsSort = _commands[i].globalZ != 0;
    _order.clear();
    for (std::size_t i = begin; i < end; ++i) _order.push_back(static_cast<uint32_t>(i));
    if (needsSort)
        std::sort(_order.begin(), _order.end(), [this](uint32_t a, uint32_t b) {
            const Command &ca = _commands[a], &cb = _commands[b];
            return ca.globalZ < cb.globalZ || (ca.globalZ == cb.globalZ && ca.seq < cb.seq);
        });

    _clipStack.clear();
    applyClip();
    // Consecutive geometry with the same texture and blend becomes one call. Quads that follow each
    // other in the vertices are drawn with the shared pattern; anything else gathers its indices.
    Texture2D* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Normal;
    std::size_t batchFrom = 0, batchTo = 0;  // the batch's commands in _order
    bool open = false;
    auto flush = [&]() {
        if (!open) return;
        open = false;
        const Command& first = _commands[_order[batchFrom]];
        bool pattern = true, mayBeLarge = false;
        uint32_t next = first.firstVertex;
        for (std::size_t k = batchFrom; k < batchTo; ++k) {
            const Command& c = _commands[_order[k]];
            pattern = pattern && c.quads && c.firstVertex == next;
            mayBeLarge |= c.mayBeLarge;
            next = c.firstVertex + c.vertexCount;
        }
        if (pattern) {
            const uint32_t count = next - first.firstVertex;
            drawBatch(batchTexture, batchBlend, _vertices.data() + first.firstVertex, static_cast<int>(count),
                      quadIndices(count / 4), static_cast<int>(count / 4 * 6), mayBeLarge);
            return;
        }
        _batchIndices.clear();
        for (std::size_t k = batchFrom; k < batchTo; ++k) appendIndices(_commands[_order[k]], 0);
        drawBatch(batchTexture, batchBlend, _vertices.data(), static_cast<int>(_vertexCount), _batchIndices.data(),
                  static_cast<int>(_batchIndices.size()), mayBeLarge);
    };
    for (std::size_t k = 0; k < _order.size(); ++k) {
        const Command& c = _commands[_order[k]];
        if (c.kind == Kind::PushClip || c.kind == Kind::PopClip) {
            flush();
            if (c.kind == Kind::PushClip) {
                SDL_Rect r = c.clip;
                if (!_clipStack.empty()) {
                    SDL_Rect out;
                    if (!SDL_IntersectRect(&_clipStack.back(), &r, &out)) out = SDL_Rect{0, 0, 0, 0};
                    r = out;
                }
                _clipStack.push_back(r);
            } else if (!_clipStack.empty()) {
                _clipStack.pop_back();
            }
            applyClip();
            continue;
        }
        if (c.vertexCount == 0) continue;
        if (open && (c.texture != batchTexture || c.blend != batchBlend)) flush();
        if (!open) {
            open = true;
            batchTexture = c.texture;
            batchBlend = c.blend;
            batchFrom = k;
        }
        batchTo = k + 1;
    }
    flush();
    if (!_clipStack.empty()) {
        _clipStack.clear();
        applyClip();
    }
    if (_sdl && pass.target) SDL_SetRenderTarget(_sdl, nullptr);
}

}  // namespace engine
