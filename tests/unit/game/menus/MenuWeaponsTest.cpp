/*
 * Drives the weapon upgrade screen with simulated taps and checks what a purchase does to the
 * stored progress, to the screen and to a plane built afterwards. In most tests the store is
 * filled first, open() pushes the screen, tapItem() selects an item and tapUpgrade() buys its next
 * level; then the store and the layout are compared. Expected prices, grade values and remarks are
 * read from the loaded game data, so they follow changes in its tables. Items count from 0 in code
 * but from 1 in layout node names, and bought levels count from 1.
 */
#include "support/MenuTestSupport.h"
#include "support/SeenTutorials.h"

#include "menus/MenuWeapons.h"
#include "planes/PlaneCreator.h"
#include "planes/PlayerPlane.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using namespace engine;
using namespace testsupport;

namespace {

class MenuWeaponsTest : public MenuScreenTest {
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        seenEveryTutorial();
    }
    // The screen pushed over a running scene, its items slid in.
    MenuWeapons* open()
    {
        runLayer();
        Scene* scene = MenuWeapons::scene();
        Director::getInstance()->pushScene(scene);
        // Taps are aimed at node positions, so the slide has to end before a test touches an item.
        step(60);
        // Null when the scene holds no MenuWeapons, which is why the tests assert the result
        // before using it.
        return childOfType<MenuWeapons>(scene);
    }
    static Node* node(MenuWeapons* shop, const std::string& name) { return ui::findByName(shop->getLayoutRoot(), name); }
    void tapItem(MenuWeapons* shop, int item)
    {
        tapNode(node(shop, "item_" + std::to_string(item + 1)));
        step(15);
    }
    // Does not check that the button is visible, so a test can also tap it when nothing is left to
    // buy.
    void tapUpgrade(MenuWeapons* shop)
    {
        tapNode(node(shop, "buttonUpgrade"));
        step(1);
    }
    // The level is the one being bought, from 1, while grades is indexed from 0: level 3 reads
    // grades[2]. Nothing is range checked and level 0 would wrap to a huge index, so callers
    // holding a current level pass that level plus one.
    static const TReinforceGradeData& grade(int item, int level)
    {
        return GlobalData::getInstance()->reinforceList[static_cast<size_t>(item)]->grades[static_cast<size_t>(level - 1)];
    }
    static int price(int item, int level) { return grade(item, level).money; }
    // Counts the visible marks of one item. Item 4 at level 3 shows level_5_1 to level_5_3 and
    // gives 3. Only the number is checked, not which marks are lit.
    static int levelMarks(MenuWeapons* shop, int item)
    {
        int lit = 0;
        for (int j = 1; j <= 10; ++j)
            lit += shown(shop->getLayoutRoot(), "level_" + std::to_string(item + 1) + "_" + std::to_string(j));
        return lit;
    }
    std::string remark(MenuWeapons* shop) { return shop->getRemarkLabel()->getString(); }
};

