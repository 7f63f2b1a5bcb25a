// Sprite drawing: N rotated, scaled, tinted sprites from one sheet, drawn by the engine on the headless
// renderer (Director::render), against a raw loop that culls each quad the way the engine does, fills
// one SDL_Vertex array from the same transforms and makes one SDL_RenderGeometry call into its own
// software renderer of the same size. Both sides clear their target every frame, as a real frame does.
//
// Three figures:
// - BM_SpritesOffScreen: every quad lies outside the target, so both sides cull everything and draw
//   only the clear (engine_ns - raw_ns is what the engine's walk and culling cost beyond the raw loop's);
// - BM_SpritesSubmission: every quad on screen, with SDL_RenderGeometry and SDL_RenderClear taken over
//   by this program on both sides, so what is timed is the CPU work of getting the vertices to SDL, not
//   SDL's rasteriser. Before timing, both sides' submitted vertices are captured and compared one by one;
//   the off-screen figure checks the same way that neither side submits anything;
// - BM_SpritesOnScreen: the full draw, rasteriser included; the two pictures are compared first.
//
// Heap allocations are counted per frame (CountAllocations.h; not under the sanitizers);
// "allocs/frame" is the engine's count minus the raw loop's.
//
// The sheet is the real img/enemy/e-01 from the build's res/ when it exists, else one made here.
// Set VORTEX_BENCH_ITERATIONS to fix the iteration count (for callgrind).
#include <benchmark/benchmark.h>

#include "Compare.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/Director.h"
#include "platform/GLView.h"
#include "platform/HeadlessRunner.h"
#include "renderer/Renderer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

// Last: it declares the C allocation functions that system headers also declare.
#include "CountAllocations.h"

using namespace engine;

// Submission interception ----------------------------------------------------------------------------

namespace {
enum class Sdl { Real, Discard, Capture };
Sdl g_sdl = Sdl::Real;
// In Capture, every submitted vertex in index order; in Discard, a count of what was submitted.
std::vector<SDL_Vertex> g_captured;
long g_submitted = 0;
template <typename F>
F realSdl(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

// Defined here, these take the place of SDL's own for the engine and the raw loop alike.
extern "C" int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                                  int numVertices, const int* indices, int numIndices)
{
    using Fn = int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int);
    static Fn real = realSdl<Fn>("SDL_RenderGeometry");
    switch (g_sdl) {
    case Sdl::Real: return real(renderer, texture, vertices, numVertices, indices, numIndices);
    case Sdl::Capture:
        for (int i = 0; i < numIndices; ++i) g_captured.push_back(vertices[indices[i]]);
        return 0;
    case Sdl::Discard: g_submitted += numIndices; return 0;
    }
    return 0;
}

extern "C" int SDL_RenderClear(SDL_Renderer* renderer)
{
    using Fn = int (*)(SDL_Renderer*);
    static Fn real = realSdl<Fn>("SDL_RenderClear");
    return g_sdl == Sdl::Real ? real(renderer) : 0;
}

