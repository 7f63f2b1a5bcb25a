/*
 * Launches the real application headless and checks what its loading screen leaves behind: filled
 * tables, sprite sheets, armatures, stored settings, and where a tap leads once the screen is
 * ready. The fixture gives a test its own temporary data folder and sets the file paths before it
 * builds the runner and the application. A test that needs damaged or special files writes them
 * before applicationDidFinishLaunching, because the launch starts the loading. After that
 * runToReady steps frames until the layer reports ready, and the checks follow.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <iterator>
#include <vector>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "AppDelegate.h"
#include "Common/Utils.h"
#include "progress/AchievementMgr.h"
#include "progress/GameData.h"
#include "config/GlobalData.h"
#include "AssetNames.h"
#include "LoadingLayer.h"
#include "progress/MenuDayGift.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "scene/Transition.h"
#include "ui/LayoutLoader.h"

using namespace engine;

namespace {

// mkdtemp overwrites the X characters in place, so the template has to be a writable local array;
// the returned string copies the name before that array goes away.
std::string makeTempDir()
{
    char tmpl[] = "/tmp/vortex-it-XXXXXX";
    return mkdtemp(tmpl);
}

// The real game, headless, from launch to the Ready state of the loading screen.
class LoadingScreenTest : public ::testing::Test {
protected:
    // Written to by one test only: SetUp creates the folder and TearDown removes it with its
    // contents.
    std::string dataDir;
    // The fixture owns the runner and the application, made in SetUp and deleted in TearDown.
    HeadlessRunner* runner = nullptr;
    AppDelegate* app = nullptr;

    void SetUp() override
    {
        dataDir = makeTempDir();
        FileUtils* files = FileUtils::getInstance();
        // The paths are process-wide, so SetUp sets them again for each test; the corrupt database
        // test points the root at a folder that it deletes at its end.
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({});
        files->setWritablePath(dataDir);
        AudioEngine::getInstance()->init(true);
        runner = new HeadlessRunner(true);
        app = new AppDelegate;
    }
    void TearDown() override
    {
        // The folder goes last, when the runner and the application that used it are gone.
        delete runner;
        delete app;
        std::string cmd = "rm -rf '" + dataDir + "'";
        std::system(cmd.c_str());
    }

    // Looks at the direct children of the running scene only. Null is an ordinary answer: no scene
    // runs yet, or the running one does not hold the loading layer.
    LoadingLayer* loadingLayer() const
    {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<LoadingLayer*>(child)) return layer;
        return nullptr;
    }
    // Steps until the loading screen is ready (threads need real time too).
    LoadingLayer* runToReady(int maxFrames = 1200)
    {
        // Each round is one frame and a 2 ms sleep, so the default 1200 rounds give the loading
        // threads at least 2.4 s. The layer is looked up anew in each round because it may not
        // exist in the first ones; running out of rounds gives null.
        for (int i = 0; i < maxFrames; ++i) {
            runner->step(1);
            LoadingLayer* layer = loadingLayer();
            if (layer && layer->isLoadingReady()) return layer;
            SDL_Delay(2);
        }
        return nullptr;
    }
};

TEST_F(LoadingScreenTest, ReachesReadyWithEveryTableSheetAndArmature)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    runner->step(1);
    LoadingLayer* layer = loadingLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isLoadingReady());

    // A tap while loading does nothing: no listener is registered yet.
    AudioEngine* audio = AudioEngine::getInstance();
    // The count is compared with this start value, not with zero, since the audio engine is shared
    // by the whole process. A handled tap would add a click to it.
    std::size_t effectsBefore = audio->recentEffects().size();
    runner->tap(Vec2(240, 400));
    EXPECT_EQ(audio->recentEffects().size(), effectsBefore);

    layer = runToReady();
    ASSERT_NE(layer, nullptr) << "the loading screen never became ready";
    // Ready alone does not prove that the tables were read: a corrupt database reaches ready as
    // well, with this flag false.
    EXPECT_TRUE(layer->didConfigurationLoad());

    GlobalData* g = GlobalData::getInstance();
    // An exact size fails as soon as the data gains or loses an entry; the lower bounds further
    // down let the enemies and tracks grow.
    EXPECT_EQ(g->playerList.size(), 6u);
    EXPECT_GE(g->enemyList.size(), 12u);
    EXPECT_FALSE(g->wingmanList.empty());
    EXPECT_FALSE(g->bulletList.empty());
    EXPECT_GE(g->trackList.size(), 30u);
    EXPECT_EQ(g->levelList.size(), 12u);
    EXPECT_FALSE(g->bossList.empty());
    EXPECT_FALSE(g->musicList.empty());
    EXPECT_EQ(g->reinforceList.size(), 6u);
    EXPECT_FALSE(g->achievementMap.empty());
    EXPECT_TRUE(g->goodsMap.count("plane_4th"));
    EXPECT_FALSE(g->parameterMap.empty());

    for (const char* prefix : AssetNames::kLoadingSheets)
        EXPECT_TRUE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(std::string(prefix) + ".plist"))
            << prefix;
    for (const TArmatureData* a : g->armatureList)
        EXPECT_TRUE(armature::ArmatureDataManager::getInstance()->getArmatureData(a->name) != nullptr) << a->name;

    // Ready: the music switch is stored, and every tap plays the click.
    EXPECT_EQ(GameData::getInstance()->getValueToInt("sound", -1), 1);
    runner->tap(Vec2(240, 300));
    // This has to be an ASSERT, because back() on the next line needs a non-empty list; a size
    // above effectsBefore is at least 1.
    ASSERT_GT(audio->recentEffects().size(), effectsBefore);
    EXPECT_NE(audio->recentEffects().back().find("btn_click"), std::string::npos);
}

// After loading, a tap on More games stays on the cover; a tap elsewhere leaves it, once, through a
// 0.5 s cross-fade to the daily gift (a fresh data folder: the first gift is due).
TEST_F(LoadingScreenTest, MoreGamesTapStaysOtherTapsLeave)
{
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    LoadingLayer* layer = runToReady();
    ASSERT_NE(layer, nullptr);
    Scene* cover = Director::getInstance()->getRunningScene();
    Node* more = ui::findByName(layer, "SpriteMore");
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(more->isVisible());
    // A node's position is relative to its parent, so the parent turns it into the world point
    // that a tap needs.
    Vec2 onMore = more->getParent()->convertToWorldSpace(more->getPosition());
    // Three taps follow, one on More games and two elsewhere, and each must click, hence clicks +
    // 3 at the end.
    std::size_t clicks = AudioEngine::getInstance()->recentEffects().size();
    runner->tap(onMore);
    // A frame passes before the check, so that a scene change asked for by the tap would have a
    // chance to show.
    runner->step(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), cover) << "a tap on More games keeps the loading screen";
    runner->tap(Vec2(240, 420));
    runner->tap(Vec2(240, 420));
    runner->step(1);
    auto* fade = dynamic_cast<TransitionCrossFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr) << "the cover leaves through a cross-fade";
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    bool toGift = false;
    // While the fade runs, the running scene is the transition itself, so the gift layer is looked
    // for in the scene it brings in.
    for (Node* child : fade->getInScene()->getChildren()) toGift |= dynamic_cast<MenuDayGift*>(child) != nullptr;
    EXPECT_TRUE(toGift);
    EXPECT_EQ(GameData::getInstance()->getValueToInt("day_reward_login_days", 0), 1) << "the streak advanced once";
    EXPECT_EQ(AudioEngine::getInstance()->recentEffects().size(), clicks + 3) << "every tap clicks";
    // At 60 frames a second the 0.5 s fade lasts 30 frames, so 40 see it through. One scene left
    // means the cover was replaced, not covered.
    runner->step(40);
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

// A database that cannot be read still ends the loading (the screen shows, nothing crashes), says
// so on the cover, stays there whatever is tapped, and leaves the player's save file untouched.
TEST_F(LoadingScreenTest, CorruptDatabaseShowsTheErrorStaysAndKeepsTheSave)
{
    std::string root = makeTempDir();
    std::string realRes = std::string(VORTEX_RES_ROOT) + "/res";
    // Builds a second resource tree in which all but cfg links to the real files. cfg is a real
    // folder, so the broken files written next land in the temporary tree and not, through a link,
    // in the real resources.
    ASSERT_EQ(std::system(("mkdir -p '" + root + "/res/cfg' && for f in '" + realRes + "'/*; do [ \"$(basename \"$f\")\" = cfg ] || ln -s \"$f\" '" + root + "/res/'; done").c_str()), 0);
    std::ofstream(root + "/res/cfg/vortex.dat") << "this is not a zip archive";
    std::ofstream(root + "/res/cfg/vortex.db") << "nor a database";
    // Replaces the root chosen in SetUp, and must come before the launch below, which starts
    // reading.
    FileUtils::getInstance()->setResourceRoot(root);
    const std::string save = dataDir + "/pelkor.bin";
    std::ofstream(save, std::ios::binary) << "the player's progress";

    ASSERT_TRUE(app->applicationDidFinishLaunching());
    LoadingLayer* layer = runToReady();
    ASSERT_NE(layer, nullptr) << "loading must still finish";
    EXPECT_FALSE(layer->didConfigurationLoad());
    Node* error = ui::findByName(layer, "TextError");
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isVisible());
    EXPECT_FALSE(ui::findByName(layer, "SpriteContinue")->isVisible());
    EXPECT_FALSE(ui::findByName(layer, "SpriteLoading")->isVisible());
    Scene* cover = Director::getInstance()->getRunningScene();
    runner->tap(Vec2(240, 420));
    // Thirty frames are enough for a change of scene to show if the tap had started one.
    runner->step(30);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), cover) << "a tap must not leave the error screen";
    EXPECT_EQ(loadingLayer(), layer);
    // Reads the whole file back in binary, so any rewriting of the save shows, even one that keeps
    // its length.
    std::ifstream in(save, std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the player's progress");
    // TearDown removes dataDir alone, so the extra tree is deleted here.
    std::system(("rm -rf '" + root + "'").c_str());
}

// An unreadable save is kept aside, and the rest of the loading task still runs on the defaults:
// the achievements are indexed, the sounds preloaded and the cover takes taps.
TEST_F(LoadingScreenTest, UnreadableSaveStillIndexesAchievementsAndPreloadsSounds)
{
    const std::string save = dataDir + "/pelkor.bin";
    std::ofstream(save, std::ios::binary) << "garbage that does not decipher";
    AudioEngine* audio = AudioEngine::getInstance();
    audio->end();  // forget what earlier tests preloaded
    audio->init(true);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    LoadingLayer* layer = runToReady();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->didConfigurationLoad());
    EXPECT_FALSE(AchievementMgr::getInstance()->getKeyIndex().empty());
    // The engine was restarted before the launch, so a count above zero comes from this loading.
    EXPECT_GT(audio->preloadedEffectCount(), 0u);
    // The expected life is read from the loaded configuration, so the check follows the data; the
    // fallback of -1 keeps a missing key from passing as a real value.
    EXPECT_EQ(GameData::getInstance()->getValueToInt("life", -1), GlobalData::getInstance()->defaultLife);
    EXPECT_TRUE(ui::findByName(layer, "SpriteContinue")->isVisible());
    std::ifstream bad(save + ".bad", std::ios::binary);
    EXPECT_TRUE(bad.good()) << "the unreadable save is kept beside the new one";
}

}  // namespace
