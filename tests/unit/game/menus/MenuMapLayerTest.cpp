#include "support/ProgressTestSupport.h"

#include "AssetNames.h"
#include "Common/DbHelper.h"
#include "battle/PlaneLayer.h"
#include "config/GlobalData.h"
#include "menus/MenuMapLayer.h"
#include "menus/MenuPlaneLayer.h"
#include "menus/SceneFlow.h"
#include "base/RefPtr.h"
#include "core/EventDispatcher.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/Transition.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

class MenuMapLayerTest : public ProgressScreenTest {
protected:
    // The map as a screen that leads to it builds it: a new scene replacing the running one.
    MenuMapLayer* showMap()
    {
        Scene* scene = SceneFlow::mapScene();
        Director::getInstance()->runWithScene(scene);
        step(1);
        return layerOf<MenuMapLayer>(scene);
    }
    template <typename T>
    static T* layerOf(Scene* scene)
    {
        for (Node* child : scene ? scene->getChildren() : Vector<Node*>())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    static MenuMapLayer* runningMap()
    {
        return layerOf<MenuMapLayer>(Director::getInstance()->getRunningScene());
    }
    static int stars(Node* item)
    {
        int n = 0;
        for (Node* child : item->getChildren()) n += child->getName() == "Star";
        return n;
    }
    static Vec2 worldOf(Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
};

TEST_F(MenuMapLayerTest, CellsFormAThreeByFourGridFromTheTopLeft)
{
    const Size win(480, 800);
    struct Case {
        int index;
        Vec2 at;
    };
    const Case cases[] = {
        {0, Vec2(110, 620)}, {1, Vec2(240, 620)}, {2, Vec2(370, 620)}, {3, Vec2(110, 490)},
        {7, Vec2(240, 360)}, {9, Vec2(110, 230)}, {11, Vec2(370, 230)},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuMapLayer::cellPosition(c.index, win), c.at) << c.index;
    // Odd sizes: the centre is truncated before the offsets.
    EXPECT_EQ(MenuMapLayer::cellPosition(4, Size(481, 801)), Vec2(240, 490));
}

// Whatever the save holds, one to twelve levels are open, the highest is preselected and the
// stored values are brought back into range.
TEST_F(MenuMapLayerTest, StoredLevelIsClampedAndTheHighestOpenLevelPreselected)
{
    struct Case {
        int maxLevel;
        int open;
    };
    const Case cases[] = {{0, 1}, {-7, 1}, {1, 1}, {5, 5}, {12, 12}, {15, 12}, {2000000000, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLevel);
        store->setValue("max_level", c.maxLevel);
        store->setValue("level", 3);
        MenuMapLayer* map = showMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getUnlockedCount(), c.open);
        EXPECT_EQ(map->getSelectedIndex(), c.open - 1);
        EXPECT_EQ(store->getValueToInt("max_level", 0), c.open);
        EXPECT_EQ(store->getValueToInt("level", 0), c.open);
        for (int i = 0; i < MenuMapLayer::kLevelCount; ++i) {
            MenuItem* item = map->getLevelItem(i);
            EXPECT_EQ(item->getName(), i < c.open ? "LevelOpen" : "LevelLocked") << i;
            EXPECT_EQ(worldOf(item), MenuMapLayer::cellPosition(i, Size(480, 800))) << i;
        }
        EXPECT_EQ(map->getHighlight()->getPosition(), MenuMapLayer::cellPosition(c.open - 1, Size(480, 800)));
        EXPECT_EQ(map->getChildByTag(MenuMapLayer::kGuanMenuTag)->getChildren().size(), 12u);
    }
}

TEST_F(MenuMapLayerTest, EachLevelShowsItsGradeInStars)
{
    store->setValue("max_level", 12);
    const int grades[12] = {3, 0, 1, 2, 3, 0, 0, 1, 0, 0, 0, 0};
    for (int n = 1; n <= 12; ++n) store->setValue(("level_grade_" + std::to_string(n)).c_str(), grades[n - 1]);
    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(stars(map->getLevelItem(i)), grades[i]) << "level " << i + 1;

    // The three stars sit side by side along the bottom of the button.
    std::vector<Vec2> at;
    for (Node* child : map->getLevelItem(0)->getChildren())
        if (child->getName() == "Star") at.push_back(child->getPosition());
    EXPECT_EQ(at, (std::vector<Vec2>{Vec2(36, 14), Vec2(56, 14), Vec2(76, 14)}));
}

// A grade outside 0..3 (a damaged or edited save) is shown clamped and said in the log.
TEST_F(MenuMapLayerTest, GradeOutOfRangeIsClampedAndLogged)
{
    store->setValue("max_level", 3);
    store->setValue("level_grade_1", 99);
    store->setValue("level_grade_2", -4);
    LogCapture log;
    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(stars(map->getLevelItem(0)), 3);
    EXPECT_EQ(stars(map->getLevelItem(1)), 0);
    EXPECT_EQ(log.count("level_grade_"), 2u);
    EXPECT_EQ(store->getValueToInt("level_grade_1", 0), 99) << "the map only reads the grades";
}

// With five levels open: a locked level's tap changes nothing; an open one moves the frame there
// and becomes the level to play.
TEST_F(MenuMapLayerTest, TapSelectsAnOpenLevelAndALockedTapDoesNothing)
{
    store->setValue("max_level", 5);
    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    const Vec2 frameBefore = map->getHighlight()->getPosition();

    tap(MenuMapLayer::cellPosition(8, Size(480, 800)));  // level 9, locked
    step(1);
    EXPECT_EQ(map->getSelectedIndex(), 4);
    EXPECT_EQ(map->getHighlight()->getPosition(), frameBefore);
    EXPECT_EQ(store->getValueToInt("level", 0), 5);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), map->getScene()) << "nothing started";

    tap(MenuMapLayer::cellPosition(1, Size(480, 800)));  // level 2
    step(1);
    EXPECT_EQ(map->getSelectedIndex(), 1);
    EXPECT_EQ(map->getHighlight()->getPosition(), Vec2(240, 620));
    EXPECT_EQ(store->getValueToInt("level", 0), 2);
    EXPECT_EQ(store->getValueToInt("max_level", 0), 5);
}

