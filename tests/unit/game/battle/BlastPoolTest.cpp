/*
 * Sets off pooled explosions on a layer in a running scene and checks when a node is busy, free,
 * restarted or forgotten. Tests take nodes from the shared pool, mostly through blast(), and then
 * step the scene at 60 steps a second. A node counts as busy for 0.8 s, or 48 steps, while its
 * light goes on for longer, and the reuse test works in that gap. The pool keeps its nodes by
 * parent layer, so the fixture clears its own layer after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/BlastPool.h"
#include "Common/Utils.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"
#include "support/EngineTest.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// A running scene with a layer standing for the battle layer, over the real resource bundle.
class BlastPoolTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        FileUtils* files = FileUtils::getInstance();
        // The file settings are shared with other tests, so the old root and search paths are kept
        // for TearDown to put back.
        savedRoot = files->getResourceRoot();
        savedPaths = files->getSearchPaths();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({"res"});
        runner = std::make_unique<HeadlessRunner>(true);
        // A fixed seed makes the draws from getRandom() repeat from run to run.
        setRandomSeed(7);
        scene = runScene();
        layer = Layer::create();
        scene->addChild(layer);
    }
    void TearDown() override
    {
        // The pool outlives the test, so this layer's nodes are dropped before the runner and the
        // base class are torn down.
        BlastPool::getInstance()->clear(layer);
        runner.reset();
        clearRandomSeed();
        FileUtils::getInstance()->setResourceRoot(savedRoot);
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        EngineTest::TearDown();
    }

    // Takes a node from the pool and starts it at once. The pool can give null, which is passed
    // on, so callers that are not sure of a node must check.
    BlastNode* blast(const Vec2& at, float scale = 1)
    {
        BlastNode* node = BlastPool::getInstance()->getOneBlast(layer);
        if (node) node->run(at, scale);
        return node;
    }

    std::unique_ptr<HeadlessRunner> runner;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(BlastPoolTest, TwoAtOnceUseTwoNodesAndALaterOneReusesTheFirst)
{
    BlastPool* pool = BlastPool::getInstance();
    BlastNode* first = blast(Vec2(100, 100));
    // Asked for while the first is still playing, so the pool has to make another node.
    BlastNode* second = blast(Vec2(300, 500));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->isActive());
    // 47 steps are 0.78 s, just short of the end; two more make 49, just past it.
    step(47);
    EXPECT_TRUE(first->isActive()) << "busy for 0.8 s";
    step(2);
    EXPECT_FALSE(first->isActive());
    EXPECT_FALSE(first->getFireball()->isVisible());
    EXPECT_FALSE(first->getLight()->isVisible());
    EXPECT_EQ(blast(Vec2(200, 200)), first);
    EXPECT_EQ(pool->size(layer), 2u) << "the pool grows only to the most explosions at once";
}

TEST_F(BlastPoolTest, ANodeAndItsPiecesSitOnTheParentAtTheirZOrdersAndScale)
{
    BlastNode* node = blast(Vec2(120, 340), 1.0f);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), layer);
    struct Piece {
        Node* node;
        int z;
    };
    // The pieces are siblings of the node, not its children, so each carries the blast position
    // and a z order of its own. The light lies under the fireball, and the fireball under sparks
    // and smoke.
    for (Piece p : {Piece{node, 4000}, Piece{node->getLight(), 4001}, Piece{node->getFireball(), 4002},
                    Piece{node->getSparks(), 4003}, Piece{node->getSparks2(), 4003}, Piece{node->getSmoke(), 4003}}) {
        EXPECT_EQ(p.node->getParent(), layer);
        EXPECT_EQ(p.node->getLocalZOrder(), p.z);
        if (p.node != node) {
            EXPECT_EQ(p.node->getPosition(), Vec2(120, 340));
        }
    }
    // A 64 x 64 plane explodes with scale 1.
    EXPECT_FLOAT_EQ(node->getSmoke()->getScale(), 1.0f / 1.5f);
    EXPECT_FLOAT_EQ(node->getSparks()->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(node->getSparks2()->getScale(), 0.5f);
    // The fireball's size is checked as a range from 1 up to but not including 2, not as one
    // value.
    EXPECT_GE(node->getFireball()->getScale(), 1.0f);
    EXPECT_LT(node->getFireball()->getScale(), 2.0f);
    EXPECT_TRUE(node->getSparks()->isActive());
    EXPECT_TRUE(node->getSmoke()->isActive());
    // The light swells from 0.7 and fades from full.
    EXPECT_FLOAT_EQ(node->getLight()->getScale(), 0.7f);
    EXPECT_EQ(node->getLight()->getOpacity(), 255);
    // The fireball shows its 64 x 64 frames and goes back to its first picture at the end.
    step(1);
    EXPECT_EQ(node->getFireball()->getTextureRect().size, Size(64, 64));
    step(60);
    EXPECT_EQ(node->getFireball()->getTextureRect().size, Size(1, 1));
}

TEST_F(BlastPoolTest, ReuseRestartsTheLightInsteadOfLayeringASecondFade)
{
    BlastNode* node = blast(Vec2(100, 100));
    step(54);  // 0.9 s: the node is free while its light is still swelling
    ASSERT_FALSE(node->isActive());
    // Makes sure the light is still moving, or the reuse below would have no old action to
    // replace.
    ASSERT_GT(node->getLight()->getNumberOfRunningActions(), 0u);
    ASSERT_EQ(blast(Vec2(400, 700)), node);
    // Exactly one action: the old swell was stopped before the new one began.
    EXPECT_EQ(node->getLight()->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node->getLight()->getScale(), 0.7f);
    // The new swell runs alone: 1.6 s later the light stands at its full size.
    step(96);
    EXPECT_NEAR(node->getLight()->getScale(), 3.0f, 1e-4);
    EXPECT_EQ(node->getLight()->getOpacity(), 10);
    // A node still playing starts over, and ends 0.8 s after the new start.
    node->run(Vec2(10, 10), 1);
    step(30);
    EXPECT_NE(BlastPool::getInstance()->getOneBlast(layer), node) << "only an idle node is handed out";
    node->run(Vec2(20, 20), 1);
    // Now 60 steps have passed since the first start but 30 since the second. The end is counted
    // from the second, so the node stays busy until 19 more steps make 49.
    step(30);
    EXPECT_TRUE(node->isActive()) << "the first run's end was cancelled";
    step(19);
    EXPECT_FALSE(node->isActive());
}

TEST_F(BlastPoolTest, ALayerGetsOnlyItsOwnNodesAndClearForgetsOnlyThem)
{
    BlastPool* pool = BlastPool::getInstance();
    BlastNode* old = pool->getOneBlast(layer);
    ASSERT_NE(old, nullptr);
    // A restarted level builds its layer while the old one still stands.
    Layer* next = Layer::create();
    scene->addChild(next);
    BlastNode* fresh = pool->getOneBlast(next);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->getParent(), next);
    pool->clear(layer);
    EXPECT_EQ(pool->size(layer), 0u);
    EXPECT_EQ(pool->size(next), 1u);
    // A node handed out but not run is still idle, so asking again gives the same one. This also
    // shows that clearing the other layer left it in the pool.
    EXPECT_EQ(pool->getOneBlast(next), fresh);
    pool->clear(next);
    EXPECT_EQ(pool->size(next), 0u);
}

TEST_F(BlastPoolTest, MissingPicturesGiveNoNodeAndLeaveTheParentClean)
{
    // With no resources under the root the pictures cannot be loaded. TearDown puts the real root
    // back.
    FileUtils::getInstance()->setResourceRoot("/nonexistent");
    testsupport::LogCapture log;
    // Counted first, so that pieces left on the layer by a half-built explosion would show.
    std::size_t children = layer->getChildrenCount();
    EXPECT_EQ(BlastPool::getInstance()->getOneBlast(layer), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), children);
    EXPECT_TRUE(log.contains("explosion could not be made"));
}

}  // namespace
