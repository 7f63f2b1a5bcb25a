#pragma once

// Pictures drawn by the tool's commands (plot-track, balance): a scene rendered headless into a PNG.

#include <cstdio>
#include <string>

#include "base/Types.h"
#include "core/Director.h"
#include "platform/BackgroundWork.h"
#include "platform/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/Scene.h"

// A bitmap-font label on `parent`; too wide for `maxWidth` (when above 0), it shrinks to at most 80 %,
// then its end is cut off.
engine::Label* addLabel(engine::Node* parent, const std::string& text, const engine::Vec2& at,
                        const engine::Vec2& anchor, float scale, const engine::Color4F& color, float maxWidth = 0);

// Renders the scene the builder fills into a picture of width x height pixels and writes it.
template <typename Build>
bool renderPicture(int width, int height, const std::string& out, Build build)
{
    bool ok = false;
    {
        engine::HeadlessRunner runner(true, width, height);
        engine::Director* director = engine::Director::getInstance();
        if (!director->getOpenGLView()) {
            std::fprintf(stderr, "vortex-tool: cannot create a %dx%d picture\n", width, height);
            return false;
        }
        director->setDesignResolutionSize(static_cast<float>(width), static_cast<float>(height));
        engine::Scene* scene = engine::Scene::create();
        build(scene);
        director->runWithScene(scene);
        director->stepLogic(0);
        runner.render();
        ok = runner.saveScreenshot(out);
    }
    engine::BackgroundWork::shutdownAll();
    if (!ok) std::fprintf(stderr, "vortex-tool: cannot write the picture %s\n", out.c_str());
    return ok;
}

