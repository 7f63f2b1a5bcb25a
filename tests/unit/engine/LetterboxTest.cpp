/*
 * Checks how the 480 x 800 design area is fitted into frames of other shapes, both in the drawn
 * pixels and in the conversion of points. For each shape a headless view of that size is made, and
 * the renderer's viewport, sampled colours and point mappings are held against one shared table of
 * expected rectangles. A final case covers the policy that stretches the design over the whole
 * frame. Surface pixels count y downwards from the top, design points count it upwards from the
 * bottom.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "core/Director.h"
#include "platform/GLView.h"
#include "platform/HeadlessRunner.h"
#include "renderer/Renderer.h"
#include "scene/ClippingNode.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "support/SurfacePixel.h"

using namespace engine;

namespace {

// Each layer has its own colour, so a sampled pixel tells which one drew it. The frame colour is
// close to black but not equal to it, so a bar that was never painted would not pass.
const Color4B kFrame(1, 2, 3, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

struct Shape {
    int width, height;
    // The scale is the smaller of width / 480 and height / 800, and the rest is split over two
    // bars. At 800 x 450 it is 0.5625, giving 270 x 450 at x = (800 - 270) / 2 = 265. At 400 x
    // 1000 the height is 666.7, rounded to 667, which leaves bars of about 166.
    SDL_Rect viewport;  // where the 480 x 800 design area must land
};

// 16:9, a tall window, the design's own shape and twice it.
const Shape kShapes[] = {
    {800, 450, {265, 0, 270, 450}},
    {400, 1000, {0, 166, 400, 667}},
    {480, 800, {0, 0, 480, 800}},
    {960, 1600, {0, 0, 960, 1600}},
};

// Label such as "800x450", added to the failure messages because the loops do not otherwise say
// which shape failed.
std::string name(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

TEST(Letterbox, DesignAreaKeepsItsShapeInAnyFrameAndNothingDrawsOnTheFrame)
{
    for (const Shape& shape : kShapes) {
        HeadlessRunner runner(true, shape.width, shape.height);
        GLViewHeadless* view = runner.getView();
        ASSERT_NE(view, nullptr);
        view->getRenderer()->setFrameColor(kFrame);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(kRed));
        // Half of this layer hangs off the left edge of the design area.
        auto* overhang = LayerColor::create(kBlue, 200, 100);
        // The layer spans x from -100 to 100 and y from 400 to 500, so (50, 450) shows its visible
        // half.
        overhang->setPosition(-100, 400);
        scene->addChild(overhang);
        // Clipping rectangles are in the design area's pixels too.
        auto* stencil = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
        // The stencil covers the square from (0, 0) to (100, 100). The green layer is larger, so
        // green at (50, 50) and red at (150, 50) show that it is cut at the right place.
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->addChild(LayerColor::create(kGreen));
        scene->addChild(clip);
        Director::getInstance()->runWithScene(scene);
        runner.step(1);
        // The step advances the scene and this draws it; the pixels below are read from the
        // result.
        runner.render();

        SDL_Rect vp = view->getRenderer()->getViewport();
        EXPECT_EQ(vp.x, shape.viewport.x) << name(shape);
        EXPECT_EQ(vp.y, shape.viewport.y) << name(shape);
        EXPECT_EQ(vp.w, shape.viewport.w) << name(shape);
        EXPECT_EQ(vp.h, shape.viewport.h) << name(shape);
        EXPECT_EQ(runner.pixelAt(Vec2(240, 200)), kRed) << name(shape);
        EXPECT_EQ(runner.pixelAt(Vec2(50, 50)), kGreen) << name(shape);
        EXPECT_EQ(runner.pixelAt(Vec2(150, 50)), kRed) << name(shape) << ": the clip follows the viewport";
        EXPECT_EQ(runner.pixelAt(Vec2(50, 450)), kBlue) << name(shape);
        SDL_Surface* s = view->getSurface();
        if (vp.x > 0) {
            EXPECT_EQ(surfacePixel(s, vp.x / 2, shape.height / 2), kFrame) << name(shape) << ": left bar";
            // The last column of the bar beside the design area. Row 7/16 from the top is design
            // height 800 * 9 / 16 = 450, the middle of the overhang, where blue would spill over
            // first.
            EXPECT_EQ(surfacePixel(s, vp.x - 1, vp.y + vp.h * 7 / 16), kFrame) << name(shape) << ": no overhang on the bar";
            EXPECT_EQ(surfacePixel(s, shape.width - 1 - vp.x / 2, shape.height / 2), kFrame) << name(shape) << ": right bar";
        }
        if (vp.y > 0) {
            EXPECT_EQ(surfacePixel(s, shape.width / 2, vp.y / 2), kFrame) << name(shape) << ": top bar";
            EXPECT_EQ(surfacePixel(s, shape.width / 2, shape.height - 1 - vp.y / 2), kFrame) << name(shape) << ": bottom bar";
        }
    }
}

TEST(Letterbox, FramePointsMapToDesignPointsThroughTheSameViewport)
{
    for (const Shape& shape : kShapes) {
        HeadlessRunner runner(true, shape.width, shape.height);
        GLView* view = runner.getView();
        // Taken from the table, not from the renderer, so the mapping is checked against
        // independent numbers. The top left corner of this rectangle is design point (0, 800), as
        // y turns over.
        const SDL_Rect& vp = shape.viewport;
        struct Case {
            Vec2 frame, design;
        } cases[] = {
            {{float(vp.x), float(vp.y)}, {0, 800}},
            {{float(vp.x + vp.w), float(vp.y + vp.h)}, {480, 0}},
            {{vp.x + vp.w / 2.0f, vp.y + vp.h / 2.0f}, {240, 400}},
        };
        for (const Case& c : cases) {
            Vec2 d = view->frameToDesign(c.frame.x, c.frame.y);
            EXPECT_NEAR(d.x, c.design.x, 0.01) << name(shape);
            EXPECT_NEAR(d.y, c.design.y, 0.01) << name(shape);
            // The way back must land on the starting point, so both conversions have to use the
            // same offset and scale.
            Vec2 back = view->designToFrame(d);
            EXPECT_NEAR(back.x, c.frame.x, 0.01) << name(shape);
            EXPECT_NEAR(back.y, c.frame.y, 0.01) << name(shape);
        }
        // A point on the frame lies outside the design area, on its side.
        if (vp.x > 0) EXPECT_LT(view->frameToDesign(vp.x / 2.0f, shape.height / 2.0f).x, 0) << name(shape);
        // The middle of the top bar in the 400 x 1000 frame is y = 83, which maps to 800 + 83 *
        // 800 / 667, about 900.
        if (vp.y > 0) EXPECT_GT(view->frameToDesign(shape.width / 2.0f, vp.y / 2.0f).y, 800) << name(shape);
    }
}

// Here x scales by 800 / 480 and y by 450 / 800, each on its own, so no bars remain.
TEST(Letterbox, ExactFitStretchesEachAxisOverTheWholeFrame)
{
    HeadlessRunner runner(true, 800, 450);
    GLViewHeadless* view = runner.getView();
    view->setResolutionPolicy(GLView::ResolutionPolicy::ExactFit);
    view->getRenderer()->setFrameColor(kFrame);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(kRed));
    Director::getInstance()->runWithScene(scene);
    runner.step(1);
    runner.render();
    // Both corner pixels would lie on the side bars if the shape were kept, since that picture
    // only covers x from 265 to 535.
    EXPECT_EQ(surfacePixel(view->getSurface(), 5, 5), kRed);
    EXPECT_EQ(surfacePixel(view->getSurface(), 795, 445), kRed);
    // The frame's centre is still the design's centre: 400 * 480 / 800 = 240 and 800 - 225 * 800 /
    // 450 = 400.
    Vec2 d = view->frameToDesign(400, 225);
    EXPECT_NEAR(d.x, 240, 0.01);
    EXPECT_NEAR(d.y, 400, 0.01);
    view->setResolutionPolicy(GLView::ResolutionPolicy::ShowAll);
}

}  // namespace