// Start goes to the game scene of the chosen level by replacing the map; its way back builds a
// new map. However often start is touched, one game scene comes.
TEST_F(MenuMapLayerTest, StartActsOnceAndTheRoundTripKeepsOneScene)
{
    // The game scene plays a real level: the configuration and the battle's pictures.
    FileUtils::getInstance()->setSearchPaths({"res"});
    ASSERT_EQ(GlobalData::getInstance()->initialize(), 1);
    struct Unload {
        ~Unload()
        {
            Director::getInstance()->reset();
            DbHelper::getInstance()->close();
            GlobalData::getInstance()->destory();
        }
    } unload;
    for (const char* prefix : AssetNames::kLoadingSheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(prefix) + ".plist");
    // The progress defaults come from the configuration, as after the loading screen.
    store->reset();
    ASSERT_TRUE(store->loadData());
    store->setValue("max_level", 3);
    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    tap(MenuMapLayer::cellPosition(1, Size(480, 800)));
    const Vec2 start = worldOf(map->getStartItem());
    tap(start);
    Scene* game = Director::getInstance()->getNextScene();
    ASSERT_NE(game, nullptr);
    tap(start);
    EXPECT_EQ(Director::getInstance()->getNextScene(), game) << "one game scene, not one a touch";
    step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), game);
    EXPECT_EQ(runningMap(), nullptr) << "the map was replaced";
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(store->getValueToInt("level", 0), 2) << "the game plays the chosen level";

    // The game's way back: pause, main menu, yes twice, to the hangar, whose start leads to a new map.
    tap(Vec2(30, 770));
    step(2);
    tap(Vec2(240, 402));
    step(10);
    tap(Vec2(160, 333));
    tap(Vec2(160, 333));
    seconds(0.6f);
    MenuPlaneLayer* hangar = layerOf<MenuPlaneLayer>(Director::getInstance()->getRunningScene());
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    hangar->GameStart();
    seconds(0.4f);
    MenuMapLayer* again = runningMap();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
    EXPECT_EQ(again->getSelectedIndex(), 2) << "a new map preselects the highest open level";
}

