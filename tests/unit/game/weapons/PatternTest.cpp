/*
 * Checks where the bullets of each firing pattern start, which way they fly and how they are
 * drawn. The helper volley() builds a weapon from a record, fires it once, notes each bullet at
 * launch, then steps one frame and works out the heading from the distance moved. Most tests
 * compare its result with hand-computed positions and angles. The scripted weapons are instead
 * started and stepped frame by frame, since their own clock decides when a shot leaves. Headings
 * are counterclockwise from the right, with 90 straight up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/BattleTestSupport.h"
#include "weapons/BulletGroupCreator.h"
#include "weapons/CustomBullet.h"
#include "weapons/SimpleBullet.h"

using namespace engine;
using testsupport::BattleTest;
using testsupport::bulletRecord;
using testsupport::degreesOf;

namespace {

// One bullet of a volley as it leaves: where, which way it flies, how it is drawn.
struct Shot {
    Vec2 at;
    float heading;  // of the flight, degrees
    // For upward weapons this is 90 - heading; downward ones add 180, so a bullet flying straight
    // down at 270 is drawn with 90 - 270 + 180 = 0.
    float rotation;
    bool mirrored;
    Vec2 bodyCenter;
};

class PatternTest : public BattleTest {
protected:
    // Fires one volley of `record` from a plane at `from` and follows each bullet for one frame.
    std::vector<Shot> volley(const TBulletData& record, int kind = Aircraft::KIND_PLAYER,
                             const Vec2& from = Vec2(240, 300), Aircraft* owner = nullptr)
    {
        // A given owner replaces `kind` and `from`, which are then ignored; callers that pass one
        // fill them with dummies.
        if (!owner) owner = addPlane(kind, from);
        weapon = BulletGroupCreator::create(layer, owner, &record);
        EXPECT_NE(weapon, nullptr);
        if (!weapon) return {};
        // AddBullet fires the volley by hand. Stopping before a frame passes keeps the weapon's
        // schedule from adding bullets during the steps that follow.
        weapon->startShoot();
        weapon->AddBullet(0);
        weapon->stopShoot();
        // Taken before the step, so the list holds the volley in launch order and both loops below
        // can use the same index.
        std::vector<Bullet*> bullets = flying(weapon);
        std::vector<Shot> shots;
        // The heading stays 0 here because it needs a second position, known only after the step.
        for (Bullet* b : bullets)
            shots.push_back({b->getPosition(), 0, b->getRotation(), b->isFlippedX(), b->getBodyCenter()});
        step(1);
        for (std::size_t i = 0; i < bullets.size(); ++i) shots[i].heading = degreesOf(bullets[i]->getPosition() - shots[i].at);
        return shots;
    }
    // Left over from the last volley, so that a test can go on following its bullets.
    BulletGroup* weapon = nullptr;
};

TEST_F(PatternTest, SimpleFliesTheWindowHeightStraightUp)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.originOffsetY = 30;
    Aircraft* plane = addPlane(Aircraft::KIND_PLAYER, Vec2(240, 100));
    std::vector<Shot> shots = volley(r, 0, Vec2(), plane);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].at, Vec2(240, 100 + 30 + 10));  // half the bullet's height above the origin
    EXPECT_FLOAT_EQ(shots[0].rotation, 0);
    EXPECT_NEAR(shots[0].heading, 90, 1e-3);
    Bullet* b = weapon->getObjects().at(0) ? static_cast<Bullet*>(weapon->getObjects().at(0)) : nullptr;
    // With the frame stepped inside volley() this makes 60 frames, one second, and so half of the
    // 800 points.
    step(59);
    EXPECT_NEAR(b->getPositionY(), 140 + 400, 0.5f);
    // Now at frame 119, one short of the two seconds the flight takes.
    step(59);
    EXPECT_TRUE(b->isVisible());
    // Frame 121, one past the end, so a rounding error in the summed frame times does not decide
    // the result.
    step(2);
    // 800 points in 2 s, then back in the pool.
    EXPECT_FALSE(b->isVisible());
    EXPECT_NEAR(b->getPositionY(), 140 + 800, 0.01f);
}

TEST_F(PatternTest, DownwardWeaponsMirrorTheOriginAndTurnThePicture)
{
    TBulletData r = bulletRecord("SIMPLE", 270);
    r.originOffsetX = 10;
    r.originOffsetY = -5;
    std::vector<Shot> shots = volley(r, Aircraft::KIND_ENEMY, Vec2(240, 600));
    ASSERT_EQ(shots.size(), 1u);
    // Only the x offset is mirrored: 240 - 10. The y offset of -5 is used as it stands, and half
    // the bullet's height goes below the origin, not above it.
    EXPECT_EQ(shots[0].at, Vec2(230, 600 - 5 - 10));
    EXPECT_FLOAT_EQ(shots[0].rotation, 0);
    EXPECT_NEAR(shots[0].heading, -90, 1e-3);
}

TEST_F(PatternTest, TwoBulletsOpenAVUpward)
{
    std::vector<Shot> shots = volley(bulletRecord("SIMPLE_TWO"));
    ASSERT_EQ(shots.size(), 2u);
    // The bullets start 20 to each side of the plane and lean outwards by 5 degrees; the right one
    // comes first.
    EXPECT_EQ(shots[0].at, Vec2(260, 310));
    EXPECT_NEAR(shots[0].heading, 85, 1e-3);
    EXPECT_FALSE(shots[0].mirrored);
    EXPECT_EQ(shots[1].at, Vec2(220, 310));
    EXPECT_NEAR(shots[1].heading, 95, 1e-3);
    EXPECT_NEAR(shots[1].rotation, -5, 1e-4);
    EXPECT_TRUE(shots[1].mirrored);
}

TEST_F(PatternTest, FansSpreadAroundTheCentreLine)
{
    // Bullets run from left to right around the middle. With four bullets, 10 degrees and 8
    // points, the first stands 1.5 steps out: 8 * 1.5 = 12 to the left and 90 + 15 = 105 degrees.
    // Mirroring follows the side of the spread before OFFSET_ANGLE is added, so a middle bullet
    // turned to 100 degrees stays unmirrored.
    struct Expected {
        float dx, heading;
        bool mirrored;
    };
    struct Case {
        const char* what;
        std::map<std::string, float> attrs;
        std::vector<Expected> shots;
    } cases[] = {
        {"three, no spacing", {{"CNT", 3}, {"ANGLE", 15}}, {{0, 105, true}, {0, 90, false}, {0, 75, false}}},
        {"four, spaced",
         {{"CNT", 4}, {"ANGLE", 10}, {"OFFSET_X", 8}},
         {{-12, 105, true}, {-4, 95, true}, {4, 85, false}, {12, 75, false}}},
        {"five, spaced", {{"CNT", 5}, {"ANGLE", 6}, {"OFFSET_X", 10}},
         {{-20, 102, true}, {-10, 96, true}, {0, 90, false}, {10, 84, false}, {20, 78, false}}},
        {"turned by the offset angle, mirrored by the spread only",
         {{"CNT", 3}, {"ANGLE", 15}, {"OFFSET_ANGLE", 10}},
         {{0, 115, true}, {0, 100, false}, {0, 85, false}}},
        {"no count: one along the centre line", {}, {{0, 90, false}}},
        {"count 0", {{"CNT", 0}, {"ANGLE", 15}}, {{0, 90, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBulletData r = bulletRecord("SIMPLE_CUSTOM");
        // Replaces the whole map, so a case without CNT really tests a record that lacks it.
        r.attrs = c.attrs;
        std::vector<Shot> shots = volley(r);
        ASSERT_EQ(shots.size(), c.shots.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            EXPECT_NEAR(shots[i].at.x, 240 + c.shots[i].dx, 1e-3) << i;
            EXPECT_NEAR(shots[i].heading, c.shots[i].heading, 1e-3) << i;
            EXPECT_NEAR(shots[i].rotation, 90 - c.shots[i].heading, 1e-3) << i;
            EXPECT_EQ(shots[i].mirrored, c.shots[i].mirrored) << i;
        }
    }
}

TEST_F(PatternTest, RowsFlyParallelFromATiltedLine)
{
    // The row is centred on the muzzle and its right half is mirrored, the opposite of the fans.
    // With spacing 20 and a tilt of 30 degrees, a neighbour stands 20 / cos 30 = 23.094 across and
    // 20 * tan 30 = 11.547 up or down.
    struct Expected {
        float dx, dy;
        bool mirrored;
    };
    struct Case {
        const char* what;
        std::map<std::string, float> attrs;
        float heading;
        std::vector<Expected> shots;
    } cases[] = {
        {"two, 20 apart", {{"CNT", 2}, {"OFFSET_X", 20}}, 90, {{-10, 0, false}, {10, 0, true}}},
        {"three, tilted by 30 degrees",
         {{"CNT", 3}, {"OFFSET_X", 20}, {"OFFSET_ANGLE", 30}},
         120,
         {{-23.094f, 11.547f, false}, {0, 0, false}, {23.094f, -11.547f, true}}},
        {"one fires nothing", {{"CNT", 1}, {"OFFSET_X", 20}}, 90, {}},
        {"no count fires nothing", {}, 90, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBulletData r = bulletRecord("PARALLEL");
        r.attrs = c.attrs;
        std::vector<Shot> shots = volley(r);
        ASSERT_EQ(shots.size(), c.shots.size());
        for (std::size_t i = 0; i < shots.size(); ++i) {
            EXPECT_NEAR(shots[i].at.x, 240 + c.shots[i].dx, 1e-3) << i;
            EXPECT_NEAR(shots[i].at.y, 310 + c.shots[i].dy, 1e-3) << i;
            EXPECT_NEAR(shots[i].heading, c.heading, 1e-3) << i;
            EXPECT_EQ(shots[i].mirrored, c.shots[i].mirrored) << i;
        }
    }
}

TEST_F(PatternTest, BodyCentreTurnsWithTheBullet)
{
    TBulletData r = bulletRecord("SIMPLE", 45);
    r.bodyCenterY = 20;
    std::vector<Shot> shots = volley(r);
    ASSERT_EQ(shots.size(), 1u);
    // The centre 20 above the bullet turns with it by 45 degrees to the right, giving 20 * sin 45
    // = 14.142 on both axes. It is already turned at launch, before a frame has passed.
    EXPECT_NEAR(shots[0].bodyCenter.x, 14.142f, 1e-3);
    EXPECT_NEAR(shots[0].bodyCenter.y, 14.142f, 1e-3);
    EXPECT_NEAR(shots[0].heading, 45, 1e-3);
}

TEST_F(PatternTest, WingmenFireFromTheirPlaceBesideTheLeader)
{
    Aircraft* leader = addPlane(Aircraft::KIND_PLAYER, Vec2(200, 300));  // 40 x 80
    testsupport::TestPlane* wingman = testsupport::TestPlane::create(Aircraft::KIND_WINGMAN, Vec2(60, 10));
    leader->addChild(wingman);
    for (const char* type : {"SIMPLE", "PARALLEL", "MISSILE"}) {
        SCOPED_TRACE(type);
        TBulletData r = bulletRecord(type);
        // A row of one fires nothing, so PARALLEL needs two; the others fire a single bullet.
        r.attrs["CNT"] = std::string(type) == "PARALLEL" ? 2 : 1;
        std::vector<Shot> shots = volley(r, 0, Vec2(), wingman);
        ASSERT_FALSE(shots.empty());
        float half = std::string(type) == "MISSILE" ? 12 : 10;
        float x = 0;
        for (const Shot& s : shots) x += s.at.x;
        // The wingman's position counts from the leader's lower left corner, (200 - 20, 300 - 40)
        // = (180, 260), which puts it at (240, 270). Averaging x gives the same result for a pair
        // placed evenly around that point.
        EXPECT_NEAR(x / shots.size(), 200 + 60 - 20, 1e-3);
        EXPECT_NEAR(shots[0].at.y, 300 + 10 - 40 + half, 1e-3);
    }
}

TEST_F(PatternTest, ScriptedShotsFireOnTheirTimesAndStartOver)
{
    TBulletCustomData shots[] = {{0, -10, 0, 300, 270}, {0.5f, 0, 0, 300, 260}, {1.0f, 10, 5, 600, 280}};
    TBulletData r = bulletRecord("CUSTOM", 270);
    r.customs = {&shots[0], &shots[1], &shots[2]};
    auto* w = static_cast<CustomBullet*>(BulletGroupCreator::create(layer, addPlane(2, Vec2(240, 600)), &r));
    ASSERT_NE(w, nullptr);
    w->startShoot();
    std::vector<int> fired;  // frames that fired a shot
    for (int frame = 1; frame <= 130; ++frame) {
        int before = w->getFiredCount();
        step(1);
        if (w->getFiredCount() != before) fired.push_back(frame);
        if (frame == 1) {
            std::vector<Bullet*> out = flying(w);
            ASSERT_EQ(out.size(), 1u);
            // Scripted offsets are used as written, even on a downward weapon: -10 gives 240 - 10,
            // and half the bullet's height is not added.
            EXPECT_EQ(out[0]->getPosition(), Vec2(230, 600));
            EXPECT_FLOAT_EQ(out[0]->getRotation(), 90 - 270 + 180);
        }
        if (frame == 100) {
            // Stopped two thirds into the second pass: the script keeps its place and clock.
            EXPECT_EQ(w->getNextShot(), 2);
            w->stopShoot();
            // These frames are not counted in `frame`, so the gaps below show directly whether the
            // pause changed the script's clock.
            step(100);
            w->startShoot();
        }
    }
    // 0, 0.5 and 1.0 s, then one frame later the script's first shot again; the pause in the
    // second pass delays its last shot by nothing but the pause. Frames between shots, each to
    // within a frame (the script clock adds up frame times in single precision).
    std::vector<int> gaps = {1, 30, 30, 1, 30, 30};
    // At least, not exactly: 130 frames leave room for a third pass to begin.
    ASSERT_GE(fired.size(), gaps.size());
    for (std::size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(fired[i] - (i ? fired[i - 1] : 0), gaps[i], 1) << i;
}

TEST_F(PatternTest, ScriptedShotRefusedByTheLimitIsTriedAgain)
{
    TBulletCustomData shots[] = {{0, 0, 0, 300, 270}, {0, 0, 0, 300, 270}, {0, 0, 0, 300, 270}};
    TBulletData r = bulletRecord("CUSTOM", 270);
    r.customs = {&shots[0], &shots[1], &shots[2]};
    r.count = 2;
    auto* w = static_cast<CustomBullet*>(BulletGroupCreator::create(layer, addPlane(2, Vec2(240, 600)), &r));
    w->startShoot();
    step(5);
    EXPECT_EQ(w->getFiredCount(), 2);
    // The shot at index 2 stays next in line; had it been skipped, the script would have moved on
    // from it.
    EXPECT_EQ(w->getNextShot(), 2);
}

}  // namespace
