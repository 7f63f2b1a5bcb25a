#include "support/HeadlessGameTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/Utils.h"
#include "battle/GameScene.h"
#include "battle/LevelOverLayer.h"
#include "battle/PlaneLayer.h"
#include "battle/Reward.h"
#include "menus/MenuMapLayer.h"
#include "menus/MenuPlaneLayer.h"
#include "menus/MenuWeapons.h"
#include "menus/SceneFlow.h"
#include "menus/TutorialLayer.h"
#include "menus/TutorialMenuLayers.h"
#include "pilot/Pilot.h"
#include "progress/AchievementMgr.h"
#include "progress/MenuAchievement.h"
#include "progress/MenuDayGift.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"
#include "ui/LayoutLoader.h"

using namespace engine;
using testsupport::childOfType;

namespace {

// A brand-new player walked through the game by taps, from the cover to the achievements, meeting
// every tutorial at its moment, doing what it asks, and never meeting one again.
class TutorialWalkTest : public testsupport::HeadlessGameTest {
protected:
    // The tutorials in the order they came on screen, one entry per appearance.
    std::vector<std::string> seen;
    std::vector<unsigned long> seenAt;  // the frame of each
    Node* showing = nullptr;
    std::string showingName;
    // The level being watched: the frame its first pick-up came, and those of the entries that bring
    // the shield and killer tutorials.
    PlaneLayer* watched = nullptr;
    unsigned long pickUpAt = 0;
    std::map<int, unsigned long> spawnedAt;
    // The player's finger during play: the pilot dodges and shoots as a careful player does.
    Pilot pilot{3};

    void TearDown() override
    {
        clearRandomSeed();
        HeadlessGameTest::TearDown();
    }

    // The tutorial on the running scene (one of its layers, or on a screen's layer), or null.
    static Node* tutorialOnScreen(std::string* name = nullptr)
    {
        Scene* s = Director::getInstance()->getRunningScene();
        for (Node* child : s ? s->getChildren() : Vector<Node*>()) {
            if (Node* t = kind(child, name)) return t;
            for (Node* inner : child->getChildren())
                if (Node* t = kind(inner, name)) return t;
        }
        return nullptr;
    }
    static Node* kind(Node* n, std::string* name)
    {
        const char* k = dynamic_cast<TutorialPlaneLayer*>(n)            ? "plane"
                        : dynamic_cast<TutorialRewardLayer*>(n)         ? "reward"
                        : dynamic_cast<TutorialShieldLayer*>(n)         ? "shield"
                        : dynamic_cast<TutorialKillerLayer*>(n)         ? "killer"
                        : dynamic_cast<TutorialReinforceLayer*>(n)      ? "reinforce"
                        : dynamic_cast<TutorialUpgradeLayer*>(n)        ? "upgrade"
                        : dynamic_cast<TutorialAchievementOneLayer*>(n) ? "achievement one"
                        : dynamic_cast<TutorialAchievementTwoLayer*>(n) ? "achievement two"
                                                                        : nullptr;
        if (k && name) *name = k;
        return k ? n : nullptr;
    }
    static std::string onScreen()
    {
        std::string name;
        tutorialOnScreen(&name);
        return name;
    }
    void watch()
    {
        std::string name;
        Node* t = tutorialOnScreen(&name);
        // By kind as well as address: a tutorial's layer may be made where the last one was freed.
        if (t && (t != showing || name != showingName)) {
            seen.push_back(name);
            seenAt.push_back(runner->frame());
        }
        showing = t;
        showingName = name;
        if (!watched || battle() != watched) return;
        if (!pickUpAt && childOfType<Reward>(watched)) pickUpAt = runner->frame();
        const LevelSchedule& schedule = watched->getSchedule();
        const std::size_t spawned = schedule.builtCount() - schedule.pending();
        for (int seq : {TutorialLayer::kShieldSeq, TutorialLayer::kKillerSeq}) {
            if (spawnedAt.count(seq)) continue;
            const auto& copies = schedule.all();
            for (std::size_t i = 0; i < spawned && i < copies.size(); ++i)
                if (copies[i].seq == seq) spawnedAt[seq] = runner->frame();
        }
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i) {
            runner->step(1);
            watch();
        }
    }
    bool stepUntil(const std::function<bool()>& done, int most)
    {
        for (int i = 0; i < most && !done(); ++i) steps(1);
        return done();
    }
    void tapAt(const Vec2& p)
    {
        runner->tap(p);
        steps(1);
    }
    void tapNode(Node* n)
    {
        ASSERT_NE(n, nullptr);
        tapAt(n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition());
    }
    // The frame the last tutorial came on screen.
    unsigned long lastSeenAt() const { return seenAt.empty() ? 0 : seenAt.back(); }

