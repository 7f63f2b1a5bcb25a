// Scene update: nodes three levels deep, some or all running RepeatForever(MoveBy); the engine steps
// the actions and brings the world transforms up to date (the scene's transform pass, what a frame does
// before drawing). The flat loop does the same arithmetic on plain arrays for every node: it is checked
// against the engine's transforms before anything is timed, so it cannot drift into doing less.
//
// BM_SceneUpdate: every node moving, engine against the flat loop. BM_SceneUpdateMostlyStatic: one
// node in ten moving, that engine scene against the all-moving one ("static/moving"). Each runs its two
// sides in alternating blocks and reports both and their ratio, which the machine's load affects far
// less than two separate runs. Set VORTEX_BENCH_ITERATIONS to fix the iteration count (for callgrind:
// --toggle-collect='*engineFrame*' and '*flatFrame*').
#include <benchmark/benchmark.h>

#include "Compare.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/IntervalActions.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
// Frames per timed block of BM_SceneUpdate; long enough that the switch between the two is noise.
constexpr int kBlock = 8;

// Roots, each with up to nine children, each of those with up to nine grandchildren, `total` nodes in
// all, in depth-first order. Both sides build from this list.
struct TreeEntry {
    float x, y, dx, dy;
    int parent;  // index into the list, -1 for a child of the scene
    bool moving;
};

// Every `movingEvery`-th node in the list moves (1: all of them).
std::vector<TreeEntry> treeLayout(int total, int movingEvery = 1)
{
    std::vector<TreeEntry> entries;
    auto add = [&](TreeEntry e) {
        e.moving = entries.size() % static_cast<std::size_t>(movingEvery) == 0;
        entries.push_back(e);
    };
    while (static_cast<int>(entries.size()) < total) {
        int root = static_cast<int>(entries.size());
        add({static_cast<float>(root % 480), 100, 1, 0, -1, true});
        for (int c = 0; c < 9 && static_cast<int>(entries.size()) < total; ++c) {
            int child = static_cast<int>(entries.size());
            add({c * 3.f, 2, 0, 1, root, true});
            for (int g = 0; g < 9 && static_cast<int>(entries.size()) < total; ++g) add({g * 2.f, 1, 1, 1, child, true});
        }
    }
    return entries;
}

// A scene and an action manager of its own, so that two scenes can be timed side by side.
struct EngineScene {
    RefPtr<Scene> scene;
    ActionManager actions;
    std::vector<Node*> nodes;  // in entries order

    explicit EngineScene(const std::vector<TreeEntry>& entries) : scene(Scene::create())
    {
        for (const TreeEntry& s : entries) {
            Node* n = Node::create();
            n->setPosition(s.x, s.y);
            if (s.moving) actions.addAction(RepeatForever::create(MoveBy::create(1, Vec2(s.dx, s.dy))), n, false);
            (s.parent < 0 ? static_cast<Node*>(scene.get()) : nodes[static_cast<std::size_t>(s.parent)])->addChild(n);
            nodes.push_back(n);
        }
        scene->updateTransforms(AffineTransform::IDENTITY, true);
        AutoreleasePool::getInstance()->clear();
    }
    ~EngineScene() { actions.removeAllActions(); }
};

[[gnu::noinline]] void engineFrame(EngineScene& e)
{
    e.actions.update(kDt);
    e.scene->updateTransforms(AffineTransform::IDENTITY);
}

// What the engine holds per node, as plain data: the node's transform inputs, its MoveBy inside a
// RepeatForever, and the world transform.
struct FlatNode {
    float x, y, rotation, scaleX, scaleY, anchorX, anchorY;
    float duration, dx, dy, startX, startY, prevX, prevY;
    double elapsed;
    int parent;
    bool moving;
    AffineTransform world;
};

struct FlatScene {
    std::vector<FlatNode> nodes;
    AffineTransform sceneWorld;  // the scene's own transform: identity, as in the engine

    explicit FlatScene(const std::vector<TreeEntry>& entries)
    {
        nodes.reserve(entries.size());
        for (const TreeEntry& s : entries)
            nodes.push_back({s.x, s.y, 0, 1, 1, 0, 0, 1, s.dx, s.dy, s.x, s.y, s.x, s.y, 0.0, s.parent, s.moving, {}});
    }
};

// MoveBy::update: the move stacks on whatever else moved the node since the last step.
inline void moveBy(FlatNode& n, float t)
{
    n.startX += n.x - n.prevX;
    n.startY += n.y - n.prevY;
    n.x = n.startX + n.dx * t;
    n.y = n.startY + n.dy * t;
    n.prevX = n.x;
    n.prevY = n.y;
}

// ActionInterval::step on the inner MoveBy.
inline void stepMove(FlatNode& n, float dt)
{
    n.elapsed += dt;
    moveBy(n, static_cast<float>(std::min(1.0, std::max(0.0, n.elapsed / n.duration))));
}

