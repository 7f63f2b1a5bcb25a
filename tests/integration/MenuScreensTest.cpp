#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "AppDelegate.h"
#include "LoadingLayer.h"
#include "config/GlobalData.h"
#include "menus/MenuPlaneLayer.h"
#include "menus/MenuWeapons.h"
#include "menus/SettingLayer.h"
#include "menus/UnlockPlaneLayer.h"
#include "progress/GameData.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/Menu.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "ui/LayoutLoader.h"

using namespace engine;

namespace {

// The real game, headless, from a fresh data folder: the cover loads everything, then the hangar,
// its settings dialog, the plane purchase and the reinforcement screen are driven by taps. With
// VORTEX_SCREENSHOT_DIR set, the screens are also saved there as PNG pictures.
class MenuScreensTest : public ::testing::Test {
protected:
    std::string dataDir;
    HeadlessRunner* runner = nullptr;
    AppDelegate* app = nullptr;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vortex-it-XXXXXX";
        dataDir = mkdtemp(tmpl);
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({});
        files->setWritablePath(dataDir);
        // Pictures kept from an earlier run's renderer no longer draw: load everything afresh.
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        BMFontConfiguration::purgeCache();
        armature::ArmatureDataManager::getInstance()->removeAll();
        GlobalData::getInstance()->destory();
        GameData::getInstance()->reset();
        GameData::getInstance()->defaults.clear();
        AudioEngine::getInstance()->init(true);
        runner = new HeadlessRunner(true);
        app = new AppDelegate;
        ASSERT_TRUE(app->applicationDidFinishLaunching());
        ASSERT_TRUE(runToReady()) << "the loading screen never became ready";
    }
    void TearDown() override
    {
        delete runner;
        delete app;
        std::system(("rm -rf '" + dataDir + "'").c_str());
    }

    bool runToReady()
    {
        for (int i = 0; i < 1200; ++i) {
            runner->step(1);
            Scene* scene = Director::getInstance()->getRunningScene();
            for (Node* child : scene ? scene->getChildren() : Vector<Node*>())
                if (auto* cover = dynamic_cast<LoadingLayer*>(child))
                    if (cover->isLoadingReady()) return cover->didConfigurationLoad();
            SDL_Delay(2);
        }
        return false;
    }
    template <typename T>
    static T* screen()
    {
        Scene* scene = Director::getInstance()->getRunningScene();
        for (Node* child : scene ? scene->getChildren() : Vector<Node*>())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    template <typename T>
    static T* childOf(Node* parent)
    {
        for (Node* child : parent->getChildren())
            if (auto* c = dynamic_cast<T*>(child)) return c;
        return nullptr;
    }
    static Vec2 centreOf(Node* n)
    {
        Size s = n->getContentSize();
        return n->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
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
    void shot(const std::string& name)
    {
        const char* dir = std::getenv("VORTEX_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        runner->render();
        EXPECT_TRUE(runner->saveScreenshot(std::string(dir) + "/" + name));
    }
    // The progress as the next start of the game reads it back.
    static void reloadProgress()
    {
        GameData* store = GameData::getInstance();
        store->reset();
        store->defaults.clear();
        ASSERT_TRUE(store->loadData());
    }
    MenuPlaneLayer* openHangar()
    {
        Director::getInstance()->replaceScene(MenuPlaneLayer::scene());
        runner->step(2);
        return screen<MenuPlaneLayer>();
    }
};

TEST_F(MenuScreensTest, HangarSettingsPurchaseAndReinforcement)
{
    GameData* store = GameData::getInstance();
    store->setValue("money", 71500);
    store->setValue("score", 123450);
    store->setValue("max_level", 4);

    MenuPlaneLayer* hangar = openHangar();
    ASSERT_NE(hangar, nullptr);
    ASSERT_EQ(hangar->getPlaneCount(), 6);
    runner->step(30);
    shot("hangar_plane1.png");

    // Round the carousel: every plane once, ending where it began.
    for (int i = 1; i <= 6; ++i) {
        tapNode(hangar->getButton("next"));
        runner->step(40);
        EXPECT_EQ(hangar->getSelectedIndex(), i % 6);
        EXPECT_EQ(store->getValueToInt("player", -1), hangar->planeId(i % 6));
        if (i < 6) shot("hangar_plane" + std::to_string(i + 1) + ".png");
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

    // The next start of the program reads every purchase back.
    reloadProgress();
    EXPECT_EQ(store->getValueToInt("use_aircraft_4", 0), 1);
    EXPECT_EQ(store->getValueToInt("reinforce_wingman", 0), 1);
    EXPECT_EQ(store->getValueToInt("money", 0), moneyLeft);
    EXPECT_FLOAT_EQ(store->getValueToFloat("reinforce_value_wingman_cnt", 0), 1.0f);
}

}  // namespace
