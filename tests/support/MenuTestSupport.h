#pragma once

// The menu screens' tests: a fresh writable folder with a plain save file, the real generated
// layouts, pictures and sheets, the real configuration database, a clean director and a silent
// audio device.

#include "support/ConfigTestSupport.h"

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

class MenuScreenTest : public FreshDirsTest {
protected:
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        usePlainFiles();
        engine::FileUtils::getInstance()->setResourceRoot(VORTEX_RES_ROOT);
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->init(true);
        for (const char* plist : {"img/player/p01-1.plist", "img/hub/hub.plist", "img/tutorial/tutorial.plist"}) {
            if (!engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(plist)) {
                ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) << plist;
            }
        }
        ASSERT_EQ(GlobalData::getInstance()->initialize(), 1) << "the generated configuration database loads";
        ASSERT_TRUE(store->loadData());
        AchievementMgr::getInstance()->init();
    }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        engine::AudioEngine::getInstance()->end();
        FreshDirsTest::TearDown();
        AchievementMgr::getInstance()->init();  // forget the records just deleted
    }

    // Runs `scene` and lets its entry settle.
    static void run(engine::Scene* scene)
    {
        engine::Director::getInstance()->runWithScene(scene);
        step(1);
    }
    // A running scene with one plain layer on it.
    engine::Layer* runLayer()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        run(scene);
        return layer;
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepLogic(1.0f / 60);
    }
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    static void tap(const engine::Vec2& p, int finger = 0)
    {
        engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
        d->handleTouch(engine::TouchPhase::Began, finger, p);
        d->handleTouch(engine::TouchPhase::Ended, finger, p);
    }
    // Where a node's centre is on the screen.
    static engine::Vec2 centreOf(engine::Node* n)
    {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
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

    GameData* store = GameData::getInstance();
};

}  // namespace testsupport
