/*
 * Taps through the daily gift, the hangar, the map, a level and the achievement list of the
 * running game, starting from the cover or from a scene put in its place. A test sets its starting
 * point by writing values into the shared GameData store before it enters a screen, as the gift,
 * the open levels and the achievements are worked out from them. Frames are stepped after the taps
 * so that fades and dialogs settle before the next check. reloadProgress then drops what was only
 * in memory, so the checks after it see what was really saved.
 */
#include "support/HeadlessGameTest.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

#include "AppDelegate.h"
#include "LoadingLayer.h"
#include "battle/GameScene.h"
#include "battle/PlaneLayer.h"
#include "config/GlobalData.h"
#include "progress/AchievementMgr.h"
#include "progress/GameData.h"
#include "progress/MenuAchievement.h"
#include "progress/MenuDayGift.h"
#include "menus/MenuMapLayer.h"
#include "menus/MenuPlaneLayer.h"
#include "menus/SceneFlow.h"
#include "scene/Menu.h"
#include "support/LogCapture.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "scene/Transition.h"
#include "ui/LayoutLoader.h"
#include "ui/TableView.h"

using namespace engine;

namespace {

// The daily gift and the achievement screens driven by taps from the cover on.
class ProgressScreensTest : public testsupport::HeadlessGameTest {};

// A new player from the cover to a level and back: the first gift, the hangar, the map, level 1,
// and back; one scene on the stack all the way, and the gift saved.
TEST_F(ProgressScreensTest, FirstStartFromTheCoverThroughTheGiftToLevelOneAndBack)
{
    GameData* store = GameData::getInstance();
    // The starting money is read, not assumed; the first gift adds 500 to it.
    const int money = store->getValueToInt("money", 0);
    runner->tap(Vec2(240, 420));
    // Enough frames for the cover's cross-fade to end, so that screen finds the gift itself and
    // not the transition.
    runner->step(40);
    MenuDayGift* gift = screen<MenuDayGift>();
    ASSERT_NE(gift, nullptr) << "the first start has a gift";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    // The number at the end of these node names is the day of the streak: 1 here, 4 in the test of
    // the fourth day.
    EXPECT_TRUE(ui::findByName(gift, "up21_1")->isVisible());
    shot("daygift.png");

    runner->tap(centreOf(ui::findByName(gift, "getGiftButton")));
    runner->step(20);
    EXPECT_EQ(store->getValueToInt("money", 0), money + 500);
    shot("daygift_prompt.png");

    runner->tap(Vec2(240, 400));
    // The second tap must change nothing: the hangar still follows, with a single scene on the
    // stack.
    runner->tap(Vec2(240, 400));
    runner->step(40);
    MenuPlaneLayer* hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr) << "the way on leads to the hangar";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    // The button's own position serves as the screen point, which holds while its parent sits
    // unscaled at the origin. The map's start item further down is converted through its parent
    // instead.
    runner->tap(hangar->getButton("start")->getPosition());
    runner->step(30);
    MenuMapLayer* map = screen<MenuMapLayer>();
    ASSERT_NE(map, nullptr) << "the hangar's start leads to the map";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(map->getUnlockedCount(), 1);
    shot("map_first.png");

    runner->tap(map->getStartItem()->getParent()->convertToWorldSpace(map->getStartItem()->getPosition()));
    runner->step(2);
    EXPECT_EQ(screen<MenuMapLayer>(), nullptr);
    // The stored level counts from 1, while the map's cells and selected index count from 0.
    EXPECT_EQ(store->getValueToInt("level", 0), 1);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // Level 1 is played; the way back, pause, main menu and yes, leads to the hangar.
    GameLayer* game = screen<GameLayer>();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getPlaneLayer(), nullptr);
    EXPECT_EQ(game->getPlaneLayer()->getLevelData()->id, 1);
    runner->step(30);
    // Pause, main menu and yes are tapped at fixed points of the 480 by 800 screen. The frames
    // between them let each panel appear before the next tap is aimed at it.
    runner->tap(Vec2(30, 770));
    runner->step(2);
    runner->tap(Vec2(240, 402));
    runner->step(10);
    runner->tap(Vec2(160, 333));
    runner->step(40);
    hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr) << "back to the menu leads to the hangar";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    runner->tap(hangar->getButton("start")->getPosition());
    runner->step(30);
    ASSERT_NE(screen<MenuMapLayer>(), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // From here on the values come from the save, so a gift that was only added in memory would
    // fail the checks below.
    reloadProgress();
    EXPECT_EQ(store->getValueToInt("money", 0), money + 500);
    EXPECT_EQ(store->getValueToInt("day_reward_login_days", 0), 1);
    // Both sides go through truncTime because the clock has moved on since the gift was taken; raw
    // seconds would not be equal.
    EXPECT_EQ(store->getValueToInt("day_reward_last_login", 0), MenuDayGift::truncTime(std::time(nullptr)));
    EXPECT_FALSE(MenuDayGift::displayDayGift()) << "a second start on the same day has no gift";
}