namespace {

constexpr int kWidth = 480, kHeight = 800;
// Frames per timed block: long enough that switching between the two sides is noise.
constexpr int kBlock = 4;

// The sheet -----------------------------------------------------------------------------------------

struct Sheet {
    SDL_Surface* pixels = nullptr;  // the sheet's picture, for the raw side's texture
    std::vector<std::string> frames;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The real enemy sheet of the build, when the assets have been generated.
bool loadRealSheet(Sheet& sheet)
{
    std::string base = std::string(VORTEX_RES_ROOT) + "/res/img/enemy/e-01";
    std::string plist = readFile(base + ".plist");
    if (plist.empty()) return false;
    // In the pixel format the engine's texture cache gives its textures.
    if (SDL_Surface* loaded = IMG_Load((base + ".png").c_str())) {
        sheet.pixels = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
    }
    if (!sheet.pixels || !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(base + ".plist")) return false;
    static const std::regex key("<key>([^<]+\\.png)</key>");
    for (auto it = std::sregex_iterator(plist.begin(), plist.end(), key); it != std::sregex_iterator(); ++it)
        if (SpriteFrameCache::getInstance()->getSpriteFrameByName((*it)[1])) sheet.frames.push_back((*it)[1]);
    return !sheet.frames.empty();
}

// A 256 x 256 sheet of sixteen 64 x 64 pictures: a coloured disc with a soft edge on transparency.
void makeSheet(Sheet& sheet, Renderer* renderer)
{
    sheet.pixels = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<uint32_t*>(sheet.pixels->pixels);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            int cell = (y / 64) * 4 + x / 64;
            float dx = static_cast<float>(x % 64) - 31.5f, dy = static_cast<float>(y % 64) - 31.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            auto a = static_cast<uint32_t>(std::clamp((30 - r) * 64, 0.0f, 255.0f));
            uint32_t rgb = 0x404040u + static_cast<uint32_t>(cell) * 0x0b0705u;
            px[y * (sheet.pixels->pitch / 4) + x] = (a << 24) | (rgb & 0xffffffu);
        }
    }
    Texture2D* texture = Texture2D::createWithSurface(renderer, sheet.pixels, "bench-sheet");
    for (int i = 0; i < 16; ++i) {
        std::string name = "disc" + std::to_string(i) + ".png";
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::create(texture, Rect(static_cast<float>(i % 4) * 64, static_cast<float>(i / 4) * 64, 64, 64)),
            name);
        sheet.frames.push_back(name);
    }
}

// The two sides ------------------------------------------------------------------------------------

struct EngineSide {
    HeadlessRunner runner{true, kWidth, kHeight};
    Sheet sheet;
    Scene* scene = nullptr;
    std::vector<Sprite*> sprites;

    EngineSide(int count, bool onScreen)
    {
        Director* d = Director::getInstance();
        if (!loadRealSheet(sheet)) makeSheet(sheet, renderer());
        scene = Scene::create();
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < count; ++i) {
            Sprite* s = Sprite::createWithSpriteFrameName(sheet.frames[static_cast<std::size_t>(i) % sheet.frames.size()]);
            // Off screen: left of the target, far enough that no turned or scaled corner reaches it.
            float x = onScreen ? 20 + u(rng) * (kWidth - 40) : -200 - u(rng) * 2000;
            s->setPosition(x, 20 + u(rng) * (kHeight - 40));
            s->setRotation(u(rng) * 360);
            s->setScale(0.5f + u(rng));
            s->setColor(Color3B(static_cast<uint8_t>(128 + u(rng) * 127), static_cast<uint8_t>(128 + u(rng) * 127),
                                static_cast<uint8_t>(128 + u(rng) * 127)));
            scene->addChild(s);
            sprites.push_back(s);
        }
        d->runWithScene(scene);
        runner.step(1);
        d->render();
    }
    ~EngineSide()
    {
        Director::getInstance()->reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        AutoreleasePool::getInstance()->clear();
        if (sheet.pixels) SDL_FreeSurface(sheet.pixels);
    }
    Renderer* renderer() const { return Director::getInstance()->getRenderer(); }
    SDL_Surface* surface() const { return runner.getView()->getSurface(); }
    bool generatedSheet() const { return sheet.frames.front().rfind("disc", 0) == 0; }
};

[[gnu::noinline]] void engineFrame(EngineSide&) { Director::getInstance()->render(); }

struct RawQuad {
    AffineTransform world;  // node to pixels, as the engine computed it
    Vec2 pos[4], uv[4];
    SDL_Color color;
};

