/*
 * Checks the screen helpers by running a real scene without a window and reading pixels back from
 * the rendered frame. The fixture owns a headless runner and starts a black scene, the tests add
 * nodes to it, and stepping the runner moves the actions forward at 60 frames a second. Positions,
 * reference counts and triangle counts are checked directly, and colours confirm what ends up on
 * the screen.
 */
#include "support/ConfigTestSupport.h"

#include "Common/BodyBoxOwner.h"
#include "Common/DebugLayer.h"
#include "Common/ScreenUtils.h"
#include "core/Director.h"
#include "platform/HeadlessRunner.h"
#include "renderer/Texture2D.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "support/EngineTest.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace engine;
using testsupport::LogCapture;
using testsupport::TempDir;

namespace {

// The tolerance of 40 a channel leaves room for blending and rounding while still telling the pure
// colours used here apart.
bool isColor(const Color4B& c, int r, int g, int b)
{
    return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
}

// A plain-coloured PNG of the given size.
void writePicture(const std::string& path, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller carries on
    // and fails later on the missing picture.
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// A black 480 x 800 headless frame with a running scene.
class ScreenUtilsTest : public EngineTest {
protected:
    // The runner must exist before the scene can run. The black layer at -100 lies below whatever
    // a test adds, so uncovered pixels read as black.
    void SetUp() override
    {
        EngineTest::SetUp();
        runner = std::make_unique<HeadlessRunner>(true);
        ASSERT_NE(runner->getView(), nullptr);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -100);
        Director::getInstance()->runWithScene(scene);
        runner->step(1);
    }
    void TearDown() override
    {
        // The runner is released here because members are destroyed after TearDown, which would be
        // too late for the engine's own clean-up.
        runner.reset();
        EngineTest::TearDown();
    }
    Color4B frameAt(const Vec2& p)
    {
        // Rendering first makes the pixel show the current state of the scene, not an earlier
        // frame.
        runner->render();
        return runner->pixelAt(p);
    }

    std::unique_ptr<HeadlessRunner> runner;
    Scene* scene = nullptr;
    TempDir dir;
};

TEST_F(ScreenUtilsTest, DelayToDoFiresOnceAfterItsDelay)
{
    int calls = 0;
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(delayToDo(0.5f, [&] { ++calls; }));
    // 29 frames are about 0.48 s, just short of the delay, and the next two pass it at about 0.52
    // s. The margin keeps rounding of the frame time from deciding the result.
    runner->step(29);
    EXPECT_EQ(calls, 0);
    runner->step(2);
    EXPECT_EQ(calls, 1);
    runner->step(60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ScreenUtilsTest, CaptureKeepsExactlyOneReferenceToTheLatestPicture)
{
    auto* green = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    green->setPosition(50, 50);
    scene->addChild(green);
    // Objects waiting in the pool would still be counted as alive, so it is emptied before the
    // baseline is taken and after each capture.
    AutoreleasePool::getInstance()->clear();
    // Not counting a capture an earlier test left behind: the first capture below replaces it.
    int live = Ref::liveCount() - (getLatestScreen() ? 1 : 0);

    Texture2D* first = captureScreen();
    ASSERT_NE(first, nullptr);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(getLatestScreen(), first);
    // Once the pool has let go, the one reference left is that of the latest-screen slot.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(first->getPixelsWide(), 480);
    EXPECT_EQ(first->getPixelsHigh(), 800);
    EXPECT_EQ(Ref::liveCount(), live + 1);

    // Holding the first picture keeps its memory in use, so the second cannot get the same
    // address, and its count can still be read after the slot has moved on.
    RefPtr<Texture2D> held(first);
    Texture2D* second = captureScreen();
    AutoreleasePool::getInstance()->clear();
    ASSERT_NE(second, first);
    EXPECT_EQ(getLatestScreen(), second);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(first->getReferenceCount(), 1u) << "the capture let go of the previous picture";
    // This was the last reference to the first picture, so the live count falls back to one
    // capture.
    held.reset();
    EXPECT_EQ(Ref::liveCount(), live + 1);

    // Shown as a backdrop, the picture is the scene it was taken of.
    Scene* dialog = Scene::create();
    Sprite* backdrop = Sprite::createWithTexture(second);
    backdrop->setAnchorPoint(Vec2::ZERO);
    dialog->addChild(backdrop);
    Director::getInstance()->replaceScene(dialog);
    runner->step(1);
    // The green square covers 50 to 150 on both axes, so this point lies inside it and the next
    // one lies on the black.
    EXPECT_TRUE(isColor(frameAt(Vec2(100, 100)), 0, 255, 0));
    EXPECT_TRUE(isColor(frameAt(Vec2(300, 300)), 0, 0, 0));
}

TEST_F(ScreenUtilsTest, LayerAddLightBuildsAClippedSweepThatRepeats)
{
    std::string maskFile = dir.file("mask.png"), lightFile = dir.file("light.png");
    writePicture(maskFile, 120, 40, 0, 0, 255);
    writePicture(lightFile, 30, 40, 255, 255, 0);
    Node* button = Node::create();
    button->setPosition(100, 200);
    scene->addChild(button);

    // The arguments 3 and 4 move the mask inside the clip, while 77 and 0 leave no trace in the
    // light's start position: it begins at -120, one mask width to the left.
    ClippingNode* clip = LayerAddLight(button, Vec2(140, 100), maskFile, 3, 4, lightFile, 77, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getParent(), button);
    EXPECT_EQ(clip->getPosition(), Vec2(140, 100));
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.05f);
    EXPECT_EQ(clip->getContentSize(), Size(120, 40));
    ASSERT_EQ(clip->getChildrenCount(), 2u);
    Node* mask = clip->getChildren().at(0);
    Node* light = clip->getChildren().at(1);
    EXPECT_EQ(clip->getStencil(), mask) << "the mask is the stencil and also drawn";
    EXPECT_EQ(mask->getLocalZOrder(), 1);
    EXPECT_EQ(mask->getPosition(), Vec2(3, 4));
    EXPECT_EQ(light->getLocalZOrder(), 2);
    EXPECT_EQ(light->getPosition(), Vec2(-120, 0));

    // The light starts outside the mask, so the clip hides it: only the mask shows.
    Vec2 centre = button->convertToWorldSpace(clip->getPosition());
    runner->step(1);
    // The light is 30 wide and centred on -120, so it covers -135 to -105. This point is under it
    // yet black, because the mask ends at about -57.
    EXPECT_TRUE(isColor(frameAt(centre + Vec2(-110, 0)), 0, 0, 0));
    EXPECT_TRUE(isColor(frameAt(centre + Vec2(20, 0)), 0, 0, 255));

    // Shown, it runs to w/2 - 20 in 0.8 s; hidden, back to 20 - w/2 in 2.0 s; then again.
    struct Checkpoint {
        int frame;
        bool visible;
        float x;
    };
    const Checkpoint checkpoints[] = {
        {24, true, -40},   // 0.4 s: half way from -120 to 40
        {60, false, 32},   // 1.0 s: 0.2 s into the way back
        {150, false, -28}, // 2.5 s
        {192, true, 0},    // 3.2 s: 0.4 s into the second sweep, from -40 to 40
    };
    // One frame has already been stepped above, and the checkpoint frames count from the start of
    // the sweep.
    int done = 1;
    for (const Checkpoint& c : checkpoints) {
        // The table holds absolute frame numbers, so the runner steps by the difference and the
        // checkpoints have to stay in rising order.
        runner->step(c.frame - done);
        done = c.frame;
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(light->isVisible(), c.visible);
        EXPECT_NEAR(light->getPositionX(), c.x, 1.0f);
        EXPECT_FLOAT_EQ(light->getPositionY(), 0);
    }
    // Mid-sweep the light is drawn over the mask.
    EXPECT_TRUE(isColor(frameAt(centre + Vec2(0, 0)), 255, 255, 0));
}

TEST_F(ScreenUtilsTest, LayerAddLightWithAMissingPictureIsLoggedNotFatal)
{
    LogCapture log;
    Node* button = Node::create();
    scene->addChild(button);
    ClippingNode* clip = LayerAddLight(button, Vec2(10, 10), dir.file("no-such-mask.png"), 0, 0,
                                       dir.file("no-such-light.png"), 0, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getContentSize(), Size(0, 0));
    EXPECT_TRUE(log.contains("no-such-mask.png"));
    // Two seconds take the sweep into its way back, so the actions and the drawing are both
    // exercised with a size of zero.
    runner->step(120);
    runner->render();
}

// A node with a body box, as game objects have.
class BoxedNode : public Node, public BodyBoxOwner {
public:
    // The box is set before init, and the node is returned autoreleased: it must be added to a
    // parent before the pool is next cleared.
    static BoxedNode* create(const Rect& box)
    {
        auto* n = new BoxedNode;
        n->box = box;
        n->init();
        n->autorelease();
        return n;
    }
    Rect getBodyBox() const override { return box; }
    Rect box;
};

TEST_F(ScreenUtilsTest, DebugLayerOutlinesEveryBodyBoxAndMarksItsOwner)
{
    DebugLayer* overlay = DebugLayer::create();
    ASSERT_NE(overlay, nullptr);
    // The high order draws the overlay above the boxes' owners.
    scene->addChild(overlay, 9999999);
    ASSERT_EQ(overlay->getChildrenCount(), 1u);
    EXPECT_EQ(overlay->getChildren().at(0), overlay->getDrawNode());

    Node* layer = Node::create();
    scene->addChild(layer);
    // The box is in scene coordinates and does not follow the node: it spans 100 to 180 by 100 to
    // 160, while the node sits at (300, 500). That keeps the outline and the owner's mark apart.
    BoxedNode* plane = BoxedNode::create(Rect(100, 100, 80, 60));
    plane->setPosition(300, 500);
    layer->addChild(plane);
    BoxedNode* other = BoxedNode::create(Rect(20, 600, 40, 40));
    layer->addChild(other);
    Node* plain = Node::create();
    plain->setPosition(400, 400);
    layer->addChild(plain);

    // A bar of the outline takes two triangles and the mark takes two, so a boxed node adds 4 * 2
    // + 2 = 10, and the two of them make 20.
    overlay->begin();
    overlay->drawAll(layer);
    overlay->end();
    // Two outlines of four bars each and two points; nothing for the plain node.
    EXPECT_EQ(overlay->getDrawNode()->getTriangleCount(), 2u * (4 * 2 + 2));

    // The edge samples lie half a pixel inside the box, at 100.5 and 179.5, because the outline is
    // drawn within its bounds.
    EXPECT_TRUE(isColor(frameAt(Vec2(100.5f, 130)), 255, 0, 0)) << "left edge";
    EXPECT_TRUE(isColor(frameAt(Vec2(179.5f, 130)), 255, 0, 0)) << "right edge";
    EXPECT_TRUE(isColor(frameAt(Vec2(140, 159.5f)), 255, 0, 0)) << "top edge";
    EXPECT_TRUE(isColor(frameAt(Vec2(140, 130)), 0, 0, 0)) << "an outline, not filled";
    EXPECT_TRUE(isColor(frameAt(Vec2(300, 500)), 255, 0, 0)) << "the owner's position";
    EXPECT_TRUE(isColor(frameAt(Vec2(400, 400)), 0, 0, 0));

    // begin drops the shapes of the previous round, and drawAll accepts a null root and adds
    // nothing.
    overlay->begin();
    EXPECT_EQ(overlay->getDrawNode()->getTriangleCount(), 0u);
    overlay->drawAll(nullptr);
    EXPECT_EQ(overlay->getDrawNode()->getTriangleCount(), 0u);
}

}  // namespace
