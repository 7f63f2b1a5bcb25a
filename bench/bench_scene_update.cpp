// Scene update: nodes three levels deep, each running one action; the engine steps the actions and
// computes world transforms. The flat loop does the same arithmetic on plain arrays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

// Roots, each with `perRoot` children, each of those with grandchildren, to make `total` nodes.
Scene* buildTree(int total)
{
    Scene* scene = Scene::create();
    int made = 0;
    while (made < total) {
        Node* root = Node::create();
        root->setPosition(made % 480, 100);
        root->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
        scene->addChild(root);
        ++made;
        for (int c = 0; c < 9 && made < total; ++c) {
            Node* child = Node::create();
            child->setPosition(c * 3.f, 2);
            child->runAction(RepeatForever::create(MoveBy::create(1, Vec2(0, 1))));
            root->addChild(child);
            ++made;
            for (int g = 0; g < 9 && made < total; ++g) {
                Node* grand = Node::create();
                grand->setPosition(g * 2.f, 1);
                grand->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 1))));
                child->addChild(grand);
                ++made;
            }
        }
    }
    return scene;
}

void BM_EngineSceneUpdate(benchmark::State& state)
{
    Director* d = Director::getInstance();
    d->reset();
    Scene* scene = buildTree(static_cast<int>(state.range(0)));
    d->runWithScene(scene);
    d->stepLogic(kDt);
    for (auto _ : state) {
        d->getActionManager()->update(kDt);
        scene->visit(nullptr, AffineTransform::IDENTITY, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    d->reset();
    AutoreleasePool::getInstance()->clear();
}

// The same arithmetic as the engine's MoveBy inside RepeatForever and its node transforms, on plain
// contiguous arrays with no virtual calls.
struct FlatNode {
    float x, y, startX, startY, prevX, prevY, dx, dy;
    double elapsed;
    float duration, rotation, scaleX, scaleY, anchorX, anchorY;
    int parent;
    AffineTransform world;
};

void BM_FlatLoop(benchmark::State& state)
{
    int total = static_cast<int>(state.range(0));
    std::vector<FlatNode> nodes;
    nodes.reserve(static_cast<std::size_t>(total));
    auto add = [&](float x, float y, float dx, float dy, int parent) {
        nodes.push_back({x, y, x, y, x, y, dx, dy, 0.0, 1, 0, 1, 1, 0, 0, parent, {}});
    };
    int made = 0;
    while (made < total) {
        int root = made;
        add(static_cast<float>(made % 480), 100, 1, 0, -1);
        ++made;
        for (int c = 0; c < 9 && made < total; ++c) {
            int child = made;
            add(c * 3.f, 2, 0, 1, root);
            ++made;
            for (int g = 0; g < 9 && made < total; ++g) {
                add(g * 2.f, 1, 1, 1, child);
                ++made;
            }
        }
    }
    for (auto _ : state) {
        for (FlatNode& n : nodes) {
            n.elapsed += kDt;
            if (n.elapsed >= n.duration) {
                double overflow = std::fmod(n.elapsed - n.duration, static_cast<double>(n.duration));
                n.startX = n.x;
                n.startY = n.y;
                n.elapsed = overflow;
            }
            float t = static_cast<float>(std::min(1.0, std::max(0.0, n.elapsed / n.duration)));
            n.startX += n.x - n.prevX;
            n.startY += n.y - n.prevY;
            n.x = n.startX + n.dx * t;
            n.y = n.startY + n.dy * t;
            n.prevX = n.x;
            n.prevY = n.y;
            AffineTransform local = AffineTransform::makeTranslation(n.x, n.y);
            if (n.rotation != 0) local = local.rotatedClockwise(n.rotation);
            if (n.scaleX != 1 || n.scaleY != 1) local = local.scaled(n.scaleX, n.scaleY);
            if (n.anchorX != 0 || n.anchorY != 0) local = local.translated(-n.anchorX, -n.anchorY);
            n.world = n.parent < 0 ? local : nodes[static_cast<std::size_t>(n.parent)].world.concat(local);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_EngineSceneUpdate)->Arg(2000)->Arg(10000);
BENCHMARK(BM_FlatLoop)->Arg(2000)->Arg(10000);
BENCHMARK_MAIN();