    static GameLayer* game() { return screen<GameLayer>(); }
    static PlaneLayer* battle() { return game() ? game()->getPlaneLayer() : nullptr; }
    static bool runningIs(Scene* s) { return Director::getInstance()->getRunningScene() == s; }

    // Level play: the pilot flies while the game is on screen, until `done` holds or a tutorial
    // comes; false when `most` frames went by first.
    bool fly(const std::function<bool()>& done, int most)
    {
        for (int i = 0; i < most; ++i) {
            if (done() || tutorialOnScreen()) return true;
            if (game()) pilot.fly(battle());
            steps(1);
        }
        return false;
    }
    // From the map: the selected level's start, as the player taps it.
    PlaneLayer* startLevel()
    {
        MenuMapLayer* map = screen<MenuMapLayer>();
        if (!map) return nullptr;
        tapNode(map->getStartItem());
        steps(2);
        watched = battle();
        pilot = Pilot{3};
        pickUpAt = 0;
        spawnedAt.clear();
        return watched;
    }
    // Flies the level on screen to its level-over screen (the win, then the count-up).
    bool flyToLevelOver(int most)
    {
        return fly([] { return screen<LevelOverLayer>() != nullptr; }, most) && screen<LevelOverLayer>();
    }
    // The pulsing button of an in-game tutorial: its first sprite below the box.
    static Sprite* buttonOf(Node* tutorial)
    {
        for (Node* child : tutorial ? tutorial->getChildren() : Vector<Node*>())
            if (auto* s = dynamic_cast<Sprite*>(child); s && s->getPositionY() < 200) return s;
        return nullptr;
    }
};

