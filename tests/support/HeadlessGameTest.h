#pragma once

// The real game, headless, from a fresh data folder: the cover loads everything, then the test
// drives the screens with taps. With VORTEX_SCREENSHOT_DIR set, shot() also saves the screen there
// as a PNG picture.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "AppDelegate.h"
#include "LoadingLayer.h"
#include "config/GlobalData.h"
#include "progress/GameData.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "support/NodeSearch.h"

namespace testsupport {

class HeadlessGameTest : public ::testing::Test {
protected:
    std::string dataDir;
    engine::HeadlessRunner* runner = nullptr;
    AppDelegate* app = nullptr;

    void SetUp() override
    {
        char tmpl[] = "/tmp/vortex-it-XXXXXX";
        dataDir = mkdtemp(tmpl);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({});
        files->setWritablePath(dataDir);
        // Pictures kept from an earlier run's renderer no longer draw: load everything afresh.
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::BMFontConfiguration::purgeCache();
        engine::armature::ArmatureDataManager::getInstance()->removeAll();
        // A new process: nothing kept from an earlier test's run.
        GlobalData::getInstance()->destory();
        GameData::getInstance()->reset();
        GameData::getInstance()->defaults.clear();
        engine::AudioEngine::getInstance()->init(true);
        runner = new engine::HeadlessRunner(true);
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
            auto* cover = screen<LoadingLayer>();
            if (cover && cover->isLoadingReady()) return cover->didConfigurationLoad();
            SDL_Delay(2);
        }
        return false;
    }
    // The layer of type T on the running scene, or null.
    template <typename T>
    static T* screen()
    {
        return childOfType<T>(engine::Director::getInstance()->getRunningScene());
    }
    static engine::Vec2 centreOf(engine::Node* n)
    {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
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
        for (auto& [id, record] : GlobalData::getInstance()->achievementMap) record->finished = record->received = 0;
        ASSERT_TRUE(store->loadData());
    }
};

}  // namespace testsupport