// A second start on the same day: the cover leads straight on to the hangar.
TEST_F(ProgressScreensTest, SameDayStartSkipsTheGift)
{
    // This call plays the part of the day's first start. It does more than ask: it counts today's
    // login, so when the cover asks again no gift is due.
    ASSERT_TRUE(MenuDayGift::displayDayGift());
    runner->tap(Vec2(240, 420));
    runner->step(40);
    EXPECT_EQ(screen<MenuDayGift>(), nullptr);
    EXPECT_NE(screen<MenuPlaneLayer>(), nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

// A player some levels in: stars on the won levels, the highest open one marked, a chosen level played.
TEST_F(ProgressScreensTest, MapShowsTheStarsAndStartsTheChosenLevel)
{
    GameData* store = GameData::getInstance();
    // Level 7 is the highest open one, and the six below it are won.
    store->setValue("max_level", 7);
    const int grades[] = {3, 2, 3, 1, 2, 3};
    // Level n takes grades[n - 1], so level 4, which is chosen later, has one star.
    for (int n = 1; n <= 6; ++n) store->setValue(("level_grade_" + std::to_string(n)).c_str(), grades[n - 1]);
    store->setValue("enemy", 150);  // an achievement waits to be claimed
    // The scene is made after the values are stored, so that the map is built from them.
    Director::getInstance()->replaceScene(SceneFlow::mapScene());
    runner->step(30);
    MenuMapLayer* map = screen<MenuMapLayer>();
    ASSERT_NE(map, nullptr);
    // Level 7 is index 6, counted from 0.
    EXPECT_EQ(map->getSelectedIndex(), 6);
    EXPECT_TRUE(map->getAchievementBadge()->isVisible());
    shot("map_stars.png");

    // A banner over the map when a threshold is crossed there.
    store->setValue("money", 30000);
    ASSERT_TRUE(AchievementMgr::getInstance()->judgeAchievement(map, "money"));
    runner->step(20);
    shot("map_banner.png");

    // Cell 3 is the fourth one, so the tap has to store level 4.
    runner->tap(MenuMapLayer::cellPosition(3, Size(480, 800)));
    runner->step(1);
    EXPECT_EQ(store->getValueToInt("level", 0), 4);
    runner->tap(map->getStartItem()->getParent()->convertToWorldSpace(map->getStartItem()->getPosition()));
    runner->step(2);
    EXPECT_EQ(screen<MenuMapLayer>(), nullptr) << "the game scene replaced the map";
    // Starting must keep the chosen level 4 and not fall back to the highest open one, 7.
    EXPECT_EQ(store->getValueToInt("level", 0), 4);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

// Back the next day on day 3 of a streak: day 4 is today, the three before are received.
TEST_F(ProgressScreensTest, NextDayOfAStreakShowsTheDaysReceivedAndGrantsToday)
{
    GameData* store = GameData::getInstance();
    // The time is taken once, so that yesterday's login and today's check are reckoned from the
    // same moment.
    long now = static_cast<long>(std::time(nullptr));
    // 86400 seconds are one day, which makes the last login yesterday and keeps the streak
    // unbroken.
    store->setValue("day_reward_last_login", MenuDayGift::truncTime(now - 86400));
    store->setValue("day_reward_login_days", 3);
    // Advances the streak from 3 to 4 before the scene is made, so the screen marks day 4 as today
    // and day 3 as received.
    ASSERT_TRUE(MenuDayGift::displayDayGift(now));
    Director::getInstance()->replaceScene(MenuDayGift::scene());
    runner->step(2);
    MenuDayGift* gift = screen<MenuDayGift>();
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(ui::findByName(gift, "received_3")->isVisible());
    EXPECT_TRUE(ui::findByName(gift, "up21_4")->isVisible());
    shot("daygift_day4.png");

    // The amounts before the claim; the fourth day adds 1000 money, one killer and one shield to
    // them.
    int money = store->getValueToInt("money", 0), killer = store->getValueToInt("killer", 0),
        shield = store->getValueToInt("shield", 0);
    runner->tap(centreOf(ui::findByName(gift, "getGiftButton")));
    runner->step(20);
    EXPECT_EQ(store->getValueToInt("money", 0), money + 1000);
    EXPECT_EQ(store->getValueToInt("killer", 0), killer + 1);
    EXPECT_EQ(store->getValueToInt("shield", 0), shield + 1);
    shot("daygift_day4_prompt.png");
}

// Three achievements are met at the start, one is claimed in the list, and money is raised once
// more after the claim. The reload at the end can then tell what the claim saved from what came
// later.
TEST_F(ProgressScreensTest, AchievementsAreJudgedAnnouncedAndClaimed)
{
    GameData* store = GameData::getInstance();
    AchievementMgr* mgr = AchievementMgr::getInstance();
    store->setValue("finish_level", 1);
    store->setValue("enemy", 150);
    // The claim below pays 500, which gives the 5500 checked after it and again after the reload.
    store->setValue("money", 5000);
    store->setValue("score", 12840);
    // What the hangar does when it is entered.
    EXPECT_EQ(mgr->judgeAchievement(), 3);

    // A stand-in for the hangar, with the achievement screen pushed over it.
    Director::getInstance()->replaceScene(MenuDayGift::scene());
    runner->step(2);
    // Pushed, not replaced, so the scene below stays on the stack and the count is 2 until the
    // list is closed.
    Director::getInstance()->pushScene(MenuAchievement::scene());
    runner->step(40);
    MenuAchievement* list = screen<MenuAchievement>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    shot("achievements.png");

    auto* table = dynamic_cast<ui::TableView*>(ui::findByName(list, "TableAchievement"));
    ASSERT_NE(table, nullptr);
    Node* claim = ui::findByName(table->cellAtIndex(0), "ButtonReceive");
    // The null test comes first, so a missing button fails the test instead of being dereferenced.
    ASSERT_TRUE(claim && claim->isVisible());
    runner->tap(centreOf(claim));
    runner->step(15);
    EXPECT_EQ(store->getValueToInt("money", 0), 5500);
    shot("achievements_claimed.png");

    // The point is worked out once, before either tap, because the first tap closes the list and
    // its button with it. The second tap must not take the scene below off the stack too.
    Vec2 ok = centreOf(ui::findByName(list, "ButtonOk"));
    runner->tap(ok);
    runner->tap(ok);
    runner->step(2);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    MenuDayGift* below = screen<MenuDayGift>();
    ASSERT_NE(below, nullptr);

    // A banner on the screen below when a threshold is crossed.
    store->setValue("money", 30000);
    ASSERT_TRUE(mgr->judgeAchievement(below, "money"));
    runner->step(20);
    shot("achievement_banner.png");

    // Nothing has saved the 30000 set above, so the reload brings back the 5500 of the claim.
    reloadProgress();
    EXPECT_EQ(store->getValueToInt("money", 0), 5500) << "the claim was saved, the later money was not";
    const auto& records = GlobalData::getInstance()->achievementMap;
    // Record 1 is the one claimed. Record 9 stays finished but not received, which shows that the
    // two states are saved separately. at() throws on a missing id, so a lost record fails the
    // test as well.
    EXPECT_EQ(records.at(1)->received, 1);
    EXPECT_EQ(records.at(9)->finished, 1);
    EXPECT_EQ(records.at(9)->received, 0);
}

}  // namespace
