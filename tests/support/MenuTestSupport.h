#pragma once

// The menu screens' tests: a fresh writable folder with a plain save file, the real generated
// layouts, pictures, sheets and configuration, a clean director and a silent audio device.

#include "support/NodeSearch.h"
#include "support/ProgressTestSupport.h"

#include "progress/AchievementMgr.h"
#include "audio/AudioEngine.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "ui/LayoutLoader.h"

#include <string>

namespace testsupport {

// The progress screens' set-up plus the whole generated configuration, the planes' sheet and a
// silent audio device.
class MenuScreenTest : public ProgressScreenTest {
protected:
    void SetUp() override
    {
        ProgressScreenTest::SetUp();
        engine::AudioEngine::getInstance()->init(true);
        for (const char* plist : {"img/player/p01-1.plist", "img/tutorial/tutorial.plist", "img/bullet/bullet.plist",
                                  "img/missile/missile.plist", "img/wingman/wingman.plist"}) {
            if (!engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(plist)) {
                ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) << plist;
            }
        }
        ASSERT_EQ(GlobalData::getInstance()->initialize(), 1) << "the generated configuration database loads";
        // Read again with the configuration's defaults.
        restartProgress();
        AchievementMgr::getInstance()->init();
    }
    void TearDown() override
    {
        ProgressScreenTest::TearDown();
        engine::AudioEngine::getInstance()->end();
    }

    // Runs `scene` and lets its entry settle.
    static void run(engine::Scene* scene)
    {
        engine::Director::getInstance()->runWithScene(scene);
        step(1);
    }
    static void tapNode(engine::Node* n) { tap(centreOf(n)); }
    static bool shown(engine::Node* root, const std::string& name)
    {
        engine::Node* n = engine::ui::findByName(root, name);
        return n && n->isVisible();
    }
    // The progress as the next start of the program reads it back.
    void restartProgress()
    {
        store->reset();
        store->defaults.clear();
        ASSERT_TRUE(store->loadData());
    }
};

}  // namespace testsupport
