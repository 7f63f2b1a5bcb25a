#include "support/HeadlessGameTest.h"
#include "support/LogCapture.h"

#include "battle/GameScene.h"
#include "battle/PlaneLayer.h"
#include "menus/MenuMapLayer.h"
#include "menus/MenuPlaneLayer.h"
#include "menus/MenuWeapons.h"
#include "menus/SettingLayer.h"
#include "menus/UnlockPlaneLayer.h"
#include "planes/Aircraft.h"
#include "progress/MenuDayGift.h"
#include "core/EventDispatcher.h"
#include "scene/Menu.h"
#include "ui/LayoutLoader.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

namespace {

// The hangar, its settings dialog, the plane purchase and the reinforcement screen driven by taps
// in the real game.
class MenuScreensTest : public testsupport::HeadlessGameTest {
protected:
    template <typename T>
    static T* childOf(Node* parent)
    {
        return testsupport::childOfType<T>(parent);
    }
    void tap(const Vec2& p)
    {
        EventDispatcher* d = Director::getInstance()->getEventDispatcher();
        d->handleTouch(TouchPhase::Began, 0, p);
        d->handleTouch(TouchPhase::Ended, 0, p);
        runner->step(1);
    }
    void tapNode(Node* n) { tap(centreOf(n)); }
    void tapNamed(Node* root, const char* name)
    {
        Node* n = ui::findByName(root, name);
        ASSERT_NE(n, nullptr) << name;
        tapNode(n);
    }
};

TEST_F(MenuScreensTest, CoverHangarSettingsPurchaseReinforcementMapAndLevel)
{
    // Every layout has what the screens look for: the flow logs nothing about them.
    testsupport::LogCapture log;
    GameData* store = GameData::getInstance();
    store->setValue("score", 123450);
    store->setValue("max_level", 4);

    // From the cover: the first start's gift, then the hangar.
    runner->tap(Vec2(240, 420));
    runner->step(40);
    ASSERT_NE(screen<MenuDayGift>(), nullptr);
    tapNamed(screen<MenuDayGift>(), "getGiftButton");
    runner->step(20);
    runner->tap(Vec2(240, 400));
    runner->step(40);
    MenuPlaneLayer* hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    store->setValue("money", 71500);  // the figure follows the store
    ASSERT_EQ(hangar->getPlaneCount(), 6);
    runner->step(30);
    shot("hangar_plane1.png");
    // The demonstration switches to the plane's top weapon after 2 s.
    runner->step(120);
    shot("hangar_plane1_top.png");

    // Round the carousel: every plane once, ending where it began.
    for (int i = 1; i <= 6; ++i) {
        tapNode(hangar->getButton("next"));
        runner->step(40);
        EXPECT_EQ(hangar->getSelectedIndex(), i % 6);
        EXPECT_EQ(store->getValueToInt("player", -1), hangar->planeId(i % 6));
        if (i < 6) {
            shot("hangar_plane" + std::to_string(i + 1) + ".png");
            runner->step(150);
            shot("hangar_plane" + std::to_string(i + 1) + "_top.png");
        }
    }

    // The settings dialog, its three pages, and back.
    tapNode(hangar->getButton("menu"));
    runner->step(12);
    SettingLayer* settings = childOf<SettingLayer>(hangar);
    ASSERT_NE(settings, nullptr);
    shot("settings_sound.png");
    tapNamed(settings->getLayoutRoot(), "ButtonAbout");
    shot("settings_about.png");
    tapNamed(settings->getLayoutRoot(), "ButtonHelp");
    shot("settings_help.png");
    tapNamed(settings->getLayoutRoot(), "ButtonBack");
    EXPECT_EQ(childOf<SettingLayer>(hangar), nullptr);

    // Plane 4: the purchase dialog, then bought.
    for (int i = 0; i < 3; ++i) {
        tapNode(hangar->getButton("next"));
        runner->step(40);
    }
    ASSERT_EQ(hangar->getSelectedIndex(), 3);
    EXPECT_EQ(hangar->shownAction(), MenuPlaneLayer::Choice::Unlock);
    shot("hangar_plane4_locked.png");
    tapNode(hangar->getButton("unlock"));
    runner->step(12);
    UnlockPlaneLayer* dialog = childOf<UnlockPlaneLayer>(hangar);
    ASSERT_NE(dialog, nullptr);
    shot("unlock_plane4.png");
    tapNamed(dialog->getLayoutRoot(), "ButtonOk");
    runner->step(20);
    shot("unlock_plane4_bought.png");
    runner->step(60);
    EXPECT_EQ(childOf<UnlockPlaneLayer>(hangar), nullptr);
    EXPECT_EQ(store->getValueToInt("use_aircraft_4", 0), 1);
    EXPECT_EQ(store->getValueToInt("money", 0), 21500);
    EXPECT_EQ(hangar->shownAction(), MenuPlaneLayer::Choice::Start);

    // The reinforcement screen over the hangar: buy the first escort level.
    tapNode(hangar->getButton("change"));
    runner->step(60);
    MenuWeapons* shop = screen<MenuWeapons>();
    ASSERT_NE(shop, nullptr);
    shot("reinforce.png");
    tapNamed(shop->getLayoutRoot(), "item_2");
    runner->step(15);
    EXPECT_EQ(shop->getSelectedItem(), 1);
    shot("reinforce_item2.png");
    tapNamed(shop->getLayoutRoot(), "buttonUpgrade");
    runner->step(5);
    EXPECT_EQ(store->getValueToInt("reinforce_wingman", 0), 1);
    shot("reinforce_item2_bought.png");
    for (int i = 0; i < 10; ++i) {
        tapNamed(shop->getLayoutRoot(), "item_5");
        tapNamed(shop->getLayoutRoot(), "buttonUpgrade");
    }
    runner->step(5);
    shot("reinforce_item5_levels.png");
    int moneyLeft = store->getValueToInt("money", 0);

    // Return: back to the same hangar, its money figure following the purchases.
    tapNamed(shop->getLayoutRoot(), "buttonReturn");
    tap(Vec2(42, 752));  // a second touch on the return button does not pop the hangar too
    runner->step(5);
    ASSERT_EQ(screen<MenuPlaneLayer>(), hangar);
    EXPECT_EQ(hangar->getMoneyLabel()->getString(), std::to_string(moneyLeft));

    // On to the map and a level, and back to the map: one scene all the way.
    tapNode(hangar->getButton("start"));
    runner->step(30);
    MenuMapLayer* map = screen<MenuMapLayer>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    tap(map->getStartItem()->getParent()->convertToWorldSpace(map->getStartItem()->getPosition()));
    runner->step(40);
    EXPECT_EQ(screen<MenuMapLayer>(), nullptr);
    ASSERT_NE(screen<GameLayer>(), nullptr) << "the map's start plays the level";
    // The level's way back: pause, main menu, yes, to the hangar, whose start leads to the map again.
    tap(Vec2(30, 770));
    runner->step(2);
    tap(Vec2(240, 402));
    runner->step(10);
    tap(Vec2(160, 333));
    runner->step(40);
    hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    tapNode(hangar->getButton("start"));
    runner->step(30);
    map = screen<MenuMapLayer>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // Back in the hangar, the plane in front flies with the escorts bought.
    tap(map->getBackItem()->getParent()->convertToWorldSpace(map->getBackItem()->getPosition()));
    runner->step(40);
    hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    auto* front = dynamic_cast<Aircraft*>(hangar->getPlane(hangar->getSelectedIndex()));
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front->getWingmen().size(), 2u);
    runner->step(150);
    shot("hangar_escorts.png");

    for (const std::string& line : log.all())
        for (const char* who : {"MenuPlaneLayer", "MenuWeapons", "SettingLayer", "UnlockPlaneLayer", "Layout"})
            EXPECT_EQ(line.find(who), std::string::npos) << line;

    // The next start of the program reads every purchase back.
    reloadProgress();
    EXPECT_EQ(store->getValueToInt("use_aircraft_4", 0), 1);
    EXPECT_EQ(store->getValueToInt("reinforce_wingman", 0), 1);
    EXPECT_EQ(store->getValueToInt("money", 0), moneyLeft);
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_wingman_cnt", 0), 1.0f);
}

}  // namespace
