/*
 * Checks what the weapons have in common: when volleys fire, how bullets leave and return to a
 * pool, and when a weapon takes itself apart. The schedule tests use a probe that notes volleys
 * instead of firing bullets, and the others build real weapons through BulletGroupCreator.
 * getOneBullet() hands out bullets only after startShoot(), RemoveBullet() takes them back, and
 * blast() does the same with an explosion. A weapon leaves the layer once it has no owner, is not
 * shooting and has no bullet in flight, whichever of these comes last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "support/BattleTestSupport.h"
#include "support/LogCapture.h"
#include "weapons/AimBullet.h"
#include "weapons/AimParallelBullet.h"
#include "weapons/BulletGroupCreator.h"
#include "weapons/CustomBullet.h"
#include "weapons/IBulletUseUpListener.h"
#include "weapons/MissileGroup.h"
#include "weapons/ParallelBullet.h"
#include "weapons/SimpleBullet.h"
#include "weapons/SimpleCustomBullet.h"
#include "weapons/TwoBullet.h"

using namespace engine;
using testsupport::BattleTest;
using testsupport::bulletRecord;

namespace {

// Records the frame and burst flag of every volley the schedule fires.
class ScheduleProbe : public BulletGroup {
public:
    struct Volley {
        int frame;
        bool inBurst;
    };
    // Counts before the base class runs, so a volley fired in the very first update is noted as
    // frame 1.
    void update(float dt) override
    {
        ++frame;
        BulletGroup::update(dt);
    }
    // Takes the place of real firing, so the schedule can be tested without any bullets. The flag
    // is copied at this moment because it changes from volley to volley.
    void AddBullet(float) override { volleys.push_back({frame, inBurst}); }
    int frame = 0;
    std::vector<Volley> volleys;
};

// Keeps a count and not a flag, because each refused request is reported anew.
struct UseUpCounter : IBulletUseUpListener {
    void bulletUseUp() override { ++calls; }
    int calls = 0;
};

class BulletGroupTest : public BattleTest {
protected:
    ScheduleProbe* probe(const TBulletData& record)
    {
        // Built by hand because the creator makes only the classes that a record's type can name.
        // autorelease() gives up the reference from new, so the pointer returned owns nothing.
        auto* p = new ScheduleProbe;
        p->autorelease();
        EXPECT_TRUE(p->init(layer, addPlane(Aircraft::KIND_PLAYER, Vec2(240, 100)), &record));
        return p;
    }
    // Puts a new plane on the layer with each call and arms it. The result is nullptr when the
    // creator refuses the record.
    BulletGroup* weapon(const TBulletData& record, int kind = Aircraft::KIND_PLAYER, const Vec2& at = Vec2(240, 100))
    {
        return BulletGroupCreator::create(layer, addPlane(kind, at), &record);
    }
};

TEST_F(BulletGroupTest, VolleysFollowDelayBurstsAndInterval)
{
    // Each volley as the seconds since the one before (the first: since the start) and whether it
    // continues a cycle. A cycle restarts its clock from 0 and drops the rest of the frame, so times
    // are checked volley to volley, each to within a frame.
    struct Volley {
        float after;
        bool inBurst;
    };
    struct Case {
        const char* what;
        float delay, interval, interval2;
        int interval2Cnt;
        std::vector<Volley> expected;
    } cases[] = {
        {"every interval, the first after one", 0, 0.5f, 0, 0, {{0.5f, false}, {0.5f, false}, {0.5f, false}}},
        {"a one-volley burst fires on the first frame", 0, 0.5f, 0, 1, {{0, true}, {0.5f, false}, {0.5f, false}}},
        {"bursts of three: 0, 0.1, 0.2, then 1.3, 1.4, 1.5, then 2.6",
         0,
         1,
         0.1f,
         3,
         {{0, true}, {0.1f, true}, {0.1f, true}, {1.1f, false}, {0.1f, true}, {0.1f, true}, {1.1f, false}}},
        {"a start delay, then the interval from the remainder",
         2,
         0.5f,
         0,
         0,
         {{2, true}, {0.5f, false}, {0.5f, false}}},
        {"a start delay, then bursts",
         2,
         1,
         0.1f,
         2,
         {{2, true}, {0.1f, true}, {1.1f, false}, {0.1f, true}, {1.1f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TBulletData r = bulletRecord("SIMPLE");
        r.delay = c.delay;
        r.interval = c.interval;
        r.interval2 = c.interval2;
        r.interval2Cnt = c.interval2Cnt;
        ScheduleProbe* p = probe(r);
        p->startShoot();
        float total = 0;
        for (const Volley& v : c.expected) total += v.after;
        // Two extra frames per volley make up for the time lost when a cycle restarts. The bursts
        // of three take 2.6 s, about 156 frames, and get 14 more for their seven volleys.
        step(static_cast<int>(total * 60) + 2 * static_cast<int>(c.expected.size()));
        p->stopShoot();
        // The extra frames may let one more volley out, so there can be more than expected and
        // only the expected ones are compared.
        ASSERT_GE(p->volleys.size(), c.expected.size());
        int previous = 0;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            // A gap of 0.1 s is 6 frames, give or take one. An expected 0 means frame 1, which the
            // same tolerance allows.
            EXPECT_NEAR(p->volleys[i].frame - previous, c.expected[i].after * 60, 1) << "volley " << i;
            EXPECT_EQ(p->volleys[i].inBurst, c.expected[i].inBurst) << "volley " << i;
            previous = p->volleys[i].frame;
        }
    }
}

TEST_F(BulletGroupTest, StoppedMidBurstContinuesWithTheNextVolley)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.interval = 1;
    r.interval2 = 0.1f;
    r.interval2Cnt = 3;
    ScheduleProbe* p = probe(r);
    p->startShoot();
    // Volleys come at about frames 1, 6 and 12, so seven frames hold two of the three and stop the
    // weapon inside its burst.
    step(7);
    ASSERT_EQ(p->volleys.size(), 2u);
    p->stopShoot();
    EXPECT_FALSE(p->isShooting());
    // Longer than the whole one-second interval, so a schedule that kept running would have fired
    // again.
    step(100);
    EXPECT_EQ(p->volleys.size(), 2u);
    p->startShoot();
    step(7);
    ASSERT_EQ(p->volleys.size(), 3u);
    EXPECT_TRUE(p->volleys[2].inBurst);
    // The counter moves only in update(). Reading 12, and not something above 100, shows that the
    // stopped weapon was not updated and went on from frame 7.
    EXPECT_NEAR(p->volleys[2].frame, 12, 1);
}

TEST_F(BulletGroupTest, PoolReusesFreeBulletsInOrderAndRestartsTheirAnimation)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.styleFrames = {"t_bullet.png", "t_bullet_2.png"};
    BulletGroup* w = weapon(r);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getOneBullet(), nullptr);  // not shooting
    w->startShoot();
    Bullet* a = w->getOneBullet();
    Bullet* b = w->getOneBullet();
    Bullet* c = w->getOneBullet();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->getParent(), layer);
    EXPECT_EQ(w->getLiveCount(), 3);
    // Given back in the opposite order to the one they were taken in, so that the requests below
    // can tell which order the pool goes by.
    w->RemoveBullet(b);
    w->RemoveBullet(a);
    EXPECT_FALSE(a->isVisible());
    // A returned bullet must not keep moving or animating while it waits in the pool.
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(w->getLiveCount(), 1);
    // Returning a free bullet again counts nothing.
    w->RemoveBullet(a);
    EXPECT_EQ(w->getLiveCount(), 1);

    // The first bullet made comes out first although it was returned last: the pool goes by age
    // and not by time of return.
    EXPECT_EQ(w->getOneBullet(), a);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(w->getOneBullet(), b);
    // The bullet c is still out, so this request has to make a fourth one. Six have now been
    // handed out from a pool of four, which the two counts below tell apart.
    EXPECT_NE(w->getOneBullet(), c);
    EXPECT_EQ(w->getObjects().size(), 4u);
    EXPECT_EQ(w->getFiredCount(), 6);
    // An owned weapon only hides what comes back.
    for (Bullet* x : flying(w)) w->RemoveBullet(x);
    EXPECT_EQ(w->getParent(), layer);
    EXPECT_TRUE(layer->removed.empty());
}

TEST_F(BulletGroupTest, BulletLimitNotifiesOnEveryAskAndInFlightBulletsStillReturn)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.count = 5;
    BulletGroup* w = weapon(r);
    UseUpCounter listener;
    w->regBulletUseUpListener(&listener);
    w->startShoot();
    std::vector<Bullet*> taken;
    for (int i = 0; i < 5; ++i) taken.push_back(w->getOneBullet());
    for (Bullet* b : taken) ASSERT_NE(b, nullptr);
    // Taking the fifth of five does not yet count as used up. The state changes with the first
    // request that is refused.
    EXPECT_FALSE(w->isUsedUp());
    EXPECT_EQ(w->getOneBullet(), nullptr);
    EXPECT_TRUE(w->isUsedUp());
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(w->getOneBullet(), nullptr);
    EXPECT_EQ(listener.calls, 2);
    w->RemoveBullet(taken[0]);
    EXPECT_EQ(w->getLiveCount(), 4);
    // The limit is on bullets fired, not on bullets in flight, so getting one back does not allow
    // another shot.
    EXPECT_EQ(w->getOneBullet(), nullptr);

    // startShoot with a count replaces the limit.
    w->startShoot(7);
    EXPECT_NE(w->getOneBullet(), nullptr);
}

TEST_F(BulletGroupTest, WeaponAndBulletDrawOrderByOwnerAndRecord)
{
    // A bullet takes its weapon's order, 1100 for an enemy and 2000 for the other kinds. With
    // topOfAircraft set the bullet moves to 2900 and the weapon stays where it is.
    struct Case {
        int kind;
        int topOfAircraft;
        int weaponZ, bulletZ;
    } cases[] = {
        {Aircraft::KIND_ENEMY, 0, 1100, 1100},   {Aircraft::KIND_PLAYER, 0, 2000, 2000},
        {Aircraft::KIND_WINGMAN, 0, 2000, 2000}, {Aircraft::KIND_KILLER, 0, 2000, 2000},
        {Aircraft::KIND_NONE, 0, 2000, 2000},    {Aircraft::KIND_ENEMY, 1, 1100, 2900},
        {Aircraft::KIND_PLAYER, 1, 2000, 2900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " top " + std::to_string(c.topOfAircraft));
        TBulletData r = bulletRecord("SIMPLE");
        r.topOfAircraft = c.topOfAircraft;
        BulletGroup* w = weapon(r, c.kind);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getLocalZOrder(), c.weaponZ);
        w->startShoot();
        Bullet* b = w->getOneBullet();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->getLocalZOrder(), c.bulletZ);
        w->stopShoot();
    }
}

TEST_F(BulletGroupTest, BodyComesFromTheRecordOrIsEmpty)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.bodyCenterX = 1;
    r.bodyCenterY = 2;
    BulletGroup* w = weapon(r);
    // The test sets only the centre, so this size is the one bulletRecord() fills in.
    EXPECT_EQ(static_cast<const BulletGroup*>(w)->getBodySize(), Size(6, 12));
    EXPECT_EQ(w->getBodyCenter(), Vec2(1, 2));
    // A width this close to zero counts as no body given, and the height of 12 is dropped along
    // with it.
    r.bodySizeW = 0.005f;
    BulletGroup* empty = weapon(r);
    empty->startShoot();
    // The weapon has no picture, so 0.6 of its size is nothing.
    EXPECT_EQ(empty->getOneBullet()->getBodySize(), Size(0, 0));
}

TEST_F(BulletGroupTest, MuzzleFlashesHangOnTheBulletMirroredInPairs)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.fireFrames = {"t_fire.png"};
    r.fireOffsetX = -7.6f;
    r.fireOffsetY = 3;
    BulletGroup* w = weapon(r);
    w->startShoot();
    Bullet* b = w->getOneBullet();
    // The sign and the fraction are both dropped: -7.6 becomes 7. The sign does not matter, since
    // the flashes come as a pair, one on each side.
    EXPECT_FLOAT_EQ(w->getData().fireOffsetX, 7);
    ASSERT_EQ(b->getChildrenCount(), 2u);
    Node* right = b->getChildren().at(0);
    Node* left = b->getChildren().at(1);
    // The flashes are at 12 and -2, so they mirror about x = 5, the place where a single flash
    // sits, and not about 0.
    EXPECT_EQ(right->getPosition(), Vec2(7 + 5, 3));
    EXPECT_EQ(left->getPosition(), Vec2(-7 + 5, 3));
    EXPECT_FALSE(right->isFlippedX());
    EXPECT_TRUE(left->isFlippedX());
    // Puts the flash below the bullet. With fireOnTop set, as further down, the order is 0
    // instead.
    EXPECT_EQ(right->getLocalZOrder(), -99);

    // This is cut to 0, where a pair would lie on one spot, so just one flash is made.
    r.fireOffsetX = 0.4f;
    r.fireOnTop = 1;
    BulletGroup* single = weapon(r);
    single->startShoot();
    Bullet* one = single->getOneBullet();
    ASSERT_EQ(one->getChildrenCount(), 1u);
    EXPECT_EQ(one->getChildren().at(0)->getPosition(), Vec2(5, 3));
    EXPECT_EQ(one->getChildren().at(0)->getLocalZOrder(), 0);
}

TEST_F(BulletGroupTest, ReleasedWeaponDismantlesWhenItsLastBulletIsBack)
{
    BulletGroup* w = weapon(bulletRecord("SIMPLE"));
    // Leaving the layer may drop the last other reference, so the test holds its own to look at
    // the weapon afterwards.
    RefPtr<BulletGroup> kept(w);
    w->startShoot();
    Bullet* b = w->getOneBullet();
    // A flight of 0.1 s lasts 6 frames, so the ten steps below are enough for it to end and for
    // the bullet to come back by itself.
    b->flyTo(Vec2(240, 900), 0.1f);
    w->setOwner(nullptr);
    w->stopShoot();
    EXPECT_EQ(w->getParent(), layer);  // one still in flight
    step(10);
    EXPECT_EQ(w->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), nullptr);
    // The bullet's link to its weapon has to be cleared too, or it would point to a weapon that
    // may be gone.
    EXPECT_EQ(b->getGroup(), nullptr);
    // The layer is told exactly once, so it can drop the weapon from its own records.
    ASSERT_EQ(layer->removed.size(), 1u);
    EXPECT_EQ(layer->removed[0], w);
}

TEST_F(BulletGroupTest, ReleasedWeaponWithNothingInFlightDismantlesAtOnce)
{
    // Either order of letting go: owner cleared then stopped, or stopped then owner cleared.
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        // The layer's list carries over from the first round and would spoil the count of one
        // below.
        layer->removed.clear();
        BulletGroup* w = weapon(bulletRecord("SIMPLE"));
        RefPtr<BulletGroup> kept(w);
        w->startShoot();
        if (order == 0) {
            w->setOwner(nullptr);
            // Without an owner but still shooting, the weapon has to stay, although none of its
            // bullets is in flight.
            EXPECT_EQ(w->getParent(), layer);  // still shooting
            w->stopShoot();
        } else {
            w->stopShoot();
            w->setOwner(nullptr);
        }
        EXPECT_EQ(w->getParent(), nullptr);
        ASSERT_EQ(layer->removed.size(), 1u);
        EXPECT_EQ(layer->removed[0], w);
    }
}

TEST_F(BulletGroupTest, HitPlaysTheExplosionAtTheBodyCentreOnce)
{
    TBulletData r = bulletRecord("SIMPLE");
    r.bodyCenterY = 4;
    r.blastFrames = {"hit_1.png", "hit_2.png"};
    r.blastAniDura = 0.04f;
    BulletGroup* w = weapon(r);
    w->startShoot();
    Bullet* b = w->getOneBullet();
    b->setPosition(100, 200);
    // Counted after the bullet was taken, so the bullet is included and the one extra child after
    // the hit can only come from the hit itself.
    std::size_t children = layer->getChildrenCount();
    w->blast(b);
    ASSERT_EQ(layer->blasts.size(), 1u);
    // The body centre lies 4 above the bullet's position, so the explosion is at 200 + 4.
    EXPECT_EQ(layer->blasts[0].position, Vec2(100, 204));
    EXPECT_EQ(layer->blasts[0].frames, r.blastFrames);
    EXPECT_FLOAT_EQ(layer->blasts[0].dura, 0.04f);
    EXPECT_EQ(layer->getChildrenCount(), children + 1);  // the hit sparks
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(w->getLiveCount(), 0);
    // Two planes hit by the same bullet in one frame: the second hit finds it back in the pool.
    w->blast(b);
    EXPECT_EQ(layer->blasts.size(), 1u);
    EXPECT_EQ(w->getLiveCount(), 0);
}

TEST_F(BulletGroupTest, CreatorBuildsTheClassTheTypeNames)
{
    struct Case {
        const char* type;
        // A reference, because std::type_info cannot be copied.
        const std::type_info& cls;
    } cases[] = {
        {"SIMPLE", typeid(SimpleBullet)},          {"SIMPLE_TWO", typeid(TwoBullet)},
        {"SIMPLE_CUSTOM", typeid(SimpleCustomBullet)}, {"AIM", typeid(AimBullet)},
        {"PARALLEL", typeid(ParallelBullet)},      {"AIM_PARALLEL", typeid(AimParallelBullet)},
        {"CUSTOM", typeid(CustomBullet)},          {"MISSILE", typeid(MissileGroup)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BulletGroup* w = weapon(bulletRecord(c.type));
        ASSERT_NE(w, nullptr);
        // Applied to the object and not to the pointer, typeid gives the class that was really
        // built.
        EXPECT_EQ(typeid(*w), c.cls);
        EXPECT_EQ(w->getName(), c.type);
        EXPECT_EQ(w->getParent(), layer);
    }
    std::size_t children = layer->getChildrenCount();
    // Type names have to match exactly, case included. An unmatched one gives nullptr and must not
    // leave a half-built weapon on the layer.
    for (const char* type : {"simple", "LASER", ""}) {
        SCOPED_TRACE(type);
        TBulletData r = bulletRecord("SIMPLE");
        r.type = type;
        Aircraft* plane = addPlane(Aircraft::KIND_PLAYER, Vec2(0, 0));
        EXPECT_EQ(BulletGroupCreator::create(layer, plane, &r), nullptr);
        EXPECT_EQ(layer->getChildrenCount(), children + 1);  // only the plane
        // Each round adds a plane that stays, so the starting count moves up with it.
        children += 1;
    }
    // An attribute that the record lacks reads as 0.
    EXPECT_FLOAT_EQ(weapon(bulletRecord("SIMPLE"))->getPara("CNT"), 0);
}

TEST_F(BulletGroupTest, RecordsThatCannotFlyAreRefusedWithALogLine)
{
    // Starts from a record that works and changes one thing, so a refusal can only be due to that
    // change.
    auto with = [](const char* type, auto change) {
        TBulletData r = bulletRecord(type);
        change(r);
        return r;
    };
    // The record holds only a pointer to this, so it has to outlive the cases that use it.
    TBulletCustomData still{0.5f, 0, 0, 0, 270};
    // An OFFSET_ANGLE of -270 is the same tilt as 90, so the check has to go by the direction and
    // not by the number. Each case also names text from the log line, which shows that the record
    // was refused for the reason meant.
    struct Case {
        const char* what;
        TBulletData record;
        const char* logged;
    } cases[] = {
        {"speed 0", with("SIMPLE", [](TBulletData& r) { r.speed = 0; }), "speed 0 never arrives"},
        {"negative speed", with("AIM", [](TBulletData& r) { r.speed = -5; }), "never arrives"},
        {"row across its flight",
         with("PARALLEL", [](TBulletData& r) { r.attrs = {{"CNT", 2}, {"OFFSET_X", 10}, {"OFFSET_ANGLE", 90}}; }),
         "OFFSET_ANGLE 90"},
        {"aimed row across its flight",
         with("AIM_PARALLEL", [](TBulletData& r) { r.attrs = {{"CNT", 3}, {"OFFSET_ANGLE", -270}}; }),
         "OFFSET_ANGLE -270"},
        {"scripted shot at speed 0", with("CUSTOM", [&still](TBulletData& r) { r.customs = {&still}; }),
         "scripted shot speed 0"},
        {"missile without a turn rate", with("MISSILE", [](TBulletData& r) { r.attrs.erase("MISSILE_TURN_RATE"); }),
         "MISSILE_TURN_RATE"},
        {"missile without a count", with("MISSILE", [](TBulletData& r) { r.attrs.erase("CNT"); }), "attribute CNT"},
    };
    setWriteLog(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        Aircraft* plane = addPlane(Aircraft::KIND_ENEMY, Vec2(0, 0));
        // Counted after the plane was added, so a refused weapon has to leave the number exactly
        // as it is.
        std::size_t children = layer->getChildrenCount();
        EXPECT_EQ(BulletGroupCreator::create(layer, plane, &c.record), nullptr);
        EXPECT_EQ(layer->getChildrenCount(), children);
        // If the text is missing, the last line logged is printed to help find the cause. back()
        // must not be called on an empty log, hence the test for it.
        EXPECT_TRUE(log.contains(c.logged)) << (log.all().empty() ? "" : log.all().back());
    }
    // A missile and a scripted weapon ignore the record's own speed.
    EXPECT_NE(weapon(with("MISSILE", [](TBulletData& r) { r.speed = 0; })), nullptr);
    EXPECT_NE(weapon(with("CUSTOM", [](TBulletData& r) { r.speed = 0; })), nullptr);
    // A row of one bullet fires nothing, whatever its tilt.
    EXPECT_NE(weapon(with("PARALLEL", [](TBulletData& r) { r.attrs = {{"CNT", 1}, {"OFFSET_ANGLE", 90}}; })), nullptr);
    setWriteLog(false);

    TBulletData fine = bulletRecord("SIMPLE");
    // The record is a good one, so the null argument is the only reason for a refusal in each of
    // these three calls.
    EXPECT_EQ(BulletGroupCreator::create(nullptr, addPlane(0, Vec2()), &fine), nullptr);
    EXPECT_EQ(BulletGroupCreator::create(layer, nullptr, &fine), nullptr);
    EXPECT_EQ(BulletGroupCreator::create(layer, addPlane(0, Vec2()), nullptr), nullptr);
}

}  // namespace