// Back goes to the hangar through a 0.5 s cross-fade that replaces the map; the hangar's start
// leads to a new map: a round trip leaves one scene.
TEST_F(MenuMapLayerTest, BackActsOnceThroughACrossFadeAndKeepsOneScene)
{
    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    // Kept alive, so that the new map cannot be made at the old one's address.
    const RefPtr<MenuMapLayer> first(map);
    const Vec2 back = worldOf(map->getBackItem());
    tap(back);
    Scene* next = Director::getInstance()->getNextScene();
    tap(back);
    EXPECT_EQ(Director::getInstance()->getNextScene(), next) << "one way out, not one a touch";
    step(1);
    auto* fade = dynamic_cast<TransitionCrossFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade, next);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    seconds(0.6f);
    MenuPlaneLayer* hangar = layerOf<MenuPlaneLayer>(Director::getInstance()->getRunningScene());
    ASSERT_NE(hangar, nullptr);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // And round again: still one scene.
    hangar->GameStart();
    seconds(0.4f);
    MenuMapLayer* again = runningMap();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, map);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(MenuMapLayerTest, StartGlowGoesWhileTheStartButtonIsHeld)
{
    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    ASSERT_TRUE(map->getStartGlow()->isVisible());

    d->handleTouch(TouchPhase::Began, 0, Vec2(40, 300));  // elsewhere
    EXPECT_TRUE(map->getStartGlow()->isVisible());
    d->handleTouch(TouchPhase::Ended, 0, Vec2(40, 300));

    const Vec2 start = worldOf(map->getStartItem());
    d->handleTouch(TouchPhase::Began, 0, start);
    EXPECT_FALSE(map->getStartGlow()->isVisible());
    d->handleTouch(TouchPhase::Moved, 0, Vec2(40, 300));
    d->handleTouch(TouchPhase::Ended, 0, Vec2(40, 300));  // released off the button: nothing starts
    EXPECT_TRUE(map->getStartGlow()->isVisible());
    step(1);
    EXPECT_EQ(runningMap(), map);
}

// The badge on the back button says an achievement waits to be claimed; it is judged on every entry.
TEST_F(MenuMapLayerTest, BadgeShowsWhenAnAchievementWaitsToBeClaimed)
{
    TAchievementData* kills = addAchievement(1, "enemy", 100);
    addAchievement(2, "money", 1000);
    AchievementMgr::getInstance()->init();

    MenuMapLayer* map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->getAchievementBadge()->isVisible());

    store->setValue("enemy", 100);
    map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->getAchievementBadge()->isVisible()) << "the first time, the tutorial's highlight carries it";
    EXPECT_EQ(kills->finished, 1);
    store->setValue("tutorial_achievement", 1);
    map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->getAchievementBadge()->isVisible());

    kills->received = 1;
    map = showMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->getAchievementBadge()->isVisible()) << "a claimed one no longer counts";
}

// A banner queued on a screen that went before it could show comes out on the map.
TEST_F(MenuMapLayerTest, BannerLeftQueuedByAScreenThatWentShowsOnTheMap)
{
    addAchievement(1, "money", 100, "money", 100, "Saver");
    addAchievement(2, "money", 200, "money", 100, "Hoarder");
    AchievementMgr* judge = AchievementMgr::getInstance();
    judge->init();
    store->setValue("money", 500);
    Layer* before = runLayer();
    ASSERT_TRUE(judge->judgeAchievement(before, "money"));
    ASSERT_EQ(judge->getPending().size(), 1u);

    MenuMapLayer* map = showMap();  // the first screen goes with its banner
    ASSERT_NE(map, nullptr);
    Node* banner = map->getChildByName(AchievementMgr::kBannerName);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(judge->isShowing());
    EXPECT_TRUE(judge->getPending().empty());
}

}  // namespace
