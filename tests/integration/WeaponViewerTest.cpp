/*
 * Shows weapons by id in the weapon viewer and judges them by what lies on its layer: visible
 * bullets, the caption label and the target plane. One test goes through the whole weapon list
 * waiting for a first shot, another refuses an unknown id, and the last drives the viewer by touch
 * and arrow keys.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/GlobalData.h"
#include "core/Director.h"
#include "planes/Aircraft.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "support/ViewerTestSupport.h"
#include "viewers/Viewer.h"
#include "weapons/Bullet.h"

using namespace engine;

namespace {

// The weapon viewer on the real res/, headless.
class WeaponViewerTest : public testsupport::ViewerTest {
protected:
    bool show(int id, std::string& error) { return ViewerTest::show(&weaponViewerScene, id, error); }

    static int bulletsInFlight()
    {
        int n = 0;
        // Hidden bullets don't count, and a missing layer counts as none in flight.
        if (Node* layer = viewerLayer())
            for (Node* child : layer->getChildren())
                if (auto* b = dynamic_cast<Bullet*>(child); b && b->isVisible()) ++n;
        return n;
    }
    static std::string caption()
    {
        if (Node* layer = viewerLayer())
            for (Node* child : layer->getChildren())
                if (auto* label = dynamic_cast<Label*>(child)) return label->getString();
        return "";
    }
};

TEST_F(WeaponViewerTest, EveryWeaponOfTheDatabaseFires)
{
    const std::vector<TBulletData*>& weapons = GlobalData::getInstance()->bulletList;
    ASSERT_FALSE(weapons.empty());
    for (const TBulletData* w : weapons) {
        std::string error;
        ASSERT_TRUE(show(w->id, error)) << "weapon " << w->id << ": " << error;
        // The slowest schedules of the data fire within a few seconds.
        int frames = 0;
        // Ends at the first visible bullet, or after 600 frames, which is 10 s at 60 a second.
        while (bulletsInFlight() == 0 && frames < 600) {
            runner->step(1);
            ++frames;
        }
        EXPECT_GT(bulletsInFlight(), 0) << "weapon " << w->id << " (" << w->type << ") fired nothing in 10 s";
        // The caption must begin with the id; the space keeps weapon 1 from matching "12 ".
        EXPECT_EQ(caption().rfind(std::to_string(w->id) + " ", 0), 0u) << caption();
    }
}

TEST_F(WeaponViewerTest, UnknownIdIsRefusedWithItsReason)
{
    std::string error;
    EXPECT_FALSE(show(99999, error));
    EXPECT_NE(error.find("no weapon has this id"), std::string::npos) << error;
}

TEST_F(WeaponViewerTest, ArrowKeysStepThroughTheWeaponsAndTheFingerMovesTheTarget)
{
    const std::vector<TBulletData*>& weapons = GlobalData::getInstance()->bulletList;
    ASSERT_GE(weapons.size(), 2u);
    const int first = weapons.front()->id, second = weapons[1]->id, last = weapons.back()->id;
    std::string error;
    ASSERT_TRUE(show(first, error)) << error;

    // The first weapon fires upward: its target is the enemy plane up the playfield.
    auto targetAt = [](const Vec2& p) {
        for (Node* child : viewerLayer()->getChildren())
            if (auto* plane = dynamic_cast<Aircraft*>(child); plane && plane->getPosition().distance(p) < 0.5f) return true;
        return false;
    };
    ASSERT_TRUE(targetAt(Vec2(240, 620)));
    // The target must land under the finger, not shift by the drag: moving it by (20, 20) from
    // (240, 620) would give (260, 640), while the check wants (120, 520).
    runner->touchDown(Vec2(100, 500));
    runner->touchMove(Vec2(120, 520));
    runner->touchUp(Vec2(120, 520));
    runner->step(1);
    EXPECT_TRUE(targetAt(Vec2(120, 520)));

    // Starting from the first weapon, the third press wraps to the last one and the fourth wraps
    // back.
    struct Step {
        KeyCode key;
        int expected;
    } steps[] = {{KeyCode::Right, second}, {KeyCode::Left, first}, {KeyCode::Left, last}, {KeyCode::Right, first}};
    for (const Step& s : steps) {
        runner->key(s.key, true);
        runner->key(s.key, false);
        runner->step(2);
        EXPECT_EQ(caption().rfind(std::to_string(s.expected) + " ", 0), 0u) << caption();
    }
}

}  // namespace