struct RawSide {
    SDL_Surface* target = nullptr;
    SDL_Renderer* sdl = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<RawQuad> quads;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    explicit RawSide(const EngineSide& engine)
    {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(target);
        texture = SDL_CreateTextureFromSurface(sdl, engine.sheet.pixels);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_ScaleMode mode;
        if (SDL_GetTextureScaleMode(engine.sprites.front()->getTexture()->getSDLTexture(), &mode) == 0)
            SDL_SetTextureScaleMode(texture, mode);
        for (const Sprite* s : engine.sprites) {
            RawQuad q;
            q.world = s->getModelViewTransform();
            std::copy(s->getQuadPositions(), s->getQuadPositions() + 4, q.pos);
            std::copy(s->getQuadTexCoords(), s->getQuadTexCoords() + 4, q.uv);
            q.color = SDL_Color{s->getDisplayedColor().r, s->getDisplayedColor().g, s->getDisplayedColor().b,
                                s->getDisplayedOpacity()};
            quads.push_back(q);
        }
        vertices.resize(quads.size() * 4);
        for (int i = 0; i < static_cast<int>(quads.size()); ++i)
            for (int k : {0, 1, 2, 2, 3, 0}) indices.push_back(i * 4 + k);
    }
    ~RawSide()
    {
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
    }
};

// Whether the four corners all lie beyond one edge of the target: the engine's test, written out.
inline bool outside(const Vec2* p)
{
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < 4; ++i) {
        left &= p[i].x < 0;
        right &= p[i].x > kWidth;
        above &= p[i].y < 0;
        below &= p[i].y > kHeight;
    }
    return left || right || above || below;
}

[[gnu::noinline]] void rawFrame(RawSide& r)
{
    SDL_SetRenderDrawColor(r.sdl, 0, 0, 0, 255);
    SDL_RenderClear(r.sdl);
    SDL_Vertex* v = r.vertices.data();
    for (const RawQuad& q : r.quads) {
        Vec2 p[4];
        for (int k = 0; k < 4; ++k) p[k] = q.world.apply(q.pos[k]);
        if (outside(p)) continue;
        for (int k = 0; k < 4; ++k) *v++ = SDL_Vertex{SDL_FPoint{p[k].x, p[k].y}, q.color, SDL_FPoint{q.uv[k].x, q.uv[k].y}};
    }
    const auto count = static_cast<int>(v - r.vertices.data());
    if (count > 0) SDL_RenderGeometry(r.sdl, r.texture, r.vertices.data(), count, r.indices.data(), count / 4 * 6);
}

// The vertices each side submits in one frame, in the order submitted, captured instead of drawn.
std::vector<SDL_Vertex> captureFrame(const std::function<void()>& frame)
{
    g_captured.clear();
    g_sdl = Sdl::Capture;
    frame();
    g_sdl = Sdl::Real;
    return std::move(g_captured);
}

// Empty when both lists hold the same vertices in the same order, else where they first differ.
std::string compareVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b)
{
    if (a.size() != b.size()) return std::to_string(a.size()) + " vertices against " + std::to_string(b.size());
    auto near = [](float x, float y) { return std::fabs(x - y) <= 1e-3f * std::max(1.0f, std::fabs(x)); };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const SDL_Vertex &u = a[i], &w = b[i];
        if (!near(u.position.x, w.position.x) || !near(u.position.y, w.position.y) || !near(u.tex_coord.x, w.tex_coord.x) ||
            !near(u.tex_coord.y, w.tex_coord.y) || u.color.r != w.color.r || u.color.g != w.color.g ||
            u.color.b != w.color.b || u.color.a != w.color.a)
            return "vertex " + std::to_string(i) + " differs";
    }
    return {};
}

// Pixels where a channel differs by more than a rounding step.
long differingPixels(const SDL_Surface* a, const SDL_Surface* b)
{
    long n = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* ra = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        auto* rb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4) {
            bool same = true;
            for (int c = 0; c < 4; ++c) same = same && std::abs(ra[x + c] - rb[x + c]) <= 2;
            n += same ? 0 : 1;
        }
    }
    return n;
}

enum class Figure { OffScreen, Submission, OnScreen };

