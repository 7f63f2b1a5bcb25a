/*
 * Checks the formation of eleven killers from its layout through rise, hover and departure to the
 * dismantling of its weapons. A KillerGroup creates the killers on the battle layer, passes
 * position changes on to them and leaves its parent once flyDone has come for all eleven. The
 * tests either let the flight run by stepping frames or call flyDone by hand, and follow the
 * outcome in the layer's lists of added, removed and destroyed objects.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PlaneFixture.h"
#include "planes/KillerPlane.h"
#include "progress/GameData.h"
#include "weapons/BulletGroup.h"

using namespace engine;
using namespace planetest;

namespace {

class KillerPlaneTest : public PlaneTest {
protected:
    KillerGroup* launch(float killerDura = 0)
    {
        // Written even when it is 0, so that the value of an earlier launch in the same test does
        // not carry over.
        GameData::getInstance()->setValue("reinforce_value_killer_dura", killerDura);
        record = planeRecord(9301);
        KillerGroup* group = KillerGroup::create(layer, &record);
        EXPECT_NE(group, nullptr);
        // EXPECT_NE only records the failure, so the null is returned here and the caller's
        // ASSERT_NE ends the test.
        if (!group) return nullptr;
        group->setPosition(240, 0);
        group->startShoot();
        group->fly();
        return group;
    }
    static Killer* killer(KillerGroup* group, std::size_t i) { return static_cast<Killer*>(group->getObjects().at(i)); }
    // Adding 0.5 rounds to the nearest frame: 0.95 s becomes 57 frames even if the product falls
    // just below 57.
    void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }

    TAircraftData record;
};

TEST_F(KillerPlaneTest, FormationIsAWedgeOfElevenOnTheBattleLayer)
{
    record = planeRecord(9301);
    KillerGroup* group = KillerGroup::create(layer, &record);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getObjects().size(), 11u);
    EXPECT_EQ(group->getParent(), layer);
    EXPECT_EQ(group->getContentSize(), Size(480, 800));
    for (std::size_t i = 0; i < 11; ++i) {
        Killer* k = killer(group, i);
        SCOPED_TRACE(i);
        EXPECT_EQ(k->getParent(), layer) << "the killers fly on the battle layer, not in the formation";
        EXPECT_EQ(k->getKind(), Aircraft::KIND_KILLER);
        EXPECT_EQ(k->getLocalZOrder(), Killer::kZOrder);
        EXPECT_TRUE(k->isNoDie());
        EXPECT_FALSE(k->isShooting());
        // Until setPosition is called the offsets count from (240, 400), the start position in the
        // record.
        EXPECT_EQ(k->getPosition(), Vec2(240, 400) + group->getFormationOffsets()[i]);
    }
    // Each killer's weapons were filed with the battle layer while their owner was already a killer.
    EXPECT_EQ(layer->added.size(), 11u);
    for (BulletGroup* g : layer->added) EXPECT_EQ(g->getOwner()->getKind(), Aircraft::KIND_KILLER);

    group->setPosition(100, 50);
    // 100 - 210 = -110 and 50 - 150 = -100: the position given to the group is the wedge's
    // reference point, and each killer adds its own offset to it.
    EXPECT_EQ(killer(group, 9)->getPosition(), Vec2(-110, -100)) << "offset (-210, -150)";
    EXPECT_EQ(killer(group, 0)->getPosition(), Vec2(100, 50));
    EXPECT_EQ(group->getPosition(), Vec2::ZERO) << "the formation node itself stays";
}

// Rising for 0.5 s and hovering 1 s plus the reinforcement, a killer loses no hit points; leaving,
// it can be hit.
TEST_F(KillerPlaneTest, ImmuneWhileRisingAndHoveringForTheReinforcedTime)
{
    struct Case {
        float dura;
        float hover;
    };
    for (Case c : {Case{0, 1.0f}, Case{2.5f, 3.5f}}) {
        SCOPED_TRACE(c.dura);
        KillerGroup* group = launch(c.dura);
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(KillerGroup::hoverTime(), c.hover);
        Killer* lead = killer(group, 0);
        EXPECT_TRUE(lead->isShooting());
        seconds(0.5f);
        EXPECT_NEAR(lead->getPositionY(), 300, 0.5f);
        // Stops 3 frames short of the end of the hover; the 6 frames stepped further down cross
        // it, so immunity is checked on both sides of the change.
        seconds(c.hover - 0.05f);
        lead->reduceHp(30);
        EXPECT_EQ(lead->data.hp, 100) << "immune to the end of the hover";
        EXPECT_TRUE(lead->isNoDie());
        EXPECT_NEAR(lead->getPositionY(), 400, 5) << "crept up to 400";
        seconds(0.1f);
        EXPECT_FALSE(lead->isNoDie());
        lead->reduceHp(30);
        EXPECT_EQ(lead->data.hp, 70) << "leaving, it can be hit";
        EXPECT_NEAR(killer(group, 10)->getPositionY(), lead->getPositionY() - 150, 0.01f) << "the last row trails";
        // The group is about to leave its parent, so this reference keeps it alive for the
        // getParent() check.
        RefPtr<KillerGroup> held(group);
        seconds(1.5f);
        EXPECT_EQ(held->getParent(), nullptr) << "gone after the flight";
        EXPECT_EQ(layer->destroyed.size(), 11u);
        // The next case launches on the same layer and counts eleven destroyed killers again.
        layer->destroyed.clear();
        layer->added.clear();
    }
}

// A killer that leaves stops firing and lets its weapons go, so they dismantle once their bullets
// are back; the formation leaves its parent with the eleventh, not before.
TEST_F(KillerPlaneTest, LeavingKillersDismantleTheirWeaponsAndTheLastTakesTheFormation)
{
    RefPtr<KillerGroup> group = launch();
    ASSERT_NE(group, nullptr);
    // References, not bare pointers, keep the weapons readable after their killers have let them
    // go.
    std::vector<RefPtr<BulletGroup>> weapons(layer->added.begin(), layer->added.end());
    ASSERT_EQ(weapons.size(), 11u);
    // One second falls within the rise and hover of 1.5 s, so no killer has left by itself before
    // flyDone is called by hand.
    seconds(1.0f);
    bool fired = false;
    for (auto& w : weapons) fired = fired || !flying(w.get()).empty();
    EXPECT_TRUE(fired);

    std::vector<RefPtr<Killer>> killers;
    // Collected before the first flyDone, so the checks below do not depend on what the group's
    // own list holds by then.
    for (GameObject* o : group->getObjects()) killers.emplace_back(static_cast<Killer*>(o));
    for (std::size_t i = 0; i < 10; ++i) group->flyDone(killers[i].get());
    EXPECT_EQ(group->getParent(), layer) << "ten of eleven done";
    EXPECT_EQ(layer->destroyed.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_FALSE(killers[i]->isShooting());
        EXPECT_TRUE(killers[i]->getBulletGroups().empty());
        EXPECT_EQ(weapons[i]->getOwner(), nullptr) << "no pointer to a plane that is going";
        EXPECT_FALSE(weapons[i]->isShooting());
    }
    EXPECT_EQ(weapons[10]->getOwner(), killers[10].get());
    group->flyDone(killers[10].get());
    EXPECT_EQ(group->getParent(), nullptr) << "the eleventh takes the formation";

    // Once the bullets in flight are back, every weapon asks to be dropped.
    seconds(3.0f);
    for (auto& w : weapons)
        EXPECT_NE(std::find(layer->removed.begin(), layer->removed.end(), w.get()), layer->removed.end());
}

}  // namespace