// Each case sets the money to the price less moneyShort and taps upgrade once. A refused purchase
// must leave level, money, grade value and stock as they were; a completed one must change
// everything that belongs to it.
TEST_F(MenuWeaponsTest, APurchaseNeedsThePriceAndBooksEverything)
{
    struct Case {
        const char* what;
        int item;
        int levelBefore;
        int moneyShort;  // how much less than the price the player has (0: exactly the price)
        bool bought;
        const char* extraKey;  // a stock the item adds to, or null
    };
    // Third row traced: item 4 at level 2 pays the price of level 3, ends at level 3 with money 0,
    // and shield goes from 2 to 3 while killer stays 2.
    const Case cases[] = {
        {"one short of the first level", 0, 0, 1, false, nullptr},
        {"exactly the first level", 0, 0, 0, true, nullptr},
        {"shield cells from level 2 to 3", 4, 2, 0, true, "shield"},
        {"bomber call, one short", 5, 4, 1, false, "killer"},
        {"bomber call, exactly", 5, 4, 0, true, "killer"},
        {"escort wing from 9 to 10", 1, 9, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->reset();
        store->reset();
        store->defaults.clear();
        ASSERT_TRUE(store->loadData());
        const char* levelKey = MenuWeapons::kLevelKeys[c.item];
        const int cost = price(c.item, c.levelBefore + 1);
        store->setValue(levelKey, c.levelBefore);
        store->setValue("money", cost - c.moneyShort);
        store->setValue("shield", 2);
        store->setValue("killer", 2);
        const TReinforceGradeData& g = grade(c.item, c.levelBefore + 1);
        // A marker put under the key this grade writes: if -5 is still there after the tap, the
        // purchase did not store its value.
        store->setValue(g.key.c_str(), -5.0f);

        MenuWeapons* shop = open();
        ASSERT_NE(shop, nullptr);
        tapItem(shop, c.item);
        EXPECT_EQ(shop->getSelectedItem(), c.item);
        // Before the purchase the remark already describes the next level, not the one owned.
        EXPECT_EQ(remark(shop), grade(c.item, c.levelBefore + 1).remark);
        tapUpgrade(shop);

        const int level = c.bought ? c.levelBefore + 1 : c.levelBefore;
        EXPECT_EQ(store->getValueToInt(levelKey, -1), level);
        // A completed purchase had exactly the price to spend, so nothing remains.
        EXPECT_EQ(store->getValueToInt("money", -1), c.bought ? 0 : cost - c.moneyShort);
        EXPECT_EQ(levelMarks(shop, c.item), level);
        EXPECT_FLOAT_EQ(store->getValueToFloat(g.key.c_str(), 0), c.bought ? g.value : -5.0f) << g.key;
        if (c.extraKey) {
            EXPECT_EQ(store->getValueToInt(c.extraKey, 0), c.bought ? 3 : 2);
        }
        // Both stocks start at 2, so the sum is 4, or 5 when an item with a stock was bought. This
        // catches a purchase that adds to the wrong stock, or to any stock when the item has none.
        EXPECT_EQ(store->getValueToInt("shield", 0) + store->getValueToInt("killer", 0),
                  4 + (c.bought && c.extraKey ? 1 : 0));
        auto* money = ui::findByName<ui::Text>(shop->getLayoutRoot(), "labelTopMoney");
        ASSERT_NE(money, nullptr);
        EXPECT_EQ(money->getString(), std::to_string(store->getValueToInt("money", 0)));
    }
}

TEST_F(MenuWeaponsTest, APurchaseIsSavedAndReadBackAfterARestart)
{
    store->setValue("money", 10000);
    MenuWeapons* shop = open();
    ASSERT_NE(shop, nullptr);
    tapItem(shop, 1);
    tapUpgrade(shop);
    tapUpgrade(shop);
    const int spent = price(1, 1) + price(1, 2);

    // The checks come after the restart, so they see what was saved and not what the screen left
    // in memory.
    restartProgress();
    EXPECT_EQ(store->getValueToInt("reinforce_wingman", 0), 2);
    EXPECT_EQ(store->getValueToInt("money", 0), 10000 - spent);
    // Levels 1 and 2 of this item write different keys, so both values must survive; the second
    // purchase does not replace the first one's value.
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_wingman_cnt", 0), grade(1, 1).value);
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_wingman_weapon", 0), grade(1, 2).value);
    EXPECT_EQ(store->getValueToInt("reinforce_first", 0), 1);
}

TEST_F(MenuWeaponsTest, APurchaseStartsFromTheStoresMoney)
{
    store->setValue("money", 5000);
    MenuWeapons* shop = open();
    ASSERT_NE(shop, nullptr);
    tapItem(shop, 0);
    // Money that came in while the screen was open is not lost by the purchase.
    store->incValue("money", 700);
    tapUpgrade(shop);
    // 5000 plus 700 makes 5700 before the price is taken. A screen that wrote back the balance it
    // had read on opening would lose the 700.
    EXPECT_EQ(store->getValueToInt("money", 0), 5700 - price(0, 1));
}

// What the screen sells is what the next plane flies with: bought here, read back after a restart,
// a player plane built as a level builds it.
TEST_F(MenuWeaponsTest, WhatIsBoughtTheNextPlaneFliesWith)
{
    const TAircraftData* falcon = GlobalData::getInstance()->playerList[0];
    struct Case {
        const char* what;
        int item;
        int levels;  // bought one after another from 0
        size_t wingmen;
        int maxHp;
        int bulletLevel;
    };
    const int hp = falcon->maxHp;
    // Levels are bought one by one, so the second pair of escorts is checked after four purchases.
    // Adding 0.5 before the cast rounds the armour to the nearest whole number: a base of 100
    // would give 120.5, cut to 120. Two levels of item 2 give bullet level 1.
    const Case cases[] = {
        {"nothing bought", 0, 0, 0, hp, 0},
        {"one pair of escorts", 1, 1, 2, hp, 0},
        {"a second pair", 1, 4, 4, hp, 0},
        {"armour, two levels", 3, 2, 0, static_cast<int>(hp * 1.2f + 0.5), 0},
        {"weapon start at level 2", 2, 2, 0, hp, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Director::getInstance()->reset();
        // With the save file gone, the restart finds no earlier purchases, so each case counts its
        // levels from 0. The tutorials are marked as seen again afterwards, because that progress
        // is dropped too.
        std::remove(store->getSaveFilePath().c_str());
        restartProgress();
        seenEveryTutorial();
        store->setValue("money", 1000000);
        MenuWeapons* shop = open();
        ASSERT_NE(shop, nullptr);
        if (c.levels > 0) tapItem(shop, c.item);
        for (int i = 0; i < c.levels; ++i) tapUpgrade(shop);
        // Each tap must really have bought a level, or the plane checks below would prove nothing.
        ASSERT_EQ(store->getValueToInt(MenuWeapons::kLevelKeys[c.item], 0), c.levels);

        restartProgress();
        Layer* battle = runLayer();
        PlayerPlane* plane = PlaneCreator<PlayerPlane>::create(battle, falcon);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->getWingmen().size(), c.wingmen);
        EXPECT_EQ(plane->data.maxHp, c.maxHp);
        // Armour raises the current hit points along with the maximum, so the plane starts at full
        // health.
        EXPECT_EQ(plane->data.hp, c.maxHp);
        EXPECT_EQ(plane->getBulletLevel(), c.bulletLevel);
    }
}

// A level out of range falls back to 0 and is not clamped to the nearest bound: a stored 11 lights
// no marks, not ten.
TEST_F(MenuWeaponsTest, StoredLevelsOutsideZeroToTenReadAsZero)
{
    struct Case {
        int stored;
        int shown;
    };
    const Case cases[] = {{-1, 0}, {11, 0}, {2000000000, 0}, {0, 0}, {10, 10}, {7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Director::getInstance()->reset();
        store->setValue("reinforce_hp", c.stored);
        store->setValue("money", 100000);
        MenuWeapons* shop = open();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getLevel(3), c.shown);
        EXPECT_EQ(levelMarks(shop, 3), c.shown);
        tapItem(shop, 3);
        // At level 10 there is no next grade, and grade(3, 11) would index past the ten levels.
        if (c.shown < 10) {
            EXPECT_EQ(remark(shop), grade(3, c.shown + 1).remark) << "the next level is the one sold";
        }
    }
}

TEST_F(MenuWeaponsTest, AtLevelTenTheItemShowsTheMaxTextAndSellsNothing)
{
    store->setValue("reinforce_crystal", 10);
    store->setValue("money", 100000);
    MenuWeapons* shop = open();
    ASSERT_NE(shop, nullptr);
    tapItem(shop, 0);
    EXPECT_EQ(remark(shop), GlobalData::getInstance()->getParameter("upgrade_weapon_max_level", ""));
    // The comparison above would also hold if both texts were empty, so the text itself is
    // checked.
    EXPECT_FALSE(remark(shop).empty());
    for (const char* part : {"buttonUpgrade", "labelCostMoney", "picMoneyCost"})
        EXPECT_FALSE(node(shop, part)->isVisible()) << part;
    // The button is hidden now, so the method is called directly: it must refuse by itself at the
    // last level.
    shop->UpgradeWeapon();
    EXPECT_EQ(store->getValueToInt("money", 0), 100000);
    EXPECT_EQ(store->getValueToInt("reinforce_crystal", 0), 10);

    // Another item still sells, and shows its price.
    tapItem(shop, 2);
    // The parts hidden for the complete item have to come back when the selection changes.
    EXPECT_TRUE(node(shop, "buttonUpgrade")->isVisible());
    auto* cost = ui::findByName<ui::Text>(shop->getLayoutRoot(), "labelCostMoney");
    EXPECT_EQ(cost->getString(), std::to_string(price(2, 1)));
}

TEST_F(MenuWeaponsTest, TheFirstAndTheLastPurchaseAreEachJudgedOnce)
{
    // Five items complete, the sixth one level short.
    for (int i = 0; i < 6; ++i) store->setValue(MenuWeapons::kLevelKeys[i], i == 3 ? 8 : 10);
    store->setValue("money", 100000);
    MenuWeapons* shop = open();
    ASSERT_NE(shop, nullptr);
    tapItem(shop, 3);
    tapUpgrade(shop);
    tapUpgrade(shop);
    tapUpgrade(shop);  // nothing left to buy

    const std::vector<std::string>& judged = shop->getJudgedKeys();
    EXPECT_EQ(std::count(judged.begin(), judged.end(), "reinforce_first"), 1);
    EXPECT_EQ(std::count(judged.begin(), judged.end(), "reinforce_all"), 1);
    // The item's own key is judged at both purchases, while the first and the all key come up once
    // each. The third tap must add nothing to the list.
    EXPECT_EQ(std::count(judged.begin(), judged.end(), "reinforce_hp"), 2);
    EXPECT_EQ(store->getValueToInt("reinforce_first", 0), 1);
    EXPECT_EQ(store->getValueToInt("reinforce_all", 0), 1);
    EXPECT_EQ(store->getValueToInt("money", 0), 100000 - price(3, 9) - price(3, 10));
    // The achievement manager finished and announced the ones reached.
    int finished = 0;
    for (const auto& [id, a] : GlobalData::getInstance()->achievementMap)
        if (a->finished && (a->key == "reinforce_first" || a->key == "reinforce_all" || a->key == "reinforce_hp")) ++finished;
    // One finished achievement for each of the three keys. Other achievements are filtered out by
    // key, so they cannot disturb the count.
    EXPECT_EQ(finished, 3);
}

TEST_F(MenuWeaponsTest, FewerRecordsShowWhatExists)
{
    // Four items, the second with three levels only.
    auto& list = GlobalData::getInstance()->reinforceList;
    while (list.size() > 4) {
        // The list holds raw pointers, so a record is deleted before its entry is popped.
        delete list.back();
        list.pop_back();
    }
    list[1]->grades.resize(3);
    store->setValue("reinforce_wingman", 3);
    store->setValue("reinforce_hp", 2);
    store->setValue("money", 100000);
    // Must exist before open(), because the item count is logged while the screen is being made.
    LogCapture log;
    MenuWeapons* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(log.contains("4 reinforcement items"));
    EXPECT_EQ(shop->getItemCount(), 4);
    EXPECT_TRUE(shown(shop->getLayoutRoot(), "item_4"));
    EXPECT_FALSE(shown(shop->getLayoutRoot(), "item_5"));
    EXPECT_FALSE(shown(shop->getLayoutRoot(), "item_6"));
    // Slot names count from 1 as well: slot_2_3 is the third and last slot of item 1.
    EXPECT_TRUE(shown(shop->getLayoutRoot(), "slot_2_3"));
    EXPECT_FALSE(shown(shop->getLayoutRoot(), "slot_2_4"));

    // The short item is complete at its last level: nothing past it is sold.
    tapItem(shop, 1);
    EXPECT_EQ(remark(shop), GlobalData::getInstance()->getParameter("upgrade_weapon_max_level", ""));
    shop->UpgradeWeapon();
    EXPECT_EQ(store->getValueToInt("reinforce_wingman", 0), 3);
    EXPECT_EQ(store->getValueToInt("money", 0), 100000);
    // A hidden item cannot be selected.
    shop->SelectWeapon(4);
    EXPECT_EQ(shop->getSelectedItem(), 1);
    // The others still sell.
    tapItem(shop, 3);
    tapUpgrade(shop);
    EXPECT_EQ(store->getValueToInt("reinforce_hp", 0), 3);
}

TEST_F(MenuWeaponsTest, ReturnPopsOnceHoweverManyTouches)
{
    runLayer();
    Scene* scene = MenuWeapons::scene();
    Director::getInstance()->pushScene(scene);
    step(60);
    // A second screen over the first: two touches on return must not take both away.
    Director::getInstance()->pushScene(MenuWeapons::scene());
    step(60);
    MenuWeapons* shop = childOfType<MenuWeapons>(Director::getInstance()->getRunningScene());
    ASSERT_NE(shop, nullptr);
    // The position is taken before the first tap, since the shop may be gone after it and must not
    // be looked up again.
    Vec2 back = centreOf(node(shop, "buttonReturn"));
    tap(back);
    tap(back);
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    // Three scenes were stacked: the plain one, the first shop and the second. One pop leaves two,
    // with the first shop running.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
}

}  // namespace
