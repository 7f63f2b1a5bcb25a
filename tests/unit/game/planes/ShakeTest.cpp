/*
 * Checks that a shake moves a node only within its strength and puts it back exactly where it was,
 * even when shakes overlap, and that the random draw behind it keeps to its range. The fixture
 * places a plain node at (100, 200) in a running scene, and the tests run Shake actions on it and
 * compare its position after each frame. The random seed is fixed for each test and cleared
 * afterwards, so a run can be repeated and later tests are not affected.
 */
#include "planes/Shake.h"

#include "Common/Utils.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Vec2;

namespace {

class ShakeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setRandomSeed(1234);
        engine::Scene* scene = runScene();
        layer = engine::Node::create();
        scene->addChild(layer);
        // Away from zero, so a shake that wrongly ended at (0, 0) would be noticed.
        layer->setPosition(100, 200);
    }
    void TearDown() override
    {
        clearRandomSeed();
        EngineTest::TearDown();
    }
    engine::Node* layer = nullptr;
};

}  // namespace

TEST_F(ShakeTest, StaysWithinItsStrengthAndEndsAtItsStart)
{
    layer->runAction(Shake::create(0.1f, 5));
    bool moved = false;
    for (int f = 0; f < 6; ++f) {
        step(1);
        EXPECT_LE(std::fabs(layer->getPositionX() - 100), 5);
        EXPECT_LE(std::fabs(layer->getPositionY() - 200), 5);
        moved = moved || layer->getPosition() != Vec2(100, 200);
    }
    EXPECT_TRUE(moved);
    // The 6 frames above cover the 0.1 s; two more leave room for the action to finish and be
    // removed.
    step(2);
    EXPECT_EQ(layer->getPosition(), Vec2(100, 200));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

// A new shake ends the running one first, so however shakes overlap the layer comes back to where
// it was, and it never strays further than one shake's strength.
TEST_F(ShakeTest, OverlappingShakesEndExactlyAtTheOrigin)
{
    struct Start {
        int frame;
        float duration, strength;
    };
    struct Case {
        const char* name;
        // Must be in ascending order of frame, since the loop below only moves forward through the
        // list.
        std::vector<Start> starts;
    } cases[] = {
        {"hits on consecutive frames", {{0, 0.1f, 5}, {1, 0.1f, 5}, {2, 0.1f, 5}, {3, 0.1f, 5}}},
        {"hits during the boss's long shake", {{0, 1.0f, 7}, {10, 0.1f, 5}, {11, 0.1f, 5}, {30, 0.1f, 5}}},
        {"long shake over a short one", {{0, 0.1f, 5}, {2, 1.0f, 7}}},
        {"two in one frame", {{0, 0.1f, 5}, {0, 0.1f, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setPosition(100, 200);
        std::size_t next = 0;
        // The latest end is that of the one-second shake started at frame 2, around frame 62, so
        // 120 frames see every case finish.
        for (int frame = 0; frame < 120; ++frame) {
            // A loop rather than a single test, because two shakes may start in the same frame.
            while (next < c.starts.size() && c.starts[next].frame == frame) {
                Shake* s = Shake::create(c.starts[next].duration, c.starts[next].strength);
                layer->runAction(s);
                // The layer may be displaced by the running shake at this moment; the new one must
                // still record the true origin, or the offset would remain for good.
                EXPECT_EQ(s->getInitialX(), 100);
                EXPECT_EQ(s->getInitialY(), 200);
                ++next;
            }
            step(1);
            // 7 is the largest strength in the table; two shakes added together could reach 12.
            EXPECT_LE(std::fabs(layer->getPositionX() - 100), 7);
            EXPECT_LE(std::fabs(layer->getPositionY() - 200), 7);
            EXPECT_LE(layer->getNumberOfRunningActions(), 1u);
        }
        EXPECT_EQ(layer->getPosition(), Vec2(100, 200));
    }
}

TEST_F(ShakeTest, CloneKeepsAndReverseNegatesTheStrengths)
{
    Shake* shake = Shake::create(0.5f, 3, 8);
    Shake* copy = shake->clone();
    Shake* back = shake->reverse();
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.5f);
    EXPECT_FLOAT_EQ(back->getDuration(), 0.5f);
    // The reversed shake draws from (3, -3) and (8, -8): the same bounds.
    layer->runAction(back);
    for (int f = 0; f < 20; ++f) {
        step(1);
        EXPECT_LE(std::fabs(layer->getPositionX() - 100), 3);
        EXPECT_LE(std::fabs(layer->getPositionY() - 200), 8);
    }
    // 20 + 12 = 32 frames, just past the 30 of the 0.5 s shake.
    step(12);
    EXPECT_EQ(layer->getPosition(), Vec2(100, 200));
}

TEST(FgRangeRand, DrawsFromMinTowardsMax)
{
    // This test has no fixture, so it sets and clears the seed itself.
    setRandomSeed(99);
    struct Case {
        float min, max;
    } cases[] = {{-5, 5}, {0, 1}, {10, 10}, {3, -3}};
    for (const Case& c : cases) {
        float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 500; ++i) {
            float v = fgRangeRand(c.min, c.max);
            EXPECT_GE(v, lo);
            EXPECT_LE(v, hi);
            // The upper bound is excluded only for an ascending range; for (3, -3) just the two
            // limits are checked.
            if (c.min < c.max) {
                EXPECT_LT(v, c.max);
            }
            if (c.min == c.max) {
                EXPECT_EQ(v, c.min);
            }
        }
    }
    clearRandomSeed();
}
