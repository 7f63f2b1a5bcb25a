#include "planes/Aircraft.h"

#include "Common/HpBar.h"
#include "planes/EnemyPlane.h"
#include "planes/PlaneCreator.h"
#include "planes/PlayerPlane.h"
#include "planes/Wingman.h"
#include "core/Director.h"
#include "tests/unit/game/planes/PlaneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include "support/LogCapture.h"

using engine::Vec2;
using namespace planetest;

namespace {

class AircraftTest : public PlaneTest {
protected:
    EnemyPlane* enemy(const TAircraftData& record) { return make<EnemyPlane>(record); }
};

}  // namespace

TEST_F(AircraftTest, DamageThroughDefenceAndNoDie)
{
    struct Case {
        const char* what;
        float ratio;  // < 0: no defence
        bool noDie;
        int damage;
        int hpAfter;
    } cases[] = {
        {"plain hit", -1, false, 30, 70},
        {"defence of a quarter: 100 - 7.5 truncated", 0.25f, false, 30, 92},
        {"defence of 0 takes nothing", 0, false, 30, 100},
        {"defence of 1 takes all", 1, false, 30, 70},
        {"noDie whatever the defence", 0.25f, true, 30, 100},
        {"noDie alone", -1, true, 500, 100},
        {"more than the hit points stops at 0", -1, false, 130, 0},
        {"a ratio above 1 is no defence", 1.5f, false, 30, 70},
    };
    TAircraftData record = planeRecord();
    record.hpbarBackground = record.hpbarForeground = "t_bar.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyPlane* plane = enemy(record);
        ASSERT_NE(plane->getHpBar(), nullptr);
        if (c.ratio >= 0) plane->setDefence(c.ratio, 5);
        plane->setNoDie(c.noDie);
        plane->reduceHp(c.damage);
        EXPECT_EQ(plane->data.hp, c.hpAfter);
        EXPECT_EQ(plane->getHpBar()->getCurValue(), static_cast<float>(c.hpAfter));
        EXPECT_EQ(plane->isAlive(), c.hpAfter > 0);
    }
}

TEST_F(AircraftTest, RecoverStopsAtTheMaximum)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->reduceHp(30);
    plane->recoverHp(10);
    EXPECT_EQ(plane->data.hp, 80);
    plane->recoverHp(50);
    EXPECT_EQ(plane->data.hp, 100);
}

TEST_F(AircraftTest, GradesChangeAtBothEndsWithoutRebuildingThere)
{
    EnemyPlane* plane = enemy(planeRecord());
    EXPECT_TRUE(plane->isMinLevelBullet());
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade0}));
    BulletGroup* lowest = plane->getBulletGroups().front();
    EXPECT_TRUE(plane->downgradeBullet());  // at grade 0: nothing rebuilt
    EXPECT_EQ(plane->getBulletGroups().front(), lowest);

    EXPECT_TRUE(plane->upgradeBullet());
    EXPECT_EQ(plane->getBulletLevel(), 1);
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade1}));
    EXPECT_TRUE(plane->upgradeBullet());
    EXPECT_TRUE(plane->isMaxLevelBullet());
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade2a, kGrade2b}));
    BulletGroup* top = plane->getBulletGroups().front();
    EXPECT_TRUE(plane->upgradeBullet());  // at the top: nothing rebuilt
    EXPECT_EQ(plane->getBulletGroups().front(), top);
    EXPECT_EQ(plane->getBulletLevel(), 2);

    EXPECT_TRUE(plane->downgradeBullet());
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade1}));
    EXPECT_TRUE(plane->resetBulletLevel());
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade0}));
    // An enemy at the top grade is not the player using the top weapon.
    EXPECT_EQ(GameData::getInstance()->getValueToInt("use_max_bullet", 0), 0);
}

TEST_F(AircraftTest, TopGradeOfThePlayerIsRecorded)
{
    TAircraftData record = planeRecord();
    PlayerPlane* player = PlaneCreator<PlayerPlane>::create(layer, &record);
    ASSERT_NE(player, nullptr);
    player->upgradeBullet();
    EXPECT_EQ(GameData::getInstance()->getValueToInt("use_max_bullet", 0), 0);
    player->upgradeBullet();
    EXPECT_EQ(GameData::getInstance()->getValueToInt("use_max_bullet", 0), 1);
}

