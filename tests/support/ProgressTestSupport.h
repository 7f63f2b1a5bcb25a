#pragma once

// The achievement and daily-gift tests: a fresh writable folder with a plain save file, the real
// generated layouts, fonts and sheets, a clean director, and achievement records made by the test.

#include "support/ConfigTestSupport.h"

#include "progress/AchievementMgr.h"
#include "progress/GameData.h"
#include "config/GlobalData.h"
#include "base/Ref.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"

#include <string>

namespace testsupport {

class ProgressScreenTest : public FreshDirsTest {
protected:
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        usePlainFiles();
        engine::FileUtils::getInstance()->setResourceRoot(VORTEX_RES_ROOT);
        engine::Director::getInstance()->reset();
        // The banner and the gift icons are frames of sheets the loading screen loads.
        for (const char* plist : {"img/hub/hub.plist", "img/reward/reward.plist"}) {
            if (!engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(plist)) {
                ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist)) << plist;
            }
        }
        ASSERT_TRUE(store->loadData());
    }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        FreshDirsTest::TearDown();
        AchievementMgr::getInstance()->init();  // forget the records just deleted
    }

    TAchievementData* addAchievement(int id, const std::string& key, int value, const std::string& rewardKey = "money",
                                     int rewardValue = 100, const std::string& name = "")
    {
        auto* a = new TAchievementData();
        a->id = id;
        a->name = name.empty() ? "Achievement " + std::to_string(id) : name;
        a->remark = "Remark " + std::to_string(id);
        a->key = key;
        a->value = value;
        a->rewardName = rewardKey == "money" ? "Coins" : "Bonus";
        a->rewardKey = rewardKey;
        a->rewardValue = rewardValue;
        GlobalData::getInstance()->achievementMap[id] = a;
        return a;
    }

    // A running scene with one layer on it.
    engine::Layer* runLayer()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        step(1);
        return layer;
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepLogic(1.0f / 60);
    }
    static void seconds(float s) { step(static_cast<int>(s * 60 + 0.5f)); }
    static void tap(const engine::Vec2& p)
    {
        engine::EventDispatcher* d = engine::Director::getInstance()->getEventDispatcher();
        d->handleTouch(engine::TouchPhase::Began, 0, p);
        d->handleTouch(engine::TouchPhase::Ended, 0, p);
    }
    // Where a node's centre is on the screen.
    static engine::Vec2 centreOf(engine::Node* n)
    {
        engine::Size s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width * 0.5f, s.height * 0.5f));
    }

    GameData* store = GameData::getInstance();
};

}  // namespace testsupport
