// A level played headless as the game plays it: the real configuration, planes, weapons and battle
// layer, the software renderer, a seeded run with a scripted finger swaying the plane under the
// waves, and sixty lives, so the level runs to its end.
//
// BM_BusiestSecond plays the hardest level (BusiestMoment.h) up to its busiest second and then times
// that second frame by frame: the logic step (actions, the frame pass, weapons), the drawing, and the
// heap allocations per frame (counted in builds without sanitizers, CountAllocations.h).
// BM_WholeLevel plays level 1 from its start to its win, logic only as `vortex --headless` runs it,
// and reports how many times faster than real time it goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "AssetNames.h"
#include "BusiestMoment.h"
#include "Common/Utils.h"
#include "audio/AudioEngine.h"
#include "battle/GameScene.h"
#include "battle/PlaneLayer.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "platform/InputScript.h"
#include "progress/GameData.h"
#include "scene/SpriteFrameCache.h"

#include "CountAllocations.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

bool prepare()
{
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    char tmpl[] = "/tmp/vortex-bench-level-XXXXXX";
    const char* dir = mkdtemp(tmpl);
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(VORTEX_RES_ROOT);
    files->setSearchPaths({"res"});
    files->setWritablePath(dir ? dir : "/tmp");
    AudioEngine::getInstance()->init(true);
    ready = GlobalData::getInstance()->initialize() == 1 && GameData::getInstance()->loadData() ? 1 : 0;
    for (const char* prefix : AssetNames::kLoadingSheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(prefix) + ".plist");
    return ready == 1;
}

// Level `level` in a new game scene, from its start.
PlaneLayer* startLevel(HeadlessRunner& runner, int level)
{
    GameData* g = GameData::getInstance();
    g->setValue("level", level);
    g->setValue("life", 60);
    g->setValue("tutorial_plane", 1);
    setRandomSeed(7);
    GameScene* scene = GameScene::create();
    if (!scene) return nullptr;
    Director::getInstance()->runWithScene(scene);
    runner.step(1);
    return scene->getGameLayer()->getPlaneLayer();
}

// The finger comes down on the plane once it has flown in and sways it from side to side.
void swayFinger(HeadlessRunner& runner)
{
    std::string text = "200 down 240 120\n";
    for (int f = 204; f < 60 * 900; f += 4)
        text += std::to_string(f) + " move " + std::to_string(240 + 150 * std::sin(f / 90.0)) + " 120\n";
    std::vector<InputScript::Event> events;
    std::string error;
    if (InputScript::parse(text, events, error)) runner.setScript(std::move(events));
}

// The battle layer running now (a restart after the last life builds a new one).
PlaneLayer* currentLayer()
{
    auto* scene = dynamic_cast<GameScene*>(Director::getInstance()->getRunningScene());
    return scene && scene->getGameLayer() ? scene->getGameLayer()->getPlaneLayer() : nullptr;
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_BusiestSecond(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("the configuration could not be loaded");
        return;
    }
    Moment m = busiestMoment();
    for (auto _ : state) {
        Director::getInstance()->reset();
        HeadlessRunner runner(true);
        swayFinger(runner);
        if (!startLevel(runner, m.level)) {
            state.SkipWithError("the level could not be set up");
            return;
        }
        // The same drawing while the plane flies in over an empty screen, for comparison.
        double quiet = 0;
        for (int f = 0; f < 30; ++f) {
            runner.step(1);
            auto q0 = Clock::now();
            runner.render();
            quiet += ms(Clock::now() - q0);
        }
        state.counters["draw_ms_empty_screen"] = quiet / 30;
        int guard = 0;
        for (PlaneLayer* l = currentLayer(); l && (!l->isLevelStarted() || l->getLevelTime() < m.start) && ++guard < 60 * 600;
             l = currentLayer())
            runner.step(1);
        double logic = 0, draw = 0;
        long allocations = 0;
        int enemies = 0;
        for (int f = 0; f < 60; ++f) {
            long a0 = allocationCount();
            auto t0 = Clock::now();
            runner.step(1);
            auto t1 = Clock::now();
            runner.render();
            auto t2 = Clock::now();
            allocations += allocationCount() - a0;
            logic += ms(t1 - t0);
            draw += ms(t2 - t1);
            if (PlaneLayer* l = currentLayer()) enemies += static_cast<int>(l->getEnemyPlanes().size());
        }
        state.counters["logic_ms_per_frame"] = logic / 60;
        state.counters["draw_ms_per_frame"] = draw / 60;
        state.counters["frame_ms"] = (logic + draw) / 60;
        state.counters["allocations_per_frame"] = allocations / 60.0;
        state.counters["enemies"] = enemies / 60.0;
        state.counters["level"] = m.level;
        state.counters["second"] = m.start;
        Director::getInstance()->reset();
        clearRandomSeed();
    }
    if (!VORTEX_COUNT_ALLOCATIONS) state.counters.erase("allocations_per_frame");
}
BENCHMARK(BM_BusiestSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WholeLevel(benchmark::State& state)
{
    if (!prepare()) {
        state.SkipWithError("the configuration could not be loaded");
        return;
    }
    for (auto _ : state) {
        Director::getInstance()->reset();
        HeadlessRunner runner(false);
        swayFinger(runner);
        if (!startLevel(runner, 1)) {
            state.SkipWithError("the level could not be set up");
            return;
        }
        auto t0 = Clock::now();
        int frames = 0;
        auto won = [] {
            PlaneLayer* l = currentLayer();
            return l && l->isWinPending();
        };
        while (!won() && frames < 60 * 900) {
            runner.step(1);
            ++frames;
        }
        double wall = ms(Clock::now() - t0) / 1000;
        state.counters["played_s"] = frames / 60.0;
        state.counters["x_real_time"] = frames / 60.0 / wall;
        state.counters["won"] = won() ? 1 : 0;
        Director::getInstance()->reset();
        clearRandomSeed();
    }
}
BENCHMARK(BM_WholeLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