// A grade the plane does not have builds grade 0, and the flags say grade 0 too.
TEST_F(AircraftTest, GradeBeyondTheGradesStoresTheGradeBuilt)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->upgradeBullet();
    EXPECT_TRUE(plane->initBullet(layer, &plane->data, 7, 0));
    EXPECT_EQ(plane->getBulletLevel(), 0);
    EXPECT_FALSE(plane->isMaxLevelBullet());
    EXPECT_TRUE(plane->isMinLevelBullet());
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade0}));
    // And the next upgrade goes to grade 1, not past the top.
    plane->upgradeBullet();
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade1}));
}

TEST_F(AircraftTest, MissingBulletRecordsAreLoggedAndSkipped)
{
    setWriteLog(true);
    testsupport::LogCapture log;
    GameData::getInstance()->setValue("reinforce_value_wingman_cnt", 2.0f);
    TAircraftData record = planeRecord();
    delete record.bulletIds[0];
    record.bulletIds[0] = grade({9999, kGrade0});
    record.wingmanIds = {kWingmanA, 9998};
    EnemyPlane* plane = enemy(record);
    EXPECT_EQ(weaponIds(plane), std::vector<int>({kGrade0}));
    EXPECT_TRUE(log.contains("[Aircraft.cpp:"));
    EXPECT_TRUE(log.contains("Can't find bullet data[9999]"));
    EXPECT_TRUE(log.contains("Can't find aircraftdata[9998]"));
    EXPECT_EQ(plane->getWingmen().size(), 2u);
    setWriteLog(false);
}

TEST_F(AircraftTest, MuzzleFlashesPairUpByTheWholeOffset)
{
    struct Case {
        float offsetX;
        int fireOnTop;
        std::vector<float> xs;  // in the plane's coordinates, centre 20
    } cases[] = {{-12.7f, 1, {32, 8}}, {0.6f, 0, {20}}, {0, 1, {20}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetX);
        TAircraftData record = planeRecord();
        record.fireFrames = {"t_fire.png"};
        record.fireAniDura = 0.1f;
        record.fireOffsetX = c.offsetX;
        record.fireOffsetY = 70;
        record.fireOnTop = c.fireOnTop;
        EnemyPlane* plane = enemy(record);
        std::vector<float> xs;
        for (engine::Node* child : plane->getChildren()) {
            auto* fire = dynamic_cast<engine::Sprite*>(child);
            if (!fire) continue;
            xs.push_back(fire->getPositionX());
            EXPECT_EQ(fire->getPositionY(), 70);
            EXPECT_EQ(fire->getLocalZOrder(), c.fireOnTop ? 0 : -99);
            EXPECT_EQ(fire->isFlippedX(), fire->getPositionX() < 20);
            EXPECT_GT(fire->getNumberOfRunningActions(), 0u);  // a single frame pulses
        }
        std::sort(xs.begin(), xs.end(), std::greater<float>());
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(AircraftTest, PlaneWithoutGradesHasNoWeaponsAndStaysAtGradeZero)
{
    TAircraftData bare = wingmanRecord(9300, false);
    bare.styleFrames = {"t_plane.png"};
    EnemyPlane* plane = enemy(bare);
    EXPECT_TRUE(plane->getBulletGroups().empty());
    plane->startShoot();
    EXPECT_FALSE(plane->isShooting());
    EXPECT_TRUE(plane->upgradeBullet());
    EXPECT_TRUE(plane->initBullet(layer, &plane->data, 3, 0));
    EXPECT_EQ(plane->getBulletLevel(), 0);
}

TEST_F(AircraftTest, ChangingGradeWhileShootingKeepsShootingAndLetsTheOldWeaponsFinish)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->startShoot();
    step(40);
    engine::RefPtr<BulletGroup> old(plane->getBulletGroups().front());
    ASSERT_FALSE(flying(old.get()).empty());
    plane->upgradeBullet();
    EXPECT_TRUE(plane->isShooting());
    EXPECT_EQ(old->getOwner(), nullptr);
    EXPECT_FALSE(old->isShooting());
    EXPECT_FALSE(flying(old.get()).empty());  // its bullets keep flying
    EXPECT_EQ(old->getParent(), layer);
    // Every weapon made went to the layer's lists; the new ones belong to the plane.
    EXPECT_EQ(layer->added.size(), 2u);
    EXPECT_EQ(plane->getBulletGroups().front()->getOwner(), plane);
}

TEST_F(AircraftTest, UsedUpWeaponCostsAGrade)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->upgradeBullet();
    plane->bulletUseUp();
    EXPECT_EQ(plane->getBulletLevel(), 0);
}

