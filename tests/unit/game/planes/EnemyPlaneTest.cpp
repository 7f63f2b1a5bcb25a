/*
 * Flies enemy planes along synthetic tracks and checks how they leave, how they flash when hit and
 * how they hold their schedule entry. Each test takes its plane from enemy(), which builds it on
 * the fixture's battle layer, then steps whole frames at 60 to the second and reads back the
 * plane's state and the layer's lists. The layer is shared by the cases of a test, so what one
 * case leaves in a list is seen by the next.
 */
#include "planes/EnemyPlane.h"

#include "planes/PlaneCreator.h"
#include "planes/TrackFlight.h"
#include "tests/unit/game/planes/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Color3B;
using engine::Vec2;
using namespace planetest;

namespace {

class EnemyPlaneTest : public PlaneTest {
protected:
    EnemyPlane* enemy()
    {
        // The record is a fixture member, so the address handed to the creator stays valid for the
        // whole test.
        record = planeRecord();
        EnemyPlane* plane = PlaneCreator<EnemyPlane>::create(layer, &record);
        EXPECT_NE(plane, nullptr);
        return plane;
    }
    TAircraftData record;
};

}  // namespace

TEST_F(EnemyPlaneTest, EndOfTrackHoversInsideAndLeavesOnOrBeyondAnEdge)
{
    struct Case {
        const char* what;
        Vec2 start;
        std::vector<TPos> segments;
        bool removed;
    } cases[] = {
        {"ends above the playfield", {240, 880}, {line(0.5f, 240, 900)}, true},
        {"ends inside", {240, 880}, {line(0.5f, 240, 600)}, false},
        {"ends on the left edge", {240, 880}, {line(0.5f, 0, 400)}, true},
        {"ends on the right edge", {240, 880}, {line(0.5f, 480, 400)}, true},
        {"ends on the bottom edge", {240, 880}, {line(0.3f, 240, 600), line(0.3f, 240, 0)}, true},
        {"empty track starting outside", {240, 880}, {}, true},
        {"empty track starting inside", {100, 100}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a plane removed in an earlier case would fail the exact comparison below.
        layer->destroyed.clear();
        TTrackData track;
        track.startPosX = c.start.x;
        track.startPosY = c.start.y;
        track.segments = c.segments;
        EnemyPlane* plane = enemy();
        plane->fly(&track);
        EXPECT_EQ(plane->getPosition(), c.start);
        EXPECT_TRUE(plane->isShooting());  // fires from the start
        // A 0.5 s track gives 30 + 3 = 33 frames; an empty one lasts 0 s and still gets 3, enough
        // for its end to be handled.
        step(static_cast<int>(std::lround(TrackFlight::duration(track) * 60)) + 3);
        EXPECT_EQ(plane->getPosition(), TrackFlight::endPoint(track));
        if (c.removed) {
            EXPECT_EQ(layer->destroyed, std::vector<Aircraft*>({plane}));
            EXPECT_FALSE(plane->isAlive());
            EXPECT_TRUE(plane->getBulletGroups().empty());
        } else {
            EXPECT_TRUE(layer->destroyed.empty());
            EXPECT_TRUE(plane->isAlive());
            EXPECT_TRUE(plane->isShooting());
        }
        EXPECT_TRUE(layer->planeBlasts.empty());  // leaving is not being shot down
    }
}

TEST_F(EnemyPlaneTest, HitFlashesRedAlsoWhenImmune)
{
    EnemyPlane* plane = enemy();
    EXPECT_EQ(plane->getKind(), Aircraft::KIND_ENEMY);
    EXPECT_EQ(plane->getLocalZOrder(), 1500);
    plane->setNoDie(true);
    plane->reduceHp(30);
    EXPECT_EQ(plane->data.hp, 100);
    EXPECT_EQ(plane->getColor(), Color3B(255, 85, 85));
    step(3);
    plane->reduceHp(0);  // a second hit restarts the flash
    step(3);
    // This is 6 frames after the first hit but 3 after the second. A flash is over 6 frames after
    // its hit, as the last check shows, so red here proves the restart.
    EXPECT_EQ(plane->getColor(), Color3B(255, 85, 85));
    step(3);
    EXPECT_EQ(plane->getColor(), Color3B::WHITE);
}

TEST_F(EnemyPlaneTest, KeepsItsOwnCopyOfTheScheduleEntry)
{
    TRewardGroupData drop;
    TLevelEnemyData entry;
    entry.seq = 4;
    entry.score = 120;
    entry.money = 30;
    entry.trackId = 17;
    entry.rewards = {&drop};
    EnemyPlane* plane = enemy();
    plane->setLevelData(entry);
    entry.score = 0;
    entry.rewards.clear();
    EXPECT_EQ(plane->getLevelData().seq, 4);
    EXPECT_EQ(plane->getLevelData().score, 120);
    EXPECT_EQ(plane->getLevelData().money, 30);
    // The list is copied but its pointers are not followed: the copy still points to the same
    // drop, which has to outlive it.
    EXPECT_EQ(plane->getLevelData().rewards, std::vector<TRewardGroupData*>({&drop}));
}
