/*
 * Checks the battle display from both ends: values sent to it must show on labels, bars and life
 * icons, and its buttons and key actions must reach the battle layer. One fixture puts the display
 * over a small host layer that spends stock and counts launches; the other runs the real game
 * scene to check the wiring. Stored progress links the two directions: using a weapon lowers the
 * stock, and the change in the store updates the count label.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Common/HpBar.h"
#include "Controls.h"
#include "battle/GameScene.h"
#include "battle/HubLayer.h"
#include "battle/PlaneLayer.h"
#include "planes/PlayerPlane.h"
#include "battle/PauseLayer.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "battle/CommandQueue.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/ProgressTimer.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "support/BattleTestSupport.h"

using namespace engine;

namespace {

// The battle layer as the display sees it: spends the stock as the battle layer does and counts
// the killers and shields used.
class HostLayer : public testsupport::RecordingBattleLayer, public IHubBattle {
public:
    static HostLayer* create() { return initAndAutorelease(new HostLayer); }
    bool useKiller() override
    {
        // When killerWorks is false the && stops before the increment and the action reports
        // failure, so spendStock() keeps the stock and killers stays unchanged. Otherwise the new
        // count, at least 1, reads as true.
        return spendStock(GameData::getInstance(), "killer", [this] { return killerWorks && ++killers; });
    }
    bool useShield() override
    {
        // The count starts at 0 and is raised before it is read, so the action succeeds whenever
        // it runs; only an empty stock can refuse a shield.
        return spendStock(GameData::getInstance(), "shield", [this] { return ++shields; });
    }

    int killers = 0;
    int shields = 0;
    bool killerWorks = true;
};

// A display over a recording battle layer, on the real pictures.
class HubLayerTest : public testsupport::BattleFixture {
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        progress = GameData::getInstance();
        progress->setValue("life", 3);
        progress->setValue("killer", 2);
        progress->setValue("shield", 1);
    }
    // The stock and lives a test wants at the start must be set before this call, because the
    // labels and icons begin with them. The host joins the scene ahead of the display, which is
    // given a pointer to it.
    HubLayer* show()
    {
        scene = Scene::create();
        host = HostLayer::create();
        scene->addChild(host);
        hub = HubLayer::create(host);
        EXPECT_NE(hub, nullptr);
        scene->addChild(hub);
        Director::getInstance()->runWithScene(scene);
        runner->step(1);
        return hub;
    }
    std::vector<float> lifeXs() const
    {
        std::vector<float> xs;
        // Reading the positions also checks every icon's parent and height, so each comparison of
        // this list covers those too.
        for (Sprite* icon : hub->getLifeIcons()) {
            EXPECT_EQ(icon->getParent(), hub);
            EXPECT_FLOAT_EQ(icon->getPositionY(), hub->getLifeY());
            xs.push_back(icon->getPositionX());
        }
        return xs;
    }
    // Gives nullptr when no child carries the tag, which is how the tests see that no cool-down is
    // running.
    ProgressTimer* coolDown() const { return dynamic_cast<ProgressTimer*>(hub->getChildByTag(HubLayer::kCoolDownTag)); }
    // Adding a half rounds to the nearest frame, so a float product just under a whole number does
    // not lose one; 0.2 seconds is 12 frames.
    void seconds(float s) { runner->step(static_cast<int>(s * 60 + 0.5f)); }

    GameData* progress = nullptr;
    Scene* scene = nullptr;
    HostLayer* host = nullptr;
    HubLayer* hub = nullptr;
};

TEST_F(HubLayerTest, TopBarLabelsAndBarsFollowTheirListenersWithoutPolling)
{
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(hub->getScoreLabel()->getString(), "0");
    EXPECT_EQ(hub->getKillerCountLabel()->getString(), "2");
    EXPECT_EQ(hub->getShieldCountLabel()->getString(), "1");
    // The life icons sit under the top bar: H - h - 25 for a bar of 100.
    EXPECT_FLOAT_EQ(hub->getLifeY(), 800 - 100 - 25);

    // The progress store tells it; nothing is read back each frame.
    progress->setValue("level_score", 4520);
    progress->setValue("level_money", 87);
    progress->setValue("killer", 5);
    progress->setValue("shield", 0);
    progress->setValue("score", 999);  // not a key the display shows
    EXPECT_EQ(hub->getScoreLabel()->getString(), "4520");
    EXPECT_EQ(hub->getMoneyLabel()->getString(), "87");
    EXPECT_EQ(hub->getKillerCountLabel()->getString(), "5");
    EXPECT_EQ(hub->getShieldCountLabel()->getString(), "0");
    hub->updateValue("unknown", 3);

    hub->updateMaxHp(250);
    hub->updateHp(125);
    EXPECT_FLOAT_EQ(hub->getHpBar()->getMaxValue(), 250);
    EXPECT_FLOAT_EQ(hub->getHpBar()->getCurValue(), 125);
}

TEST_F(HubLayerTest, LifeIconsFollowTheLivesAndStopAtNone)
{
    ASSERT_NE(show(), nullptr);
    EXPECT_EQ(lifeXs(), (std::vector<float>{100, 60, 20})) << "three lives, the newest first";
    struct Case {
        int lives;
        std::vector<float> xs;
    };
    // The steps run on one display, so each starts from the icons the last one left. Icons stand
    // 40 apart from x = 20, so the fifth is at 20 + 4 * 40 = 180. After -1, a single life must
    // give one icon, not two or none.
    const Case cases[] = {
        {2, {60, 20}},          // the rightmost goes first
        {3, {100, 60, 20}},     // and comes back at 100
        {5, {180, 140, 100, 60, 20}},
        {0, {}},
        {-1, {}},               // below 0 takes nothing more away
        {1, {20}},
    };
    for (const Case& c : cases) {
        progress->setValue("level_life", c.lives);
        EXPECT_EQ(lifeXs(), c.xs) << c.lives << " lives";
    }
    int icons = 0;
    for (Node* child : hub->getChildren()) icons += child == hub->getLifeIcons().front();
    EXPECT_EQ(icons, 1) << "a removed icon leaves the layer";
}

TEST_F(HubLayerTest, KillerSpendsTheStockThenCoolsDownForEightSeconds)
{
    ASSERT_NE(show(), nullptr);
    const Vec2 killer(54, 40);
    // The tap goes through useKiller() of the host, and its success is what sets use_killer,
    // starts the cool-down and disables the button.
    runner->tap(killer);
    EXPECT_EQ(host->killers, 1);
    EXPECT_EQ(progress->getValueToInt("killer", 0), 1);
    EXPECT_EQ(progress->getValueToInt("use_killer", 0), 1);
    EXPECT_EQ(hub->getKillerCountLabel()->getString(), "1");
    EXPECT_EQ(hub->getKillerIcon()->getActionByTag(HubLayer::kBlinkTag), nullptr) << "one left: no blink";
    ASSERT_NE(coolDown(), nullptr);
    EXPECT_FALSE(hub->getKillerButton()->isEnabled());
    EXPECT_EQ(coolDown()->getPosition(), killer);
    EXPECT_EQ(coolDown()->getLocalZOrder(), HubLayer::kCoolDownZ);

    // The dark cover drains from the top; taps and the key do nothing meanwhile.
    seconds(4);
    // Four of eight seconds is 50 percent; the margin of 1.5 points is 0.12 seconds, about 7
    // frames.
    EXPECT_NEAR(coolDown()->getPercentage(), 50, 1.5);
    runner->tap(killer);
    hub->onAction(Controls::kKiller);
    EXPECT_EQ(host->killers, 1);
    seconds(3.9f);
    EXPECT_FALSE(hub->getKillerButton()->isEnabled());
    seconds(0.2f);
    EXPECT_TRUE(hub->getKillerButton()->isEnabled());
    EXPECT_EQ(coolDown(), nullptr) << "the cover is gone with the cool-down";

    // The last one: the count shows 0 and the icon blinks four times (0.4 s each).
    hub->onAction(Controls::kKiller);
    EXPECT_EQ(host->killers, 2);
    EXPECT_EQ(hub->getKillerCountLabel()->getString(), "0");
    EXPECT_NE(hub->getKillerIcon()->getActionByTag(HubLayer::kBlinkTag), nullptr);
    seconds(0.2f);
    EXPECT_EQ(hub->getKillerIcon()->getOpacity(), HubLayer::kBlinkOpacity);
    // The icon has blinked for 0.2 seconds; 1.3 more make 1.5, inside the fourth blink, which runs
    // from 1.2 to 1.6. The last 0.1 ends it with full opacity restored.
    seconds(1.3f);
    EXPECT_NE(hub->getKillerIcon()->getActionByTag(HubLayer::kBlinkTag), nullptr) << "still the fourth blink";
    seconds(0.1f);
    EXPECT_EQ(hub->getKillerIcon()->getActionByTag(HubLayer::kBlinkTag), nullptr);
    EXPECT_EQ(hub->getKillerIcon()->getOpacity(), 255);

    // With none left, after the cool-down, a tap does nothing.
    seconds(8.1f);
    // The cool-down is over by now, so the refusal comes from the empty stock alone.
    runner->tap(killer);
    EXPECT_EQ(host->killers, 2);
    EXPECT_EQ(progress->getValueToInt("killer", 0), 0);
    EXPECT_EQ(coolDown(), nullptr);
}

TEST_F(HubLayerTest, AKillerThatCannotBeLaunchedCostsNothing)
{
    ASSERT_NE(show(), nullptr);
    host->killerWorks = false;
    // The host reports failure, so the stock stays at 2 and the display must neither record a use
    // nor start a cool-down.
    runner->tap(Vec2(54, 40));
    EXPECT_EQ(host->killers, 0);
    EXPECT_EQ(progress->getValueToInt("killer", 0), 2);
    EXPECT_EQ(progress->getValueToInt("use_killer", 0), 0);
    EXPECT_TRUE(hub->getKillerButton()->isEnabled());
    EXPECT_EQ(coolDown(), nullptr);
}

TEST_F(HubLayerTest, ShieldSpendsTheStockWithoutACoolDownAndBlinksOnTheLast)
{
    // Overrides the fixture's single shield before the display is built, so that the first tap
    // leaves one and the second takes the last.
    progress->setValue("shield", 2);
    ASSERT_NE(show(), nullptr);
    const Vec2 shield(480 - 54, 40);
    runner->tap(shield);
    EXPECT_EQ(host->shields, 1);
    EXPECT_EQ(hub->getShieldCountLabel()->getString(), "1");
    EXPECT_TRUE(hub->getShieldButton()->isEnabled()) << "no cool-down";
    EXPECT_EQ(hub->getShieldIcon()->getActionByTag(HubLayer::kBlinkTag), nullptr);
    runner->tap(shield);
    EXPECT_EQ(host->shields, 2);
    // Still 1 after two shields: use_shield marks that a shield was used and is not a count.
    EXPECT_EQ(progress->getValueToInt("use_shield", 0), 1);
    EXPECT_EQ(hub->getShieldCountLabel()->getString(), "0");
    EXPECT_NE(hub->getShieldIcon()->getActionByTag(HubLayer::kBlinkTag), nullptr);
    runner->tap(shield);
    EXPECT_EQ(host->shields, 2) << "an empty stock does nothing";
}

TEST_F(HubLayerTest, BossBarShowsOnlyWhileABossIsOnScreen)
{
    ASSERT_NE(show(), nullptr);
    HpBar* bar = hub->getBossHpBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "hidden until a boss comes";
    EXPECT_EQ(bar->getPosition(), Vec2(460, 500));
    IBossHpListener* listener = hub;
    listener->displayBossHp();
    listener->updateBossMaxHp(5000);
    listener->updateBossHp(3200);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getMaxValue(), 5000);
    EXPECT_FLOAT_EQ(bar->getCurValue(), 3200);
    listener->hideBossHp();
    EXPECT_FALSE(bar->isVisible());
}

// The pause button and the pause action push one pause scene over the level, however often they come.
TEST_F(HubLayerTest, PauseIsPushedOnceOverTheLevel)
{
    ASSERT_NE(show(), nullptr);
    // Three requests come before the scene change is stepped; a count of 2 means one pause scene
    // over the level.
    runner->tap(Vec2(30, 770));
    hub->onAction(Controls::kPause);
    runner->tap(Vec2(30, 770));
    runner->step(1);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 2u);
    Scene* top = Director::getInstance()->getRunningScene();
    ASSERT_NE(top, scene);
    bool paused = false;
    for (Node* child : top->getChildren()) paused = paused || dynamic_cast<PauseLayer*>(child);
    EXPECT_TRUE(paused);
    EXPECT_NE(top->getChildByName("background"), nullptr) << "over a picture of the game";
}

// Level 1 in the game scene, the display wired to the battle layer as the game layer does it.
class HubInGameTest : public testsupport::BattleFixture {
protected:
    HubLayer* start()
    {
        GameData::getInstance()->setValue("level", 1);
        GameData::getInstance()->setValue("tutorial_plane", 1);
        scene = GameScene::create();
        EXPECT_NE(scene, nullptr);
        // EXPECT_NE does not stop the function, so a missing scene needs its own return; callers
        // then stop at their null check.
        if (!scene) return nullptr;
        Director::getInstance()->runWithScene(scene);
        runner->step(1);
        return scene->getGameLayer()->getHubLayer();
    }
    GameScene* scene = nullptr;
};

// Spending the last shield through the button takes the bubble off the player's plane.
TEST_F(HubInGameTest, TheLastShieldThroughTheButtonTakesTheBubble)
{
    // The stock is set before start(), because the bubble follows it from the beginning.
    GameData::getInstance()->setValue("shield", 1);
    HubLayer* hub = start();
    ASSERT_NE(hub, nullptr);
    PlayerPlane* player = scene->getGameLayer()->getPlaneLayer()->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isShieldUp()) << "a shield in stock shows its bubble";
    runner->tap(Vec2(480 - 54, 40));
    EXPECT_EQ(GameData::getInstance()->getValueToInt("shield", -1), 0);
    EXPECT_FALSE(player->isShieldUp());
    runner->step(2);
    EXPECT_FALSE(player->getShield() && player->getShield()->isVisible());
}

// The display hears the player's hit points from the battle layer, and the keys act through it.
TEST_F(HubInGameTest, HitPointsAndKeysReachTheDisplay)
{
    GameData::getInstance()->setValue("killer", 1);
    HubLayer* hub = start();
    ASSERT_NE(hub, nullptr);
    PlayerPlane* player = scene->getGameLayer()->getPlaneLayer()->getPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(hub->getHpBar()->getMaxValue(), static_cast<float>(player->data.maxHp));
    player->reduceHp(10);
    // The bar is compared with the hit points the plane holds after the hit, not with the maximum
    // less 10, so the test does not depend on how much reduceHp() takes off.
    EXPECT_FLOAT_EQ(hub->getHpBar()->getCurValue(), static_cast<float>(player->data.hp));

    Director::getInstance()->getEventDispatcher()->handleAction(Controls::kKiller);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("killer", -1), 0);
    EXPECT_FALSE(hub->getKillerButton()->isEnabled()) << "the key starts the button's cool-down";
    EXPECT_EQ(scene->getGameLayer()->getPlaneLayer()->getKillerPlanes().size(), 11u);

    // Paused, the level hears no keys.
    GameData::getInstance()->setValue("shield", 3);
    Director::getInstance()->getEventDispatcher()->handleAction(Controls::kPause);
    runner->step(2);
    EXPECT_NE(Director::getInstance()->getRunningScene(), scene);
    // Three shields in stock would allow a use, so an unchanged 3 shows that the action never
    // reached the covered level.
    Director::getInstance()->getEventDispatcher()->handleAction(Controls::kShield);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("shield", -1), 3);
}

}  // namespace
