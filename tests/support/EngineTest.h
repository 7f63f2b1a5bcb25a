#pragma once

#include <gtest/gtest.h>

#include "base/Ref.h"
#include "core/Director.h"
#include "scene/Scene.h"

// Each test runs against a clean director and drains the autorelease pool when it ends.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // Runs a fresh scene and enters it.
    engine::Scene* runScene()
    {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->stepLogic(0);
        return scene;
    }
    static void step(int frames, float dt = 1.0f / 60)
    {
        for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepLogic(dt);
    }
};
