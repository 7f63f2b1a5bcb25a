#pragma once

// The designers' viewers on the real res/, headless: a fresh data folder, the game's data loaded
// as the viewer boot loads it, and a way to show one viewer scene after another.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "AppDelegate.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/Scene.h"
#include "viewers/Viewer.h"

namespace testsupport {

class ViewerTest : public ::testing::Test {
protected:
    using SceneFactory = engine::Scene* (*)(int id, std::string& error);

    void SetUp() override
    {
        char tmpl[] = "/tmp/vortex-viewer-XXXXXX";
        dataDir = mkdtemp(tmpl);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({});
        files->setWritablePath(dataDir);
        engine::AudioEngine::getInstance()->init(true);
        runner = new engine::HeadlessRunner(true);
        ASSERT_TRUE(AppDelegate::prepareDirector());
        std::string error;
        ASSERT_TRUE(loadViewerData(error)) << error;
    }
    void TearDown() override
    {
        delete runner;
        std::system(("rm -rf '" + dataDir + "'").c_str());
    }

    // Shows the scene `factory` makes for `id` and steps once; false with the viewer's reason when it cannot.
    bool show(SceneFactory factory, int id, std::string& error)
    {
        engine::Scene* scene = factory(id, error);
        if (!scene) return false;
        engine::Director* d = engine::Director::getInstance();
        if (d->getRunningScene())
            d->replaceScene(scene);
        else
            d->runWithScene(scene);
        runner->step(1);
        return true;
    }
    // The viewer's layer: the first child of the running scene.
    static engine::Node* viewerLayer()
    {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }

    std::string dataDir;
    engine::HeadlessRunner* runner = nullptr;
};

}  // namespace testsupport