TEST_F(TutorialWalkTest, ANewPlayerMeetsEveryTutorialOnceAtItsMomentAndNeverAgain)
{
    GameData* store = GameData::getInstance();
    setRandomSeed(5);  // the same battle on every run

    // The cover, the first day's gift, the hangar and the map: nothing to guide yet.
    runner->tap(Vec2(240, 420));
    steps(40);
    ASSERT_NE(screen<MenuDayGift>(), nullptr);
    tapNode(ui::findByName(screen<MenuDayGift>(), "getGiftButton"));
    steps(20);
    tapAt(Vec2(240, 400));
    steps(40);
    MenuPlaneLayer* hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr);
    tapNode(hangar->getButton("start"));
    steps(30);
    ASSERT_NE(screen<MenuMapLayer>(), nullptr);
    EXPECT_TRUE(seen.empty()) << (seen.empty() ? "" : seen.front());
    PlaneLayer* level = startLevel();
    ASSERT_NE(level, nullptr);
    Scene* gameScene = Director::getInstance()->getRunningScene();

    // The first flight: the plane flies in, and the plane tutorial comes instead of Ready-Go.
    ASSERT_TRUE(stepUntil([] { return tutorialOnScreen() != nullptr; }, 600));
    ASSERT_EQ(onScreen(), "plane");
    EXPECT_FALSE(level->isLevelStarted()) << "the level waits under the tutorial";
    steps(30);
    shot("tutorial_plane.png");
    tapAt(Vec2(240, 400));
    EXPECT_TRUE(runningIs(gameScene));
    ASSERT_TRUE(fly([level] { return level->isLevelStarted(); }, 300));
    EXPECT_TRUE(level->isLevelStarted()) << "Ready-Go followed the tutorial";

    // The first enemy shot down with a drop: a second later, the pick-up tutorial over it.
    ASSERT_TRUE(fly([] { return false; }, 60 * 60)) << "no pick-up in a minute of play";
    ASSERT_EQ(onScreen(), "reward");
    ASSERT_NE(pickUpAt, 0u);
    EXPECT_NEAR(static_cast<double>(lastSeenAt() - pickUpAt), 60, 2) << "1 s after the drop";
    steps(10);
    shot("tutorial_reward.png");
    tapAt(Vec2(240, 400));
    EXPECT_TRUE(runningIs(gameScene));

    // The shield, 2.5 s after level 1's entry 23 came, then the killer, 2.0 s after entry 54, for a
    // player who still holds one of each: each button spends one from the stock.
    struct ButtonTutorial {
        const char* name;
        int seq;
        int frames;  // after the entry came
        const char* stock;
    };
    for (const ButtonTutorial& b : {ButtonTutorial{"shield", TutorialLayer::kShieldSeq, 150, "shield"},
                                    ButtonTutorial{"killer", TutorialLayer::kKillerSeq, 120, "killer"}}) {
        ASSERT_TRUE(fly([] { return false; }, 60 * 120));
        ASSERT_EQ(onScreen(), b.name) << "the pilot kept its " << b.stock << " until entry " << b.seq;
        ASSERT_TRUE(spawnedAt.count(b.seq));
        EXPECT_NEAR(static_cast<double>(lastSeenAt() - spawnedAt[b.seq]), b.frames, 2) << b.name;
        steps(30);
        shot(std::string("tutorial_") + b.name + ".png");
        const int stock = store->getValueToInt(b.stock, 0);
        tapNode(buttonOf(tutorialOnScreen()));
        EXPECT_TRUE(runningIs(gameScene));
        EXPECT_EQ(store->getValueToInt(b.stock, 0), stock - 1) << b.name << " fired";
    }
    EXPECT_FALSE(level->getKillerPlanes().empty()) << "the formation rose";

    // The rest of level 1, won: the level-over screen counts up and brings the reinforcement tutorial.
    ASSERT_TRUE(flyToLevelOver(60 * 600)) << onScreen();
    watched = nullptr;
    Node* upgradeButton = ui::findByName(screen<LevelOverLayer>(), "ButtonUpgrade");
    ASSERT_NE(upgradeButton, nullptr);
    const Vec2 upgradeAt = upgradeButton->getParent()->convertToWorldSpace(upgradeButton->getPosition());
    ASSERT_TRUE(stepUntil([] { return tutorialOnScreen() != nullptr; }, 600));
    ASSERT_EQ(onScreen(), "reinforce");
    Sprite* reinforceTarget = static_cast<TutorialReinforceLayer*>(tutorialOnScreen())->getTarget();
    ASSERT_NE(reinforceTarget, nullptr);
    EXPECT_EQ(reinforceTarget->getPosition(), upgradeAt) << "the highlight lies over the screen's upgrade button";
    steps(30);
    shot("tutorial_reinforce.png");
    tapNode(reinforceTarget);
    steps(2);
    MenuWeapons* shop = screen<MenuWeapons>();
    ASSERT_NE(shop, nullptr) << "the tutorial's button opens the reinforcement screen";

    // The first purchase, guided: the second item, then its upgrade.
    ASSERT_EQ(onScreen(), "upgrade");
    auto* upgrade = static_cast<TutorialUpgradeLayer*>(tutorialOnScreen());
    steps(40);
    shot("tutorial_upgrade_item.png");
    const int money = store->getValueToInt("money", 0);
    tapNode(upgrade->getItemHint());
    steps(40);
    shot("tutorial_upgrade_button.png");
    tapNode(upgrade->getUpgradeHint());
    steps(2);
    EXPECT_EQ(onScreen(), "");
    EXPECT_EQ(shop->getLevel(TutorialUpgradeLayer::kGuidedItem), 1);
    EXPECT_EQ(store->getValueToInt("money", 0), money - TutorialUpgradeLayer::guidedPrice());
    // A moment on the screen, as a player takes: the banner of "First Upgrade" comes and goes.
    steps(120);

    // Back to the level-over screen and on to the map: "First Flight" waits to be claimed, so the map
    // points the way back to the hangar, over the map's own button.
    tapNode(ui::findByName(shop, "buttonReturn"));
    steps(5);
    LevelOverLayer* over = screen<LevelOverLayer>();
    ASSERT_NE(over, nullptr);
    tapNode(ui::findByName(over, "ButtonContinue"));
    ASSERT_TRUE(stepUntil([] { return tutorialOnScreen() != nullptr; }, 120));
    ASSERT_EQ(onScreen(), "achievement one");
    MenuMapLayer* map = screen<MenuMapLayer>();
    ASSERT_NE(map, nullptr);
    Node* mapTarget = static_cast<TutorialAchievementOneLayer*>(tutorialOnScreen())->getTarget();
    ASSERT_NE(mapTarget, nullptr);
    EXPECT_FALSE(map->getAchievementBadge()->isVisible()) << "one badge: the highlight's";
    // The banners of the level's achievements still come over the map; the box follows them.
    ASSERT_TRUE(stepUntil([] { return !AchievementMgr::getInstance()->isShowing(); }, 60 * 20));
    steps(30);
    shot("tutorial_achievement_one.png");
    tapNode(mapTarget);
    ASSERT_TRUE(stepUntil([] { return tutorialOnScreen() != nullptr; }, 120));
    ASSERT_EQ(onScreen(), "achievement two");
    hangar = screen<MenuPlaneLayer>();
    ASSERT_NE(hangar, nullptr);
    Node* hangarTarget = static_cast<TutorialAchievementTwoLayer*>(tutorialOnScreen())->getTarget();
    ASSERT_NE(hangarTarget, nullptr);
    EXPECT_FALSE(hangar->getAchievementBadge()->isVisible()) << "one badge: the highlight's";
    EXPECT_EQ(hangarTarget->getPosition(), hangar->getButton("reward")->getPosition()) << "over the achievement button";
    steps(30);
    shot("tutorial_achievement_two.png");
    tapNode(hangarTarget);
    steps(30);
    MenuAchievement* list = screen<MenuAchievement>();
    ASSERT_NE(list, nullptr) << "the hangar's tutorial leads to the achievements";
    tapNode(ui::findByName(list, "ButtonOk"));
    steps(5);
    ASSERT_EQ(screen<MenuPlaneLayer>(), hangar);

    // The same run: the map, the hangar and the reinforcement screen again, without a tutorial.
    const std::size_t shown = seen.size();
    tapNode(hangar->getButton("start"));
    steps(60);
    ASSERT_NE(screen<MenuMapLayer>(), nullptr);
    Director::getInstance()->replaceScene(SceneFlow::hangarScene());
    steps(60);
    ASSERT_NE(screen<MenuPlaneLayer>(), nullptr);
    tapNode(screen<MenuPlaneLayer>()->getButton("change"));
    steps(30);
    ASSERT_NE(screen<MenuWeapons>(), nullptr);
    tapNode(ui::findByName(screen<MenuWeapons>(), "buttonReturn"));
    steps(5);
    ASSERT_NE(screen<MenuPlaneLayer>(), nullptr);
    EXPECT_EQ(seen.size(), shown);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);

    // The next start of the program: the progress read back, level 1 flown again to its end and
    // the screens after it; no tutorial comes back.
    reloadProgress();
    for (const char* key : TutorialLayer::kKeys) {
        if (std::string(key) != "tutorial_upgrade") {
            EXPECT_EQ(store->getValueToInt(key, 0), 1) << key << " was saved";
        }
    }
    // The lives lost in the first flight carry over; the save of a player who has gathered more
    // (the daily gifts give them) gets the pilot to the end again.
    store->setValue("life", 10);
    Director::getInstance()->replaceScene(SceneFlow::hangarScene());
    steps(60);
    tapNode(screen<MenuPlaneLayer>()->getButton("start"));
    steps(60);
    ASSERT_NE(screen<MenuMapLayer>(), nullptr);
    tapAt(MenuMapLayer::cellPosition(0, Size(480, 800)));
    ASSERT_EQ(store->getValueToInt("level", 0), 1);
    level = startLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(flyToLevelOver(60 * 600)) << "a tutorial came, or the pilot's luck ran out: " << onScreen();
    steps(300);
    over = screen<LevelOverLayer>();
    ASSERT_NE(over, nullptr);
    tapNode(ui::findByName(over, "ButtonUpgrade"));
    steps(30);
    ASSERT_NE(screen<MenuWeapons>(), nullptr);
    tapNode(ui::findByName(screen<MenuWeapons>(), "buttonReturn"));
    steps(5);
    tapNode(ui::findByName(screen<LevelOverLayer>(), "ButtonContinue"));
    steps(60);
    ASSERT_NE(screen<MenuMapLayer>(), nullptr);
    Director::getInstance()->replaceScene(SceneFlow::hangarScene());
    steps(60);

    const std::vector<std::string> once = {"plane",     "reward",  "shield",          "killer",
                                           "reinforce", "upgrade", "achievement one", "achievement two"};
    EXPECT_EQ(seen, once);
}

}  // namespace
