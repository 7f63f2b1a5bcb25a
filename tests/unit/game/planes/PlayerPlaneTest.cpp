/*
 * Checks what sets the player's plane apart: reinforcement values applied at creation, wingmen,
 * reports to hit point listeners, the layer's shake and the exhaust flame. The reinforcements are
 * read from GameData while the plane is being built, so a test stores them first and creates the
 * plane afterwards. The same order holds for listeners that are to hear the first report.
 */
#include "planes/PlayerPlane.h"

#include "planes/PlaneCreator.h"
#include "planes/Shake.h"
#include "tests/unit/game/planes/PlaneFixture.h"

#include <gtest/gtest.h>

using engine::Vec2;
using namespace planetest;

namespace {

// Writes both kinds of call into one list, so a test can check their order as well as their
// values.
class HpRecorder : public IHpListener {
public:
    void updateHp(int hp) override { calls.push_back("hp " + std::to_string(hp)); }
    void updateMaxHp(int maxHp) override { calls.push_back("max " + std::to_string(maxHp)); }
    std::vector<std::string> calls;
};

class PlayerPlaneTest : public PlaneTest {
protected:
    PlayerPlane* player(const TAircraftData& record) { return make<PlayerPlane>(record); }
};

}  // namespace

TEST_F(PlayerPlaneTest, ReinforcedHitPoints)
{
    struct Case {
        float bonus;
        // The result is rounded, not truncated: 33 x 1.5 = 49.5 gives 50.
        int recordMax, expected;
    } cases[] = {{0, 100, 100}, {0.25f, 100, 125}, {0.33f, 100, 133}, {0.5f, 33, 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bonus);
        GameData::getInstance()->setValue("reinforce_value_hp_change", c.bonus);
        TAircraftData record = planeRecord();
        record.maxHp = record.hp = c.recordMax;
        PlayerPlane* plane = player(record);
        EXPECT_EQ(plane->data.maxHp, c.expected);
        EXPECT_EQ(plane->data.hp, c.expected);
    }
}

TEST_F(PlayerPlaneTest, ReinforcedStartingGradeCountsFromOne)
{
    struct Case {
        const char* what;
        float value;  // < 0: the default
        int grade;
        // The stored value counts from one and the grade from zero: 2.9 is cut to 2 and selects
        // grade 1, while 9 would be grade 8, past the three the record has, and falls back to 0.
        std::vector<int> weapons;
    } cases[] = {
        {"default", -1, 0, {kGrade0}},
        {"1", 1, 0, {kGrade0}},
        {"2.9 truncated", 2.9f, 1, {kGrade1}},
        {"3", 3, 2, {kGrade2a, kGrade2b}},
        {"beyond the grades: grade 0, stored as such", 9, 0, {kGrade0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's value, so a case with a negative value really runs on the
        // default.
        GameData::getInstance()->reset();
        if (c.value >= 0) GameData::getInstance()->setValue("reinforce_value_bullet_grade", c.value);
        PlayerPlane* plane = player(planeRecord());
        EXPECT_EQ(plane->getBulletLevel(), c.grade);
        EXPECT_EQ(weaponIds(plane), c.weapons);
    }
}

TEST_F(PlayerPlaneTest, AttackBonusForThePlayerOnlyAndWingmenStartAtGradeZero)
{
    GameData::getInstance()->setValue("reinforce_value_bullet_attack", 0.5f);
    GameData::getInstance()->setValue("reinforce_value_bullet_grade", 2.0f);
    GameData::getInstance()->setValue("reinforce_value_wingman_cnt", 1.0f);
    TAircraftData record = planeRecord();
    record.wingmanIds = {kWingmanA};
    PlayerPlane* plane = player(record);
    ASSERT_EQ(plane->getBulletGroups().size(), 1u);
    EXPECT_EQ(plane->getBulletGroups().front()->getData().attack, 11);  // 7 x 1.5 + 0.5, truncated
    ASSERT_EQ(plane->getWingmen().size(), 2u);
    for (Aircraft* w : plane->getWingmen()) {
        // The stored 2 would mean grade 1, and this wingman's record has a grade 1, so 0 shows
        // that the value is not applied to wingmen.
        EXPECT_EQ(w->getBulletLevel(), 0);
        ASSERT_EQ(w->getBulletGroups().size(), 1u);
        EXPECT_EQ(w->getBulletGroups().front()->getData().attack, 7);
    }
    // A grade change rebuilds the player's weapons without the bonus.
    plane->upgradeBullet();
    EXPECT_EQ(plane->getBulletGroups().front()->getData().attack, 7);
}

TEST_F(PlayerPlaneTest, HitPointsReachTheListenersAndEveryHitShakesTheLayer)
{
    HpRecorder hud;
    // Registered before the plane exists, because creation already reports the hit points and
    // their maximum.
    layer->hpListeners.push_back(&hud);
    layer->setPosition(0, 0);
    PlayerPlane* plane = player(planeRecord());
    EXPECT_EQ(hud.calls, std::vector<std::string>({"hp 100", "max 100"}));
    EXPECT_EQ(plane->getKind(), Aircraft::KIND_PLAYER);
    EXPECT_EQ(plane->getLocalZOrder(), 3500);

    struct Hit {
        const char* what;
        bool noDie;
        float defence;
        // The rows hit the same plane in turn: the first takes 100 to 80, and the other two must
        // leave it there while still reporting and shaking.
        int hpAfter;
    } hits[] = {{"a hit", false, -1, 80}, {"immune", true, -1, 80}, {"fully shielded by a defence", false, 0, 80}};
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.what);
        hud.calls.clear();
        // Set in each row, so the immunity of the second is off again in the third and only the
        // defence can hold the hit points.
        plane->setNoDie(h.noDie);
        if (h.defence >= 0) plane->setDefence(h.defence, 5);
        plane->reduceHp(20);
        EXPECT_EQ(hud.calls, std::vector<std::string>({"hp " + std::to_string(h.hpAfter)}));
        auto* shake = dynamic_cast<Shake*>(layer->getActionByTag(Shake::kTag));
        ASSERT_NE(shake, nullptr);
        EXPECT_FLOAT_EQ(shake->getDuration(), PlayerPlane::kShakeDuration);
        step(8);
        EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    }
    hud.calls.clear();
    plane->recoverHp(500);
    // 80 + 500 is capped at the maximum of 100, and the listener hears of it once.
    EXPECT_EQ(hud.calls, std::vector<std::string>({"hp 100"}));
    // The listener is a local of this test and the layer outlives it, so its pointer must not stay
    // in the list.
    layer->hpListeners.clear();
}

TEST_F(PlayerPlaneTest, ExhaustFlameSitsAtTheBodyCentre)
{
    TAircraftData record = planeRecord();
    record.bodyCenterX = 0;
    record.bodyCenterY = -4;
    PlayerPlane* plane = player(record);
    ASSERT_NE(plane->getFlame(), nullptr);
    EXPECT_EQ(plane->getFlame()->getParent(), plane);
    // The middle of the 40 x 80 picture is (20, 40); the body centre (0, -4) is added to it.
    EXPECT_EQ(plane->getFlame()->getPosition(), Vec2(20, 36));
    EXPECT_GT(plane->getFlame()->getNumberOfRunningActions(), 0u);  // animated
}
