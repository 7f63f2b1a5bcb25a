/*
 * Flies homing missiles frame by frame and checks how they pick a target, turn towards it, gain
 * speed, lose it and go back to the pool. A targeting test puts enemies into the layer's list,
 * builds a weapon whose plane is given that list, launches by calling AddBullet directly and then
 * steps frames. The enemies have to be listed before that step, because the tests read the chosen
 * target after it. Rotation is 0 for straight up and grows clockwise, so a weapon angle of 90
 * gives rotation 0 and an angle of 0 gives 90.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/BattleTestSupport.h"
#include "weapons/BulletGroupCreator.h"
#include "weapons/Missile.h"
#include "weapons/MissileGroup.h"

using namespace engine;
using testsupport::BattleTest;
using testsupport::bulletRecord;

namespace {

class MissileTest : public BattleTest {
protected:
    // The player's plane at (240, 100) with a missile weapon, not shooting on its own: the tests launch
    // each volley. Missiles leave from (240, 112).
    BulletGroup* launcher(std::map<std::string, float> attrs = {}, float angle = 90, const Vec2& at = Vec2(240, 100))
    {
        TBulletData r = bulletRecord("MISSILE", angle);
        for (auto& [k, v] : attrs) r.attrs[k] = v;
        plane = addPlane(Aircraft::KIND_PLAYER, at, &layer->enemyPlanes);
        BulletGroup* w = BulletGroupCreator::create(layer, plane, &r);
        // The ASSERT macros of gtest return without a value, so a helper that returns a pointer
        // has to make do with EXPECT.
        EXPECT_NE(w, nullptr);
        return w;
    }
    Aircraft* enemy(const Vec2& at)
    {
        Aircraft* e = testsupport::TestPlane::create(Aircraft::KIND_ENEMY, at);
        layer->addChild(e);
        // Being a child of the layer does not make the plane a target: launcher() hands this list
        // to the player's plane.
        layer->enemyPlanes.pushBack(e);
        return e;
    }
    static Missile* launch(BulletGroup* w)
    {
        // Counting before and after makes a launch that adds nothing return null instead of an
        // older missile. Of a volley of several, just the last one is returned.
        std::size_t before = flying(w).size();
        w->AddBullet(0);
        std::vector<Bullet*> now = flying(w);
        return now.size() > before ? static_cast<Missile*>(now.back()) : nullptr;
    }
    Aircraft* plane = nullptr;
};

TEST_F(MissileTest, TargetStraightAboveIsChasedWithoutTurning)
{
    Aircraft* e = enemy(Vec2(240, 600));
    Missile* m = launch(launcher());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getPosition(), Vec2(240, 112));
    step(30);
    EXPECT_EQ(m->getTarget(), e);
    EXPECT_FLOAT_EQ(m->getRotation(), 0);
    EXPECT_FLOAT_EQ(m->getPositionX(), 240);
}

TEST_F(MissileTest, TurnsAtMostTheTurnRatePerFrame)
{
    enemy(Vec2(440, 400));
    Missile* m = launch(launcher({{"MISSILE_MAX_ANGLE", 90}, {"MISSILE_TURN_RATE", 180}}));
    // 180 degrees a second is 3 degrees in each of 60 frames. The target lies 200 to the right and
    // 288 up, about 35 degrees off, so the first five frames, 15 degrees in all, turn at the full
    // rate.
    float last = m->getRotation();
    for (int frame = 0; frame < 40; ++frame) {
        step(1);
        float turned = m->getRotation() - last;
        last = m->getRotation();
        EXPECT_LE(std::fabs(turned), 3.0f + 1e-4f) << frame;
        if (frame < 5) {
            EXPECT_NEAR(turned, 3, 1e-4) << frame;
        }
    }
    EXPECT_GT(last, 30);  // to the right, towards the target
}

TEST_F(MissileTest, SpeedGrowsWithTimeAndMovesPerFrame)
{
    Missile* m = launch(launcher({{"MISSILE_VELOCITY", 2}, {"MISSILE_ACCEL", 6}}));
    // Speed is in points per frame but acceleration is per second. The first move uses the
    // starting speed of 2; 60 frames then add 6, which makes 8.
    step(1);
    EXPECT_NEAR(m->getPositionY(), 112 + 2, 1e-4);
    step(59);
    EXPECT_NEAR(m->getCurrentSpeed(), 8, 1e-3);
    float y = m->getPositionY();
    step(1);
    EXPECT_NEAR(m->getPositionY() - y, 8, 1e-3);
}

TEST_F(MissileTest, MissilesOfOneWeaponShareTargetsOutOnlyWhenThereAreSeveral)
{
    Aircraft* near = enemy(Vec2(240, 600));
    Aircraft* far = enemy(Vec2(240, 700));
    // Only 2 points apart, both missiles have the same plane nearest, so the second one choosing
    // the farther plane shows that the first choice was taken into account.
    BulletGroup* w = launcher({{"CNT", 2}, {"OFFSET_X", 2}});
    w->AddBullet(0);
    std::vector<Bullet*> pair = flying(w);
    ASSERT_EQ(pair.size(), 2u);
    step(1);
    EXPECT_EQ(static_cast<Missile*>(pair[0])->getTarget(), near);
    EXPECT_EQ(static_cast<Missile*>(pair[1])->getTarget(), far);

    // Empties just the target list; nothing here takes the two planes out of the layer.
    layer->enemyPlanes.clear();
    Aircraft* only = enemy(Vec2(240, 650));
    BulletGroup* second = launcher({{"CNT", 2}, {"OFFSET_X", 2}});
    second->AddBullet(0);
    std::vector<Bullet*> both = flying(second);
    step(1);
    EXPECT_EQ(static_cast<Missile*>(both[0])->getTarget(), only);
    EXPECT_EQ(static_cast<Missile*>(both[1])->getTarget(), only);
}

TEST_F(MissileTest, TargetsArePickedInsideTheConeOnThePlayfield)
{
    // The cone angle counts to each side of the flight direction, edge included. Seen from (240,
    // 112), the point (440, 312) is 45 degrees off, outside 30 but inside 50, and (40, 112) is
    // exactly 90 off and still picked.
    struct Case {
        const char* what;
        float maxAngle;
        Vec2 target;
        bool picked;
    } cases[] = {
        {"45 degrees off, cone of 30", 30, {540 - 100, 412 - 100}, false},
        {"45 degrees off, cone of 50", 50, {440, 312}, true},
        {"straight below, cone of 179", 179, {240, 50}, false},
        {"straight below, cone of 180", 180, {240, 50}, true},
        {"level on the left, cone of 90", 90, {40, 112}, true},
        {"off the playfield", 180, {-10, 600}, false},
        {"above the playfield", 180, {240, 801}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An enemy left over from the previous case could be picked in place of this one.
        layer->enemyPlanes.clear();
        Aircraft* e = enemy(c.target);
        Missile* m = launch(launcher({{"MISSILE_MAX_ANGLE", c.maxAngle}}));
        ASSERT_NE(m, nullptr);
        step(1);
        EXPECT_EQ(m->getTarget() == e, c.picked);
    }
}

TEST_F(MissileTest, LostTargetLeavesTheMissileFlyingStraightOn)
{
    Aircraft* e = enemy(Vec2(400, 600));
    BulletGroup* w = launcher({{"MISSILE_MAX_ANGLE", 90}});
    Missile* m = launch(w);
    step(5);
    ASSERT_EQ(m->getTarget(), e);
    w->nodifyTargetRemove(e);
    EXPECT_EQ(m->getTarget(), nullptr);
    // This plane is straight above the missile and inside its cone of 90, so a missile that
    // searched again after a loss would take it.
    enemy(Vec2(m->getPositionX(), 700));
    float rotation = m->getRotation();
    float speed = m->getCurrentSpeed();
    step(10);
    EXPECT_EQ(m->getTarget(), nullptr);
    EXPECT_FLOAT_EQ(m->getRotation(), rotation);
    EXPECT_GT(m->getCurrentSpeed(), speed);
}

TEST_F(MissileTest, SidewaysFlightTurnsTheBodyAndLeavingTheWindowFreesTheMissile)
{
    TBulletData r = bulletRecord("MISSILE", 0);
    r.bodyCenterY = 10;
    plane = addPlane(Aircraft::KIND_PLAYER, Vec2(400, 400), &layer->enemyPlanes);
    BulletGroup* w = BulletGroupCreator::create(layer, plane, &r);
    Missile* m = launch(w);
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->getRotation(), 90);
    step(1);
    // The upright 6 x 12 box has its sides swapped, and the centre 10 above the missile has turned
    // to 10 on its right.
    EXPECT_EQ(m->getBodySize(), Size(12, 6));
    EXPECT_NEAR(m->getBodyCenter().x, 10, 1e-4);
    EXPECT_NEAR(m->getBodyCenter().y, 0, 1e-4);
    EXPECT_NEAR(m->getPositionX(), 400 + 2, 1e-4);

    // At 2 points a frame or more, 200 frames carry the missile at least 400 points further right
    // than 402.
    step(200);
    EXPECT_FALSE(m->isVisible());
    EXPECT_EQ(w->getLiveCount(), 0);
    // The next launch reuses it from scratch.
    EXPECT_EQ(launch(w), m);
    // The box is upright again at launch, although the weapon still fires sideways: it was seen
    // turned only after a frame of flight.
    EXPECT_EQ(m->getBodySize(), Size(6, 12));
    EXPECT_FLOAT_EQ(m->getCurrentSpeed(), 2);
}

TEST_F(MissileTest, VolleyFansOutAndRespectsTheLimitQuietly)
{
    TBulletData r = bulletRecord("MISSILE");
    r.attrs["CNT"] = 2;
    r.attrs["ANGLE"] = 20;
    r.attrs["OFFSET_X"] = 16;
    r.count = 3;
    plane = addPlane(Aircraft::KIND_PLAYER, Vec2(240, 100), &layer->enemyPlanes);
    BulletGroup* w = BulletGroupCreator::create(layer, plane, &r);
    // Launching does not depend on the schedule running.
    w->AddBullet(0);
    std::vector<Bullet*> pair = flying(w);
    ASSERT_EQ(pair.size(), 2u);
    // Spacing and angle are split around the middle: 16 points give 240 - 8 and 240 + 8, 20
    // degrees give -10 and 10.
    EXPECT_EQ(pair[0]->getPosition(), Vec2(232, 112));
    EXPECT_FLOAT_EQ(pair[0]->getRotation(), -10);
    EXPECT_FALSE(pair[0]->isFlippedX());
    EXPECT_EQ(pair[1]->getPosition(), Vec2(248, 112));
    EXPECT_FLOAT_EQ(pair[1]->getRotation(), 10);
    EXPECT_TRUE(pair[1]->isFlippedX());
    w->AddBullet(0);
    // The first volley used 2 of the 3 allowed, so the second adds one missile and drops the
    // other. Reaching the limit this way does not mark the weapon as used up.
    EXPECT_EQ(w->getFiredCount(), 3);
    EXPECT_FALSE(w->isUsedUp());
}

}  // namespace
