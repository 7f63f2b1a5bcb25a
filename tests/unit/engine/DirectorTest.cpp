/*
 * These tests drive the director one step at a time and compare what scenes and nodes record with
 * the expected order. Scene changes are requested with run, push, pop or replace and take effect
 * in the following step, so each request is followed by step(1) before the log is checked. The
 * other tests pin the order inside a step (actions, then updates, then the autorelease pool) and
 * the sizes reported for the design area.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/IntervalActions.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class DirectorTest : public EngineTest {};

// Points at a vector local to the running test. The logging classes dereference it unchecked, so
// it must be set before any of them enters.
std::vector<std::string>* g_log = nullptr;

// Logs on the outer side of the base calls: before entering and after exiting. A parent therefore
// shows up before its children on enter and after them on exit.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name)
    {
        auto* s = new LoggingScene;
        s->init();
        s->setName(name);
        s->autorelease();
        return s;
    }
    void onEnter() override
    {
        g_log->push_back(getName() + ".enter");
        Scene::onEnter();
    }
    void onExit() override
    {
        Scene::onExit();
        g_log->push_back(getName() + ".exit");
    }
    void cleanup() override
    {
        g_log->push_back(getName() + ".cleanup");
        Scene::cleanup();
    }
};

class LoggingNode : public Node {
public:
    static LoggingNode* create(const std::string& name)
    {
        auto* n = new LoggingNode;
        n->setName(name);
        n->autorelease();
        return n;
    }
    void onEnter() override
    {
        g_log->push_back(getName() + ".enter");
        Node::onEnter();
    }
    void onExit() override
    {
        Node::onExit();
        g_log->push_back(getName() + ".exit");
    }
};

TEST_F(DirectorTest, EnterAndExitOrderOnPushPopReplace)
{
    std::vector<std::string> log;
    g_log = &log;
    Director* d = Director::getInstance();
    LoggingScene* a = LoggingScene::create("A");
    a->addChild(LoggingNode::create("a1"));
    d->runWithScene(a);
    EXPECT_TRUE(log.empty()) << "scenes enter on the next step";
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "a1.enter"}));

    log.clear();
    d->pushScene(LoggingScene::create("B"));
    step(1);
    // Pushing exits A without cleaning it up, because A stays on the stack to be entered again.
    EXPECT_EQ(log, (std::vector<std::string>{"a1.exit", "A.exit", "B.enter"}));
    EXPECT_EQ(d->getSceneCount(), 2u);
    EXPECT_FALSE(a->isRunning());

    log.clear();
    d->popScene();
    step(1);
    // The popped scene does get its cleanup, and that happens before the scene below enters again.
    EXPECT_EQ(log, (std::vector<std::string>{"B.exit", "B.cleanup", "A.enter", "a1.enter"}));
    EXPECT_EQ(d->getRunningScene(), a);

    log.clear();
    d->replaceScene(LoggingScene::create("C"));
    step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1.exit", "A.exit", "A.cleanup", "C.enter"}));
    EXPECT_EQ(d->getSceneCount(), 1u);

    log.clear();
    d->popScene();
    EXPECT_TRUE(d->isEnding()) << "popping the last scene ends the director";
    // Reset while g_log still points at a live vector, since scene callbacks write through it.
    d->reset();
    g_log = nullptr;
}

TEST_F(DirectorTest, FrameStepOrderActionsThenUpdatesThenPool)
{
    Scene* scene = runScene();
    std::vector<std::string> order;
    struct Ticker : Node {
        std::vector<std::string>* order;
        void update(float) override { order->push_back("update:x=" + std::to_string(static_cast<int>(getPositionX()))); }
    };
    auto* t = new Ticker;
    t->order = &order;
    t->autorelease();
    scene->addChild(t);
    t->scheduleUpdate();
    // 10 units over 10 frames is 1 unit a frame, so the first update sees x=1. If updates ran
    // before actions it would see x=0.
    t->runAction(MoveBy::create(1.0f / 60 * 10, Vec2(10, 0)));
    step(1);
    // The move has already been applied when the update runs.
    ASSERT_EQ(order.size(), 1u);
    EXPECT_EQ(order[0], "update:x=1");

    // Nobody retains this node, so only the pool holds it until the step drains it.
    Node::create();
    EXPECT_GT(AutoreleasePool::getInstance()->size(), 0u);
    step(1);
    EXPECT_EQ(AutoreleasePool::getInstance()->size(), 0u);
}

TEST_F(DirectorTest, SizesAreTheDesignArea)
{
    Director* d = Director::getInstance();
    EXPECT_EQ(d->getWinSize(), Size(480, 800));
    EXPECT_EQ(d->getVisibleSize(), Size(480, 800));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
}

}  // namespace