TEST_F(AircraftTest, JumpToClampsToTheWindow)
{
    struct Case {
        Vec2 to;
        bool keepInside;
        Vec2 expected;
    } cases[] = {
        {{-50, -50}, true, {20, 30}},    // low y: half the width plus 10, not half the height
        {{240, 35}, true, {240, 30}},    // below half the height goes to the same low line
        {{240, 45}, true, {240, 45}},    //
        {{900, 900}, true, {460, 760}},  // right and top: half the size
        {{-50, -50}, false, {-50, -50}},
    };
    EnemyPlane* plane = enemy(planeRecord());  // 40 x 80
    for (const Case& c : cases) {
        plane->jumpTo(c.to, c.keepInside);
        EXPECT_EQ(plane->getPosition(), c.expected) << c.to.x << "," << c.to.y;
    }
    plane->reduceHp(1000);
    plane->jumpTo(Vec2(100, 100), false);
    EXPECT_EQ(plane->getPosition(), Vec2(-50, -50));  // a dead plane does not move
}

TEST_F(AircraftTest, WingmanPairsFollowTheReinforcement)
{
    struct Case {
        float bought;
        std::size_t wingmen;
    } cases[] = {{0, 0}, {1, 2}, {1.9f, 2}, {2, 4}, {5, 4}, {-3, 0}, {1e20f, 4}};
    TAircraftData record = planeRecord();
    record.wingmanIds = {kWingmanA, kWingmanB};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bought);
        GameData::getInstance()->setValue("reinforce_value_wingman_cnt", c.bought);
        EnemyPlane* plane = enemy(record);
        ASSERT_EQ(plane->getWingmen().size(), c.wingmen);
        for (std::size_t i = 0; i < c.wingmen; ++i) {
            Aircraft* w = plane->getWingmen().at(i);
            EXPECT_EQ(w->getParent(), plane);
            EXPECT_EQ(w->getKind(), Aircraft::KIND_WINGMAN);
            EXPECT_EQ(w->data.id, i < 2 ? kWingmanA : kWingmanB);
            // Left (mirrored) then right, 30 whole points from the centre (20, 40), 20 below.
            EXPECT_EQ(w->getPosition(), Vec2(i % 2 == 0 ? -10 : 50, 20));
            EXPECT_EQ(w->isFlippedX(), i % 2 == 0);
        }
    }
}

TEST_F(AircraftTest, WingmenFollowTheLeaderAndFireOntoTheLayer)
{
    GameData::getInstance()->setValue("reinforce_value_wingman_cnt", 2.0f);
    TAircraftData record = planeRecord();
    record.wingmanIds = {kWingmanA, kUnarmedWingman};
    EnemyPlane* plane = enemy(record);
    ASSERT_EQ(plane->getWingmen().size(), 4u);
    Aircraft* armed = plane->getWingmen().at(0);
    Aircraft* unarmed = plane->getWingmen().at(2);
    ASSERT_EQ(armed->getBulletGroups().size(), 1u);
    EXPECT_EQ(armed->getBulletGroups().front()->getParent(), layer);
    EXPECT_TRUE(unarmed->getBulletGroups().empty());  // flies without weapons

    PlaneList targets;
    plane->setOtherSidePlane(&targets);
    EXPECT_EQ(armed->getOtherSidePlane(), &targets);
    EXPECT_EQ(armed->getBulletGroups().front()->getTargets(), &targets);

    plane->startShoot();
    EXPECT_TRUE(armed->isShooting());
    plane->upgradeBullet();
    EXPECT_EQ(armed->getBulletLevel(), 1);
    EXPECT_EQ(weaponIds(armed), std::vector<int>({kGrade1}));
    EXPECT_TRUE(armed->isShooting());
    plane->upgradeBullet();  // the leader's top; the wingman has two grades and stays at its own top
    EXPECT_EQ(armed->getBulletLevel(), 1);
    EXPECT_TRUE(unarmed->getBulletGroups().empty());
    plane->resetBulletLevel();
    EXPECT_EQ(armed->getBulletLevel(), 0);
}

namespace {

// Whether the bubble is seen at each of the next `frames` steps: "v" visible, "." hidden.
std::string bubbleTrace(Aircraft* plane, int frames, int every)
{
    std::string out;
    for (int f = 1; f <= frames; ++f) {
        engine::Director::getInstance()->stepLogic(1.0f / 60);
        if (f % every == 0) out += plane->getShield() && plane->getShield()->isVisible() ? 'v' : '.';
    }
    return out;
}

}  // namespace

