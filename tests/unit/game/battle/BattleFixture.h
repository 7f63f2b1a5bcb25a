#pragma once

// The battle's tests run on the real configuration and pictures: a fresh writable folder, the
// generated resource bundle, every loading sheet in the frame cache, the silent audio device and a
// headless view, as after the loading screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "armature/ArmatureDataManager.h"
#include "Common/DbHelper.h"
#include "Common/Utils.h"
#include "audio/AudioEngine.h"
#include "config/GlobalData.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "progress/GameData.h"
#include "scene/SpriteFrameCache.h"
#include "support/ConfigTestSupport.h"
#include "support/EngineTest.h"

namespace testsupport {

class BattleFixture : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_FALSE(data.path().empty());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedRoot = files->getResourceRoot();
        savedPaths = files->getSearchPaths();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({"res"});
        files->setWritablePath(data.path());
        engine::AudioEngine::getInstance()->init(true);
        runner = std::make_unique<engine::HeadlessRunner>(true);
        ASSERT_EQ(GlobalData::getInstance()->initialize(), 1) << "the generated configuration must load";
        GameData::getInstance()->reset();
        GameData::getInstance()->loadData();
        for (const char* prefix : AssetNames::kLoadingSheets)
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(prefix) + ".plist");
        // The bosses' armatures, as the loading screen loads them.
        auto* armatures = engine::armature::ArmatureDataManager::getInstance();
        for (const TArmatureData* a : GlobalData::getInstance()->armatureList)
            armatures->addArmatureFileInfo(a->pngFile, a->plistFile, a->jsonFile);
        setRandomSeed(11);
    }
    void TearDown() override
    {
        runner.reset();
        clearRandomSeed();
        DbHelper::getInstance()->close();
        GlobalData::getInstance()->destory();
        GameData::getInstance()->reset();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot);
        files->setSearchPaths(savedPaths);
        files->setWritablePath("");
        EngineTest::TearDown();
    }

    // Effects started since `from` (an index into the player's recent list).
    static std::vector<std::string> effectsSince(std::size_t from)
    {
        std::vector<std::string> all = engine::AudioEngine::getInstance()->recentEffects();
        if (from > all.size()) from = all.size();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }

    TempDir data;
    std::unique_ptr<engine::HeadlessRunner> runner;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

}  // namespace testsupport
