/*
 * Drives the engine's scheduler by whole frames and checks which callbacks ran, how often and in
 * what order. Tests register callbacks on a node, a scene or a bare address, advance time with
 * step() or stepLogic(), then compare counters or logs the callbacks wrote. Those callbacks mostly
 * capture test locals by reference, so the locals have to outlive the stepping. Work handed over
 * from other threads is checked the same way: it takes effect only when the main thread steps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/Scheduler.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class SchedulerTest : public EngineTest {};

TEST_F(SchedulerTest, IntervalsDelaysAndRepeats)
{
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);

    struct Case {
        const char* key;
        float interval;
        unsigned int repeat;
        float delay;
        int expectedAfterOneSecond;
    };
    // Sixty steps make the second. The repeat count excludes the first fire, so 2 gives three
    // fires and 0 gives one. A delay sets the time of the first fire and the interval counts from
    // there: 0.5 then 0.25 fires at 0.5, 0.75 and 1.0, which is 3.
    const Case cases[] = {
        {"every frame", 0, Scheduler::kRepeatForever, 0, 60},
        {"every half second", 0.5f, Scheduler::kRepeatForever, 0, 2},
        {"every tenth", 0.1f, Scheduler::kRepeatForever, 0, 10},
        {"three times", 0.1f, 2, 0, 3},
        {"once after delay", 0, 0, 0.5f, 1},
        {"delay then interval", 0.25f, Scheduler::kRepeatForever, 0.5f, 3},
        {"delay past the second", 0, 0, 2.0f, 0},
    };
    std::vector<int> counts(std::size(cases), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The index is captured by value because the callbacks run after this loop ends; the
        // distinct keys let all the timers live side by side on one node.
        node->schedule([&counts, i](float) { ++counts[i]; }, c.interval, c.repeat, c.delay, c.key);
    }
    step(60);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(counts[i], cases[i].expectedAfterOneSecond) << cases[i].key;
    // A timer with a finite repeat count is dropped after its last fire, while an endless one
    // stays scheduled.
    EXPECT_FALSE(node->isScheduled("three times"));
    EXPECT_TRUE(node->isScheduled("every frame"));
}

// An interval that is a whole number of steps fires on exactly every k-th step for as long as it
// runs: float steps that sum a hair short of the interval must not slip a step, and the remainder
// carried over must not drift.
TEST_F(SchedulerTest, IntervalTimersFireOnTheirStepOverManyFramesWithoutDrift)
{
    struct Case {
        float dt;
        float interval;
        int stepsPerFire;
        int steps;
    };
    const Case cases[] = {
        {1.0f / 60, 0.1f, 6, 3600},   // a minute of frames at 60 per second
        {1.0f / 60, 0.25f, 15, 3600},
        {1.0f / 60, 1.0f / 3, 20, 3600},
        {0.1f, 0.3f, 3, 3000},  // three steps of 0.1f sum to less than 0.3f
        {1.0f / 30, 0.2f, 6, 1800},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset director, because the previous case's callback refers to a
        // vector and a counter that have gone out of scope.
        Director::getInstance()->reset();
        Scene* scene = runScene();
        std::vector<int> fired;
        int stepIndex = 0;
        scene->schedule([&](float) { fired.push_back(stepIndex); }, c.interval, "timer");
        // The callback reads stepIndex by reference, so it records the step it fired on. Counting
        // from 1 makes the first fire of a 6-step timer record 6, and 3600 steps give 600 fires.
        for (stepIndex = 1; stepIndex <= c.steps; ++stepIndex) Director::getInstance()->stepLogic(c.dt);
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", interval " << c.interval);
        ASSERT_EQ(fired.size(), static_cast<std::size_t>(c.steps / c.stepsPerFire));
        for (std::size_t i = 0; i < fired.size(); ++i)
            ASSERT_EQ(fired[i], static_cast<int>(i + 1) * c.stepsPerFire) << "fire " << i;
    }
}

TEST_F(SchedulerTest, CallbackGetsElapsedTimeAndOnceFiresOnce)
{
    Scene* scene = runScene();
    std::vector<float> seen;
    scene->schedule([&](float dt) { seen.push_back(dt); }, 0.5f, "half");
    int once = 0;
    scene->scheduleOnce([&](float) { ++once; }, 0.2f, "once");
    step(120);
    ASSERT_EQ(seen.size(), 4u);
    // The callback receives the time since its last fire, about 0.5, not the length of one frame.
    // The tolerance is slightly more than one step of 1/60.
    EXPECT_NEAR(seen[0], 0.5f, 0.02f);
    EXPECT_EQ(once, 1);
}

// A node that appends its name to a shared log on each update, so the log's order is the update
// order.
class Updater : public Node {
public:
    static Updater* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* u = new Updater;
        u->_log = log;
        u->setName(name);
        u->autorelease();
        return u;
    }
    void update(float) override { _log->push_back(getName()); }

private:
    // Borrowed, not owned: the log must outlive every update of this node.
    std::vector<std::string>* _log;
};

TEST_F(SchedulerTest, UpdatesRunInPriorityOrderAndPauseWithTheirNode)
{
    Scene* scene = runScene();
    std::vector<std::string> log;
    Updater* a = Updater::create(&log, "a");
    Updater* b = Updater::create(&log, "b");
    Updater* c = Updater::create(&log, "c");
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    // Lower priorities run first and equal ones keep the order they were scheduled in: b at -1,
    // then a and c at 5.
    a->scheduleUpdateWithPriority(5);
    b->scheduleUpdateWithPriority(-1);
    c->scheduleUpdateWithPriority(5);
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));

    log.clear();
    b->pause();
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
    // Resuming gives b its old place by priority, ahead of c, without scheduling it again.
    b->resume();
    a->unscheduleUpdate();
    log.clear();
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
}

TEST_F(SchedulerTest, UnscheduleFromInsideACallback)
{
    Scene* scene = runScene();
    int a = 0, b = 0;
    // Removes itself, then a later timer due in the same frame, so b stays at 0. The lambda still
    // reads its captures after the first unschedule, so the scheduler has to keep the running
    // callback alive until it returns.
    scene->schedule([&](float) {
        ++a;
        scene->unschedule("a");
        scene->unschedule("b");
    }, "a");
    scene->schedule([&](float) { ++b; }, "b");
    step(5);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Scheduling from inside a callback starts next frame.
    int late = 0;
    scene->scheduleOnce([&](float) { scene->schedule([&](float) { ++late; }, "late"); }, 0, "spawner");
    step(1);
    EXPECT_EQ(late, 0);
    step(2);
    EXPECT_EQ(late, 2);
}

TEST_F(SchedulerTest, NonNodeTargetsAndTargetPause)
{
    Scheduler* s = Director::getInstance()->getScheduler();
    int owner = 0, ticks = 0;
    // The target is just the address of an int, used to identify the timer for pausing, resuming
    // and removal. Three ticks before the pause and three after it make 6.
    s->schedule([&](float) { ++ticks; }, &owner, 0, Scheduler::kRepeatForever, 0, false, "pump");
    step(3);
    s->pauseTarget(&owner);
    step(3);
    s->resumeTarget(&owner);
    step(3);
    EXPECT_EQ(ticks, 6);
    s->unscheduleAllForTarget(&owner);
    step(3);
    EXPECT_EQ(ticks, 6);
}

}  // namespace

namespace {

TEST_F(SchedulerTest, MutableCallbacksKeepTheirStateAndMayRescheduleThemselves)
{
    Scene* scene = runScene();
    int seen = 0;
    int counter = 0;
    // The count lives in the lambda's own copy of counter. It reaches 5 only if the scheduler
    // calls the same stored callback each frame; calling a fresh copy would leave seen at 1.
    scene->schedule([&seen, counter](float) mutable { seen = ++counter; }, "count");
    step(5);
    EXPECT_EQ(seen, 5);

    int calls = 0;
    scene->schedule([&](float) {
        ++calls;
        scene->schedule([&](float) { calls += 100; }, "self");
    }, "self");
    step(3);
    // The first step runs the original callback (1), which replaces itself under the same key; the
    // replacement starts a frame later and adds 100 on each of the two remaining steps.
    EXPECT_EQ(calls, 201);
}

TEST_F(SchedulerTest, FunctionsHandedOverFromOtherThreadsRunOnTheMainThreadInOrder)
{
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    const std::thread::id mainThread = std::this_thread::get_id();
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
    std::atomic<int> offMain{0};
    // Holds the workers at the start until all of them exist, so that their hand-overs overlap.
    std::atomic<bool> go{false};

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kEach; ++i) {
                // The thread and item numbers are copied because the function may run after the
                // worker's loop has moved on or ended.
                scheduler->runOnMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMain;
                    seen[t].push_back(i);
                });
            }
        });
    }
    go = true;
    // The main thread keeps stepping while the others hand over, as the game does.
    for (int frame = 0; frame < 5; ++frame) step(1);
    // Joining first means every hand-over has been made, so one more step is enough to run
    // whatever is left.
    for (std::thread& thread : threads) thread.join();
    step(1);

    EXPECT_EQ(offMain, 0);
    // Order is promised per thread only: each list must read 0 to 199, however the threads
    // interleaved.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }

    // Nothing runs outside a step; one handed over from a handed-over function waits a step.
    std::vector<std::string> log;
    scheduler->runOnMainThread([&] {
        log.push_back("first");
        scheduler->runOnMainThread([&] { log.push_back("second"); });
    });
    EXPECT_TRUE(log.empty());
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));

    // A reset of the director drops what is still waiting.
    scheduler->runOnMainThread([&] { log.push_back("dropped"); });
    Director::getInstance()->reset();
    step(1);
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace
