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
    _vertices.reserve(4096);
    _indices.reserve(6144);
    _commands.reserve(1024);
    _customBlend = probeCustomBlend(sdl);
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
}

void Renderer::beginFrame()
{
    updateOutputSize();
    _passes.resize(1);
    _passes[0].clearColor = _clearColor;
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    _seq = 0;
    _stats = Stats{};
}

void Renderer::endFrame()
{
    execute(_passes[0]);
    _commands.clear();
    _vertices.clear();
    _indices.clear();
    _lastStats = _stats;
}

SDL_Vertex* Renderer::addQuad(Texture2D* texture, BlendMode blend, float globalZ)
{
    static const int kQuad[6] = {0, 1, 2, 2, 3, 0};
    return addTriangles(texture, blend, globalZ, 4, kQuad, 6);
}

SDL_Vertex* Renderer::addTriangles(Texture2D* texture, BlendMode blend, float globalZ, int vertexCount,
                                   const int* indices, int indexCount)
{
    auto base = static_cast<int>(_vertices.size());
    auto firstIndex = static_cast<uint32_t>(_indices.size());
    // Merge with the previous command when nothing separates them.
    bool merged = false;
    if (!_commands.empty() && _commands.size() > _passes.back().commandStart) {
        Command& last = _commands.back();
        if (last.kind == Kind::Geometry && last.texture == texture && last.blend == blend && last.globalZ == globalZ) {
            last.indexCount += static_cast<uint32_t>(indexCount);
            merged = true;
        }
    }
    if (!merged)
        _commands.push_back(Command{globalZ, _seq++, Kind::Geometry, blend, texture, firstIndex,
                                    static_cast<uint32_t>(indexCount), SDL_Rect{}});
    _vertices.resize(_vertices.size() + static_cast<std::size_t>(vertexCount));
    for (int i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);
    return &_vertices[static_cast<std::size_t>(base)];
}

void Renderer::writeQuad(SDL_Vertex* v, const Vec2* p, const Vec2* uv, SDL_Color color)
{
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{SDL_FPoint{p[i].x, p[i].y}, color, SDL_FPoint{uv[i].x, uv[i].y}};
    bool exactRect = (p[0].x == p[1].x && p[1].y == p[2].y) || (p[0].y == p[1].y && p[1].x == p[2].x);
    if (!exactRect) return;
    bool xyVertical = std::fabs(p[1].x - p[0].x) < std::fabs(p[1].y - p[0].y);
    bool uvVertical = std::fabs(uv[1].x - uv[0].x) < std::fabs(uv[1].y - uv[0].y);
    if (xyVertical != uvVertical) v[2].position.x += 0.01f;
}

void Renderer::pushClip(const Rect& r, float globalZ)
{
    SDL_Rect rect{static_cast<int>(std::floor(r.getMinX())), static_cast<int>(std::floor(r.getMinY())),
                  static_cast<int>(std::ceil(r.size.width)), static_cast<int>(std::ceil(r.size.height))};
    _commands.push_back(Command{globalZ, _seq++, Kind::PushClip, BlendMode::Normal, nullptr, 0, 0, rect});
}

void Renderer::popClip(float globalZ)
{
    _commands.push_back(Command{globalZ, _seq++, Kind::PopClip, BlendMode::Normal, nullptr, 0, 0, SDL_Rect{}});
}

void Renderer::beginTarget(Texture2D* target, const Color4B* clear)
{
    Size size = target ? target->getContentSize() : _outputSize;
    Pass pass{_commands.size(), _vertices.size(), _indices.size(), target,
              AffineTransform{1, 0, 0, -1, 0, size.height}, size, clear != nullptr, clear ? *clear : Color4B{}};
    // A target the size of the design area is drawn in design points.
    if (target) pass.view = viewFor(_design, size);
    _passes.push_back(pass);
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
    execute(pass);
    _commands.resize(pass.commandStart);
    _vertices.resize(pass.vertexStart);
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

void Renderer::drawBatch(Texture2D* texture, BlendMode blend, const int* indices, int count)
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
    SDL_RenderGeometry(_sdl, tex, _vertices.data(), static_cast<int>(_vertices.size()), indices, count);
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
    // Consecutive geometry with the same texture and blend becomes one call.
    Texture2D* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Normal;
    _sortedIndices.clear();
    std::size_t batchFirst = 0, batchCount = 0;  // contiguous range in _indices when unsorted
    bool open = false;
    auto flush = [&]() {
        if (!open) return;
        if (needsSort)
            drawBatch(batchTexture, batchBlend, _sortedIndices.data(), static_cast<int>(_sortedIndices.size()));
        else
            drawBatch(batchTexture, batchBlend, _indices.data() + batchFirst, static_cast<int>(batchCount));
        _sortedIndices.clear();
        open = false;
    };
    for (uint32_t idx : _order) {
        const Command& c = _commands[idx];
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
        bool contiguous = !needsSort && open && batchFirst + batchCount == c.firstIndex;
        if (open && (c.texture != batchTexture || c.blend != batchBlend || (!needsSort && !contiguous))) flush();
        if (!open) {
            open = true;
            batchTexture = c.texture;
            batchBlend = c.blend;
            batchFirst = c.firstIndex;
            batchCount = 0;
        }
        if (needsSort)
            _sortedIndices.insert(_sortedIndices.end(), _indices.begin() + c.firstIndex,
                                  _indices.begin() + c.firstIndex + c.indexCount);
        else
            batchCount += c.indexCount;
    }
    flush();
    if (!_clipStack.empty()) {
        _clipStack.clear();
        applyClip();
    }
    if (_sdl && pass.target) SDL_SetRenderTarget(_sdl, nullptr);
}

}  // namespace engine