TEST_F(AircraftTest, DefenceBlinksFromTheStartWhenShortAndEndsOnTime)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->setDefence(0.5f, 1.5f);
    ASSERT_NE(plane->getShield(), nullptr);
    EXPECT_TRUE(plane->isDefenceRunning());
    std::string seen = bubbleTrace(plane, 88, 2);
    EXPECT_NE(seen.find('.'), std::string::npos) << seen;  // blinking from the start
    EXPECT_TRUE(plane->isDefenceRunning());
    step(2);
    EXPECT_FALSE(plane->isDefenceRunning());
    EXPECT_EQ(plane->getDefenceRatio(), -1.0f);
    EXPECT_FALSE(plane->getShield()->isVisible());
    plane->reduceHp(10);
    EXPECT_EQ(plane->data.hp, 90);
}

TEST_F(AircraftTest, LongDefenceIsSteadyUntilItsLastTwoSeconds)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->setDefence(0.5f, 4);
    EXPECT_EQ(bubbleTrace(plane, 118, 2), std::string(59, 'v'));
    EXPECT_NE(bubbleTrace(plane, 118, 2).find('.'), std::string::npos);
    step(6);
    EXPECT_FALSE(plane->getShield()->isVisible());
}

// The bubble shows exactly while a shield or a defence is up, and neither ends the other.
TEST_F(AircraftTest, ShieldAndDefenceEachEndOnTime)
{
    struct Case {
        const char* what;
        bool shieldFirst;         // addShield before the defence
        int shieldAtFrame;        // addShield during the defence at this frame (-1: never)
        int removeShieldAtFrame;  // removeShield at this frame (-1: never)
        bool bubbleAfterDefence;
    } cases[] = {
        {"shield in stock under a defence", true, -1, -1, true},
        {"shield raised during a defence", false, 30, -1, true},
        {"shield used up during a defence", true, -1, 30, false},
        {"shield raised and used up during a defence", false, 20, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnemyPlane* plane = enemy(planeRecord());
        if (c.shieldFirst) plane->addShield();
        plane->setDefence(0.5f, 1.0f);
        for (int f = 1; f <= 58; ++f) {
            if (f == c.shieldAtFrame) plane->addShield();
            if (f == c.removeShieldAtFrame) plane->removeShield();
            step(1);
            EXPECT_TRUE(plane->isDefenceRunning()) << "frame " << f;
            if (plane->isShieldUp()) {
                // Steady while a shield is up.
                EXPECT_TRUE(plane->getShield()->isVisible()) << "frame " << f;
            }
        }
        step(4);
        EXPECT_FALSE(plane->isDefenceRunning());  // the defence ends on time, shield or not
        EXPECT_EQ(plane->getDefenceTime(), 0);
        plane->reduceHp(10);
        EXPECT_EQ(plane->data.hp, 90);
        EXPECT_EQ(plane->getShield()->isVisible(), c.bubbleAfterDefence);
        EXPECT_EQ(plane->isShieldUp(), c.bubbleAfterDefence);
        step(120);
        EXPECT_EQ(plane->getShield()->isVisible(), c.bubbleAfterDefence);
    }
}

TEST_F(AircraftTest, ANewDefenceRestartsTheTimer)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->setDefence(0.5f, 1.0f);
    step(45);
    plane->setDefence(0.25f, 1.0f);
    step(45);
    EXPECT_TRUE(plane->isDefenceRunning());
    EXPECT_EQ(plane->getDefenceRatio(), 0.25f);
    step(20);
    EXPECT_FALSE(plane->isDefenceRunning());
}

TEST_F(AircraftTest, BlastOnTheBattleLayerAndElsewhere)
{
    EnemyPlane* plane = enemy(planeRecord());
    plane->setPosition(100, 300);
    plane->startShoot();
    BulletGroup* weapon = plane->getBulletGroups().front();
    plane->blast();
    ASSERT_EQ(layer->planeBlasts.size(), 1u);
    EXPECT_EQ(layer->planeBlasts[0].first, engine::Size(40, 80));
    EXPECT_EQ(layer->planeBlasts[0].second.position, Vec2(100, 300));
    EXPECT_EQ(layer->planeBlasts[0].second.frames, std::vector<std::string>({"t_fire.png"}));
    EXPECT_EQ(layer->destroyed, std::vector<Aircraft*>({plane}));
    EXPECT_FALSE(plane->isAlive());
    EXPECT_TRUE(plane->getBulletGroups().empty());
    EXPECT_EQ(plane->getParent(), layer);  // the layer removes it
    (void)weapon;

    // With another parent only the sound plays.
    engine::Node* other = engine::Node::create();
    scene->addChild(other);
    TAircraftData record = planeRecord();
    EnemyPlane* loose = PlaneCreator<EnemyPlane>::create(other, &record);
    ASSERT_NE(loose, nullptr);
    loose->blast();
    EXPECT_TRUE(loose->isAlive());
    EXPECT_EQ(layer->planeBlasts.size(), 1u);
}