// Engine and raw frames in alternating blocks. engine_ns and raw_ns are mean times per frame;
// "engine/raw" is their ratio and "engine/raw_best" the ratio of the fastest blocks, which the other
// work on a shared machine disturbs least.
void runSpriteDraw(benchmark::State& state, Figure figure)
{
    Director::getInstance()->reset();
    EngineSide engine(static_cast<int>(state.range(0)), figure != Figure::OffScreen);
    RawSide raw(engine);
    state.SetLabel(engine.generatedSheet() ? "generated sheet" : "img/enemy/e-01");

    // Setting up allocated plenty; a zero here would mean the counting is not wired in.
    if (VORTEX_COUNT_ALLOCATIONS && allocationCount() == 0) {
        state.SkipWithError("heap allocations are not being counted");
        return;
    }
    if (figure == Figure::OnScreen) {
        // Both sides must put the same picture on their target.
        engineFrame(engine);
        rawFrame(raw);
        long differing = differingPixels(engine.surface(), raw.target);
        if (differing > kWidth * kHeight / 1000) {
            state.SkipWithError(("the raw loop draws another picture: " + std::to_string(differing) + " pixels differ").c_str());
            return;
        }
    } else {
        // Both sides must submit the same vertices (none at all off screen).
        std::vector<SDL_Vertex> e = captureFrame([&] { engineFrame(engine); });
        std::vector<SDL_Vertex> r = captureFrame([&] { rawFrame(raw); });
        std::string why = compareVertices(e, r);
        if (why.empty() && (figure == Figure::OffScreen) != e.empty()) why = "expected " + std::string(e.empty() ? "some" : "no") + " vertices";
        if (!why.empty()) {
            state.SkipWithError(("the raw loop submits other vertices: " + why).c_str());
            return;
        }
        state.counters["vertices_compared"] = static_cast<double>(e.size());
        // Off screen the clear is the frame's only drawing, and it stays real on both sides.
        if (figure == Figure::Submission) g_sdl = Sdl::Discard;
    }

    Comparison c = compareInBlocks(
        state, kBlock, [&] { engineFrame(engine); }, [&] { rawFrame(raw); },
        [] { return allocationCount(); });
    g_sdl = Sdl::Real;
    reportComparison(state, c, "raw");
    state.counters["engine_draw_calls"] = engine.renderer()->getLastFrameStats().drawCalls;
    if (VORTEX_COUNT_ALLOCATIONS) {
        state.counters["allocs/frame"] = static_cast<double>(c.engineAllocs - c.referenceAllocs) / c.frames;
        state.counters["raw_allocs/frame"] = static_cast<double>(c.referenceAllocs) / c.frames;
    }
}

void BM_SpritesOffScreen(benchmark::State& state) { runSpriteDraw(state, Figure::OffScreen); }
void BM_SpritesSubmission(benchmark::State& state) { runSpriteDraw(state, Figure::Submission); }
void BM_SpritesOnScreen(benchmark::State& state) { runSpriteDraw(state, Figure::OnScreen); }

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const char* fixed = std::getenv("VORTEX_BENCH_ITERATIONS");
    long iterations = fixed ? std::atol(fixed) : 0;
    auto* off = benchmark::RegisterBenchmark("BM_SpritesOffScreen", BM_SpritesOffScreen)->Arg(2000)->Arg(10000);
    auto* sub = benchmark::RegisterBenchmark("BM_SpritesSubmission", BM_SpritesSubmission)->Arg(2000)->Arg(10000);
    // A frame on screen takes the software rasteriser tens of milliseconds: run it long enough to average.
    auto* on = benchmark::RegisterBenchmark("BM_SpritesOnScreen", BM_SpritesOnScreen)->Arg(300);
    for (auto* b : {off, sub, on}) {
        b->Unit(benchmark::kMicrosecond);
        if (iterations > 0) b->Iterations(iterations);
    }
    // A fixed count and a minimum time cannot both be given.
    if (iterations == 0) on->MinTime(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
