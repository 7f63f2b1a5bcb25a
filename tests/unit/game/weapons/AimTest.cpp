/*
 * Checks where aimed weapons send their bullets, by firing at planes placed on the layer and
 * measuring how the bullets move. A test adds targets with player(), builds the weapon with
 * aimedEnemy(), starts it, steps some frames and asks newHeadings() for the bullets not yet
 * measured. That helper steps one frame itself, which counts towards the burst timing. Headings
 * are in degrees with -90 straight down, the direction a weapon record gives as 270.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/BattleTestSupport.h"
#include "weapons/AimBullet.h"
#include "weapons/AimParallelBullet.h"
#include "weapons/BulletGroupCreator.h"

using namespace engine;
using testsupport::BattleTest;
using testsupport::bulletRecord;
using testsupport::degreesOf;

namespace {

class AimTest : public BattleTest {
protected:
    // An enemy at `from` with an aimed weapon firing bursts of three volleys 0.1 s apart every second.
    BulletGroup* aimedEnemy(const char* type, const Vec2& from)
    {
        TBulletData r = bulletRecord(type, 270);
        r.bodySizeW = r.bodySizeH = 4;
        r.interval = 1;
        r.interval2 = 0.1f;
        r.interval2Cnt = 3;
        if (std::string(type) == "AIM_PARALLEL") r.attrs = {{"CNT", 2}, {"OFFSET_X", 20}};
        // The enemy is handed the list that player() fills, which is where its weapon finds its
        // targets.
        enemy = addPlane(Aircraft::KIND_ENEMY, from, &layer->myPlanes);
        return BulletGroupCreator::create(layer, enemy, &r);
    }
    Aircraft* player(const Vec2& at)
    {
        Aircraft* p = testsupport::TestPlane::create(Aircraft::KIND_PLAYER, at);
        layer->addChild(p);
        layer->myPlanes.pushBack(p);
        return p;
    }
    // Headings of the bullets `w` fired since the last call, in firing order.
    std::vector<float> newHeadings(BulletGroup* w)
    {
        std::vector<Bullet*> bullets;
        std::vector<Vec2> from;
        for (GameObject* g : w->getObjects()) {
            auto* b = static_cast<Bullet*>(g);
            // Invisible bullets are back in the pool and not flying.
            if (!b->isVisible() || seen.count(b)) continue;
            seen.insert(b);
            bullets.push_back(b);
            from.push_back(b->getPosition());
        }
        // A heading is read from real movement, so the start positions are taken first and
        // compared with those one frame later.
        step(1);
        std::vector<float> out;
        for (std::size_t i = 0; i < bullets.size(); ++i) out.push_back(degreesOf(bullets[i]->getPosition() - from[i]));
        return out;
    }

    Aircraft* enemy = nullptr;
    // Bullets already measured, by address. A pooled bullet fired again keeps its address and
    // would be left out.
    std::set<Bullet*> seen;
};

TEST_F(AimTest, BurstKeepsItsAngleAndTheNextCycleAimsAgain)
{
    Aircraft* target = player(Vec2(240, 100));
    BulletGroup* w = aimedEnemy("AIM", Vec2(240, 600));
    w->startShoot();
    step(1);
    std::vector<float> first = newHeadings(w);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NEAR(first[0], -90, 1e-3);
    target->setPosition(340, 100);
    // One frame, one more inside newHeadings() and these four make 6, or 0.1 s, when the second
    // volley is due. The measurement and the next five make 12 for the third.
    step(4);
    std::vector<float> rest = newHeadings(w);  // second volley of the burst
    step(5);
    std::vector<float> third = newHeadings(w);
    ASSERT_EQ(rest.size(), 1u);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_NEAR(rest[0], -90, 1e-3);
    EXPECT_NEAR(third[0], -90, 1e-3);
    // The count stands at 13 after the third measurement. 66 more give 79, just past the 1.3 s (78
    // frames) at which the next cycle starts.
    step(66);
    std::vector<float> next = newHeadings(w);
    ASSERT_EQ(next.size(), 1u);
    // The target now lies 100 to the right and 500 below, and atan2(-500, 100) is -78.69 degrees.
    EXPECT_NEAR(next[0], -78.69f, 0.01f);
}

TEST_F(AimTest, AimsAtTheNearestTargetOnThePlayfieldWithinReach)
{
    // Positions on the edge x = 480 count, while y = 900 and y = -1 are off the playfield. The two
    // reach cases are about 912 and 951 away, so the limit lies between them.
    struct Case {
        const char* what;
        Vec2 from;
        std::vector<Vec2> targets;
        float heading;  // -90 straight down, the record's own angle
    } cases[] = {
        {"nearest of two, listed far first", Vec2(240, 600), {{240, 300}, {440, 600}}, 0},
        {"nearest of two, listed near first", Vec2(240, 600), {{440, 600}, {240, 300}}, 0},
        {"off the playfield is ignored", Vec2(240, 600), {{-10, 600}, {240, 100}}, -90},
        {"nothing on the playfield: the record's angle", Vec2(240, 600), {{600, 300}, {240, 900}, {100, -1}}, -90},
        {"on the edge counts", Vec2(240, 600), {{480, 600}}, 0},
        {"within reach", Vec2(240, 1400), {{480, 520}}, degreesOf(Vec2(240, -880))},
        {"out of reach", Vec2(240, 1400), {{480, 480}}, -90},
        {"no target", Vec2(240, 600), {}, -90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer->myPlanes.clear();
        for (const Vec2& t : c.targets) player(t);
        BulletGroup* w = aimedEnemy("AIM", c.from);
        w->startShoot();
        step(1);
        std::vector<float> h = newHeadings(w);
        ASSERT_EQ(h.size(), 1u);
        EXPECT_NEAR(h[0], c.heading, 1e-3);
        // Keeps this case's weapon from firing on through the cases that follow.
        w->stopShoot();
    }
}

TEST_F(AimTest, AimPointIncludesBothBodyCentres)
{
    Aircraft* target = player(Vec2(340, 100));
    target->setBodyCenter(0, 50);
    TBulletData r = bulletRecord("AIM", 270);
    // A burst of one volley fires on the first frame, so a single step is enough to set the angle.
    r.interval2Cnt = 1;
    enemy = addPlane(Aircraft::KIND_ENEMY, Vec2(240, 600), &layer->myPlanes);
    auto* w = static_cast<AimBullet*>(BulletGroupCreator::create(layer, enemy, &r));
    w->startShoot();
    // The target's body centre lifts its aim point from 100 to 150, so the angle is atan2(-450,
    // 100), about -77.5 degrees.
    step(1);
    // The bullet's body centre is still the one it had before it was turned: (0, 0).
    EXPECT_NEAR(w->getAimAngle(), std::atan2(150.0f - 600, 100) * 57.29578f, 1e-3);
}

TEST_F(AimTest, ResetForgetsTheAngleEvenInsideABurst)
{
    player(Vec2(240, 100));
    auto* w = static_cast<AimBullet*>(aimedEnemy("AIM", Vec2(240, 600)));
    w->startShoot();
    step(1);
    EXPECT_NEAR(w->getAimAngle(), -90, 1e-3);
    // One of three volleys has been fired, so the burst would still hold its angle. After reset()
    // none is held, which reads as -99999.
    w->reset();
    EXPECT_FLOAT_EQ(w->getAimAngle(), -99999);
}

TEST_F(AimTest, AimedRowsFlyParallelTowardsTheTarget)
{
    player(Vec2(440, 400));
    // The target is 200 right and 200 below the plane, hence -45. Bullets that each aimed from
    // their own place in the row would get two different angles.
    BulletGroup* w = aimedEnemy("AIM_PARALLEL", Vec2(240, 600));
    w->startShoot();
    step(1);
    std::vector<float> h = newHeadings(w);
    ASSERT_EQ(h.size(), 2u);
    // The row aims from the plane and keeps its shape: both fly the same way.
    EXPECT_NEAR(h[0], -45, 1e-3);
    EXPECT_NEAR(h[1], -45, 1e-3);
    EXPECT_FLOAT_EQ(static_cast<AimParallelBullet*>(w)->getAimAngle(), h[1]);
}

}  // namespace