TEST_F(AircraftTest, DestoryTakesThePlaneAndItsWingmenOutOfPlay)
{
    GameData::getInstance()->setValue("reinforce_value_wingman_cnt", 1.0f);
    TAircraftData record = planeRecord();
    record.wingmanIds = {kWingmanA};
    EnemyPlane* plane = enemy(record);
    plane->startShoot();
    plane->moveTo(Vec2(0, 0), 5);
    engine::RefPtr<BulletGroup> weapon(plane->getBulletGroups().front());
    engine::RefPtr<BulletGroup> wingWeapon(plane->getWingmen().at(0)->getBulletGroups().front());
    plane->destory();
    EXPECT_FALSE(plane->isAlive());
    EXPECT_EQ(weapon->getOwner(), nullptr);
    EXPECT_EQ(wingWeapon->getOwner(), nullptr);
    EXPECT_FALSE(plane->getWingmen().at(0)->isAlive());
    EXPECT_EQ(plane->getNumberOfRunningActions(), 0u);
}

// The hangar's plane is freed with its screen, without destory(): its weapons must not keep a
// pointer to it.
TEST_F(AircraftTest, FreedPlaneLetsItsWeaponsGo)
{
    engine::Node* hangar = engine::Node::create();
    scene->addChild(hangar);
    TAircraftData record = planeRecord();
    EnemyPlane* plane = PlaneCreator<EnemyPlane>::create(hangar, &record);
    ASSERT_NE(plane, nullptr);
    plane->autoShoot();
    step(10);
    engine::RefPtr<BulletGroup> weapon(plane->getBulletGroups().front());
    plane->removeFromParentAndCleanup(true);
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(weapon->getOwner(), nullptr);
    step(120);  // the weapon finishes its bullets without its plane
}

TEST_F(AircraftTest, CollisionCountsTouchingBoxes)
{
    EnemyPlane* plane = enemy(planeRecord());  // body 30 x 60 around (240, 400)
    EXPECT_TRUE(plane->isCollsion(engine::Rect(255, 400, 10, 10)));   // touches the right edge
    EXPECT_FALSE(plane->isCollsion(engine::Rect(256, 400, 10, 10)));
    EXPECT_TRUE(plane->isCollsion(engine::Rect(230, 420, 5, 5)));
    EXPECT_EQ(plane->getAttr("ATTACK_LEVEL"), 4);
    EXPECT_EQ(plane->getAttr("HP_LEVEL"), -1);
}

TEST_F(AircraftTest, DemonstrationAlternatesTheLowestAndHighestGradeEveryTwoSeconds)
{
    GameData::getInstance()->setValue("reinforce_value_wingman_cnt", 1.0f);
    TAircraftData record = planeRecord();
    record.wingmanIds = {kWingmanA};
    engine::Node* hangar = engine::Node::create();
    scene->addChild(hangar);
    EnemyPlane* plane = PlaneCreator<EnemyPlane>::create(hangar, &record);
    ASSERT_NE(plane, nullptr);
    Aircraft* wing = plane->getWingmen().at(0);
    plane->autoShoot();
    EXPECT_TRUE(plane->isShooting());
    std::vector<int> grades, wingGrades;
    step(10);  // samples halfway between the changes
    for (int i = 0; i < 4; ++i) {
        step(120);
        grades.push_back(plane->getBulletLevel());
        wingGrades.push_back(wing->getBulletLevel());
        EXPECT_TRUE(plane->isShooting());
    }
    EXPECT_EQ(grades, std::vector<int>({2, 0, 2, 0}));
    EXPECT_EQ(wingGrades, std::vector<int>({1, 0, 1, 0}));
    // Stopped, the demonstration stops too.
    plane->stopShoot();
    step(240);
    EXPECT_EQ(plane->getBulletLevel(), 0);
    EXPECT_FALSE(plane->isShooting());
}

TEST_F(AircraftTest, FailedSetUpLeavesNothingInTheParent)
{
    TAircraftData record = planeRecord();
    record.styleFrames = {"no-such-frame.png"};
    std::size_t before = layer->getChildrenCount();
    EXPECT_EQ(PlaneCreator<EnemyPlane>::create(layer, &record), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), before);
    step(2);
}
