#include <gtest/gtest.h>

#include <SDL.h>

#include "core/Director.h"
#include "platform/GLViewDesktop.h"
#include "renderer/Renderer.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"

using namespace engine;

namespace {

// On a renderer with custom blending the clip follows the stencil's shape, not its rectangle. SDL's
// off-screen video driver gives such a renderer without a display where Mesa is installed.
TEST(ClippingMaskTest, ContentFollowsTheStencilsAlphaOnAcceleratedRenderers)
{
    // Kept for the life of the process: the GL driver then stays loaded until exit, so the leak
    // checker can name what it allocates (and the suppressions cover it).
    static GLViewDesktop* view = [] {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        GLViewDesktop* v = GLViewDesktop::create("clip", 480, 800);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
        if (v) v->retain();
        return v;
    }();
    if (!view || !view->getRenderer()->supportsCustomBlend()) GTEST_SKIP() << "no renderer with custom blending here";
    Director* d = Director::getInstance();
    d->reset();
    d->setOpenGLView(view);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 60, 255)), -1);
    DrawNode* disc = DrawNode::create();
    disc->drawDot(Vec2(50, 50), 50, Color4F(1, 1, 1, 1));
    disc->setContentSize(Size(100, 100));
    disc->setPosition(190, 350);
    ClippingNode* clip = ClippingNode::create(disc);
    clip->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    scene->addChild(clip);
    d->runWithScene(scene);
    d->stepLogic(1.0f / 60);
    d->render(false);

    SDL_Surface* frame = view->readPixels();
    ASSERT_NE(frame, nullptr);
    auto red = [&](int x, int y) {
        Uint32 p = static_cast<Uint32*>(frame->pixels)[(800 - y) * (frame->pitch / 4) + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(p, frame->format, &r, &g, &b, &a);
        return r > 200 && b < 40;
    };
    EXPECT_TRUE(red(240, 400));
    EXPECT_TRUE(red(240, 445));
    EXPECT_FALSE(red(195, 355)) << "a corner of the stencil's rectangle lies outside the disc";
    EXPECT_FALSE(red(285, 445));
    EXPECT_FALSE(red(150, 400));
    SDL_FreeSurface(frame);
    d->reset();
    d->setOpenGLView(nullptr);
}

}  // namespace