[[gnu::noinline]] void flatFrame(FlatScene& f)
{
    for (FlatNode& n : f.nodes) {
        // RepeatForever::step: at the end of a pass the move restarts and takes the overflow.
        if (n.moving) stepMove(n, kDt);
        if (n.moving && n.elapsed >= n.duration) {
            double overflow = std::fmod(n.elapsed - n.duration, static_cast<double>(n.duration));
            n.startX = n.prevX = n.x;
            n.startY = n.prevY = n.y;
            n.elapsed = 0;
            if (overflow > 0) stepMove(n, static_cast<float>(overflow));
        }
        // The node's local transform with the engine's checks, then parent times local.
        AffineTransform local = AffineTransform::makeTranslation(n.x, n.y);
        if (n.rotation != 0) local = local.rotatedClockwise(n.rotation);
        if (n.scaleX != 1 || n.scaleY != 1) local = local.scaled(n.scaleX, n.scaleY);
        if (n.anchorX != 0 || n.anchorY != 0) local = local.translated(-n.anchorX, -n.anchorY);
        const AffineTransform& parent = n.parent < 0 ? f.sceneWorld : f.nodes[static_cast<std::size_t>(n.parent)].world;
        n.world = parent.concat(local);
    }
}

bool near(float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(a)); }

// Runs both sides through two and a half passes of the moves and compares every world transform.
bool flatMatchesEngine(const std::vector<TreeEntry>& entries, std::string& why)
{
    EngineScene e(entries);
    FlatScene f(entries);
    for (int frame = 0; frame < 150; ++frame) {
        engineFrame(e);
        flatFrame(f);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const AffineTransform& a = e.nodes[i]->getModelViewTransform();
        const AffineTransform& b = f.nodes[i].world;
        if (!near(a.a, b.a) || !near(a.b, b.b) || !near(a.c, b.c) || !near(a.d, b.d) || !near(a.tx, b.tx) ||
            !near(a.ty, b.ty)) {
            why = "node " + std::to_string(i) + ": engine (" + std::to_string(a.tx) + ", " + std::to_string(a.ty) +
                  ") flat (" + std::to_string(b.tx) + ", " + std::to_string(b.ty) + ")";
            return false;
        }
    }
    return true;
}

// Each frame the all-moving scene changes every transform; the mostly static one only those below a
// moving node, and steps a tenth of the actions.
void BM_SceneUpdateMostlyStatic(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<TreeEntry> mostlyStatic = treeLayout(n, 10);
    std::string why;
    if (!flatMatchesEngine(mostlyStatic, why)) {
        state.SkipWithError(("the flat loop does not compute what the engine does: " + why).c_str());
        return;
    }
    EngineScene quiet(mostlyStatic);
    EngineScene busy(treeLayout(n));
    Comparison c = compareInBlocks(
        state, kBlock, [&] { engineFrame(quiet); }, [&] { engineFrame(busy); }, [] { return 0L; });
    state.counters["static_ns"] = c.engineNs / c.frames;
    state.counters["moving_ns"] = c.referenceNs / c.frames;
    state.counters["static/moving"] = c.engineNs / c.referenceNs;
    state.counters["static/moving_best"] = c.engineBest / c.referenceBest;
}

void BM_EngineSceneUpdate(benchmark::State& state)
{
    EngineScene e(treeLayout(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        engineFrame(e);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FlatLoop(benchmark::State& state)
{
    FlatScene f(treeLayout(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        flatFrame(f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Engine and flat frames in alternating blocks. engine_ns and flat_ns are mean times per frame;
// "engine/flat" is their ratio and "engine/flat_best" the ratio of the fastest blocks, which the
// other work on a shared machine disturbs least.
void BM_SceneUpdate(benchmark::State& state)
{
    std::vector<TreeEntry> entries = treeLayout(static_cast<int>(state.range(0)));
    std::string why;
    if (!flatMatchesEngine(entries, why)) {
        state.SkipWithError(("the flat loop does not compute what the engine does: " + why).c_str());
        return;
    }
    EngineScene e(entries);
    FlatScene f(entries);
    Comparison c = compareInBlocks(
        state, kBlock, [&] { engineFrame(e); }, [&] { flatFrame(f); }, [] { return 0L; });
    reportComparison(state, c, "flat");
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* fixed = std::getenv("VORTEX_BENCH_ITERATIONS");
    long iterations = fixed ? std::atol(fixed) : 0;
    for (auto* b : {benchmark::RegisterBenchmark("BM_SceneUpdate", BM_SceneUpdate),
                    benchmark::RegisterBenchmark("BM_SceneUpdateMostlyStatic", BM_SceneUpdateMostlyStatic),
                    benchmark::RegisterBenchmark("BM_EngineSceneUpdate", BM_EngineSceneUpdate),
                    benchmark::RegisterBenchmark("BM_FlatLoop", BM_FlatLoop)}) {
        b->Arg(2000)->Arg(10000);
        if (iterations > 0) b->Iterations(iterations);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
