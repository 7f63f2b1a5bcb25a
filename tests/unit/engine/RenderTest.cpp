/*
 * Draws small scenes into a headless frame and reads pixels back, to check that sprites, shapes,
 * clipping, text, sheets, particles and captures land where their geometry says. A test adds nodes
 * to the fixture's scene, calls frame() to step and render, then probes with at(). Scene
 * coordinates are design points with y up, while SDL surfaces and hand-written quads count y down,
 * so some probes are flipped. Textures, fonts and sheets are made in code or written to temporary
 * directories, which the tests remove again.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessRunner.h"
#include "renderer/Renderer.h"
#include "scene/ClippingNode.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystem.h"
#include "scene/ProgressTimer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "support/SubRectangles.h"

using namespace engine;

namespace {

// A headless 480 x 800 frame; pixels are probed in design points.
class RenderTest : public ::testing::Test {
protected:
    // Owned by the fixture and deleted in TearDown.
    HeadlessRunner* runner = nullptr;
    // Borrowed: the scene is autoreleased and stays alive through the director running it.
    Scene* scene = nullptr;
    void SetUp() override
    {
        // The director is a singleton, so scenes left by an earlier test are cleared before a new
        // runner is built on it.
        Director::getInstance()->reset();
        runner = new HeadlessRunner(true);
        // A failed assertion in SetUp skips the test body, so the tests can use the view without
        // checking it.
        ASSERT_NE(runner->getView(), nullptr);
        scene = Scene::create();
        // An opaque black backdrop below anything the tests add, so a place where nothing was
        // drawn reads as black.
        scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)), -100);
        Director::getInstance()->runWithScene(scene);
        runner->step(1);
    }
    void TearDown() override
    {
        delete runner;
        // The caches outlive the runner; emptied here, they cannot hand the next test a texture
        // made for a renderer that is gone.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        BMFontConfiguration::purgeCache();
    }
    Color4B at(float x, float y) { return runner->pixelAt(Vec2(x, y)); }
    void frame()
    {
        // Logic first, then drawing, so the pixels show the nodes as the test has just set them.
        runner->step(1);
        runner->render();
    }
    // A texture whose left half is red and right half blue (and a green top row band when asked).
    static Texture2D* twoTone(int w, int h, bool greenTop = false)
    {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
        // The right part takes the spare column of an odd width: 5 splits into 2 red and 3 blue.
        SDL_Rect right{w / 2, 0, w - w / 2, h};
        SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
        if (greenTop) {
            // Surface rows run downwards, so row 0 is the top of the picture. The band crosses
            // both halves and is a quarter of the height, 400 rows of 1600.
            SDL_Rect top{0, 0, w, h / 4};
            SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 0, 255, 0, 255));
        }
        Texture2D* t = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), s, "two-tone");
        SDL_FreeSurface(s);
        return t;
    }
    // The limits allow for rounding, yet an even mix of two colours passes none of these tests:
    // (128, 0, 128) is neither red nor blue.
    static bool isRed(Color4B c) { return c.r > 200 && c.g < 60 && c.b < 60; }
    static bool isBlue(Color4B c) { return c.b > 200 && c.r < 60 && c.g < 60; }
    static bool isGreen(Color4B c) { return c.g > 200 && c.r < 60 && c.b < 60; }
    static bool isBlack(Color4B c) { return c.r < 20 && c.g < 20 && c.b < 20; }
};

TEST_F(RenderTest, SpriteLandsWherePositionAnchorRotationAndFlipPutIt)
{
    Sprite* s = Sprite::createWithTexture(twoTone(100, 40));
    s->setAnchorPoint(Vec2(0, 0));
    // The 100 x 40 picture now covers 100..200 x 100..140 with its seam at x 150, so x 90 and y
    // 145 lie just outside it.
    s->setPosition(100, 100);
    scene->addChild(s);
    frame();
    EXPECT_TRUE(isRed(at(110, 120)));
    EXPECT_TRUE(isBlue(at(190, 120)));
    EXPECT_TRUE(isBlack(at(90, 120)));
    EXPECT_TRUE(isBlack(at(150, 145)));

    // Mirrors the picture inside the same box: the colours change places, the covered area does
    // not.
    s->setFlippedX(true);
    frame();
    EXPECT_TRUE(isBlue(at(110, 120)));
    EXPECT_TRUE(isRed(at(190, 120)));

    // Centre anchor, a quarter turn clockwise: the left (red) half ends up on top.
    s->setFlippedX(false);
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setPosition(240, 400);
    s->setRotation(90);
    frame();
    EXPECT_TRUE(isRed(at(240, 430)));
    EXPECT_TRUE(isBlue(at(240, 370)));
    // Turned about (240, 400) the sprite covers 220..260 x 350..450, so x 290 is well clear of it.
    EXPECT_TRUE(isBlack(at(290, 400)));

    // Doubled, it reaches up to y 500; y 480 was background before and is now in the red half.
    s->setScale(2);
    frame();
    EXPECT_TRUE(isRed(at(240, 480)));
}

// A picture taller than the playfield (a two-tile background, 480 x 1600) scrolling partly off the
// frame: the software renderer must draw it whole, not read outside the texture.
TEST_F(RenderTest, PicturesTallerThanTheFrameDrawWhereverTheyStand)
{
    Texture2D* tall = twoTone(480, 1600, true);  // top quarter green, then red left and blue right
    Sprite* s = Sprite::createWithTexture(tall);
    s->setAnchorPoint(Vec2(0, 0));
    scene->addChild(s);
    // The positions leave the picture's foot at the frame's edge, push it slightly or far below,
    // leave a 10 point strip, and lift it so that the frame's lower part is bare.
    for (float y : {0.0f, -2.0f, -900.0f, -1590.0f, 300.0f}) {
        SCOPED_TRACE(y);
        s->setPosition(0, y);
        frame();
        // The green band is the top 400 of 1600 points. At y -900 the picture spans -900..700 with
        // the band from 300 up, so 10 is red and blue, 390 is green and 790 is black.
        const float greenFrom = y + 1200;  // the band's lower edge, in design points
        for (float py : {10.0f, 390.0f, 790.0f}) {
            // Nothing is checked within 2 points of the band's lower edge, where rounding may pick
            // either colour.
            if (py < y || py > y + 1600) {
                EXPECT_TRUE(isBlack(at(100, py)));
            } else if (py > greenFrom + 2) {
                EXPECT_TRUE(isGreen(at(100, py)));
                EXPECT_TRUE(isGreen(at(400, py)));
            } else if (py < greenFrom - 2) {
                EXPECT_TRUE(isRed(at(100, py)));
                EXPECT_TRUE(isBlue(at(400, py)));
            }
        }
    }
}

// The same picture turned a little: its triangles are no exact rectangle, and still too large for the
// rasteriser unless cut, whether drawn alone or in one batch after a small quad of the same texture.
TEST_F(RenderTest, TurnedPicturesTallerThanTheFrameDrawWhole)
{
    Texture2D* tall = twoTone(480, 1600, true);
    // A 20 x 20 piece of the same texture, which lets both quads share a batch. Centred on (470,
    // 790) it covers 460..480 x 780..800, away from every probe below.
    Sprite* small = Sprite::createWithTexture(tall, Rect(0, 1500, 20, 20));
    small->setPosition(470, 790);
    small->setVisible(false);
    // The z of -1 puts it ahead of the large picture in the drawing order.
    scene->addChild(small, -1);
    Sprite* s = Sprite::createWithTexture(tall);
    s->setAnchorPoint(Vec2(0, 0));
    // Half a degree shifts the far end of 1600 points by about 14 and that of 480 points by about
    // 4, so the edges are no longer upright but the colours stay roughly in place.
    s->setRotation(0.5f);
    scene->addChild(s);
    for (bool afterSmall : {false, true}) {
        small->setVisible(afterSmall);
        for (float y : {0.0f, -2.0f, -900.0f, -1590.0f, 300.0f}) {
            SCOPED_TRACE(testing::Message() << "after a small quad " << afterSmall << ", y " << y);
            s->setPosition(0, y);
            frame();
            // Nearly as unturned: away from the edges and the green band's, the same colours.
            const float greenFrom = y + 1200;
            for (float py : {30.0f, 390.0f, 760.0f}) {
                // The margin of 20 is more than the 14 points the turn can shift an edge, so what
                // is left lies clearly inside one colour.
                if (py < y + 20 || py > y + 1580 || std::fabs(py - greenFrom) < 20) continue;
                if (py > greenFrom) {
                    EXPECT_TRUE(isGreen(at(100, py)));
                    EXPECT_TRUE(isGreen(at(380, py)));
                } else {
                    EXPECT_TRUE(isRed(at(100, py)));
                    EXPECT_TRUE(isBlue(at(380, py)));
                }
            }
        }
    }
}

// Quads written by hand in pixels whose two triangles differ: only one of them is too large for the
// rasteriser (uncut, it reads past the texture), and the quad joins a batch after a small one. It must
// still be cut, and show the texture where the mapping puts it.
TEST_F(RenderTest, AQuadWithOneLargeTriangleIsDrawnWhole)
{
    // Draws straight in pixels and ignores the node's transform, so the test controls the exact
    // triangles. It issues a small quad and then the one under test, with the same texture and
    // blend mode, so that the two can join one batch.
    struct HandDrawn : Node {
        RefPtr<Texture2D> texture;
        Vec2 corners[4], uv[4];
        void draw(Renderer* r, const AffineTransform&, uint32_t) override
        {
            const Vec2 small[4] = {{470, 10}, {475, 10}, {475, 5}, {470, 5}};
            const SDL_Color white{255, 255, 255, 255};
            r->drawQuad(texture.get(), BlendMode::Normal, 0, small, uv, white);
            r->drawQuad(texture.get(), BlendMode::Normal, 0, corners, uv, white);
        }
    };
    auto* node = new HandDrawn;
    node->texture = twoTone(480, 1600);  // red left, blue right
    scene->addChild(node);
    // The node came from new with a reference of its own; after this release the scene is its sole
    // holder, and the pointer stays good as long as the node is in the scene.
    node->release();
    // Corner b lies near the diagonal from a to c, so triangle a-b-c is a sliver and c-d-a covers
    // most of the frame (no side of it upright: SDL would copy some of its cut pieces as rectangles).
    // The same quad, texture coordinates and all, is written from a and from c, which gives each of
    // the two triangles the large one's part in turn.
    const Vec2 a(-90, -170), b(240, 390), c(570, 970), d(-60, 990);
    // u is 0 at a and d and 1 at b and c, so the seam between red and blue runs where u is 0.5.
    const Vec2 ua(0, 1), ub(1, 1), uc(1, 0), ud(0, 0);
    struct Case {
        Vec2 corners[4], uv[4];
        // Indices into corners and uv of this case. A quad is split along corners 0 and 2, so
        // c-d-a is 2, 3, 0 when written from a, and 0, 1, 2 when written from c.
        int large[3];  // the large triangle's corners
    };
    const Case cases[] = {{{a, b, c, d}, {ua, ub, uc, ud}, {2, 3, 0}}, {{c, d, a, b}, {uc, ud, ua, ub}, {0, 1, 2}}};
    // Twice the signed area of triangle o-p-q; the sign tells the winding.
    const auto cross = [](Vec2 o, Vec2 p, Vec2 q) { return (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y); };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.large[0]);
        std::copy(k.corners, k.corners + 4, node->corners);
        std::copy(k.uv, k.uv + 4, node->uv);
        frame();
        const Vec2 p = k.corners[k.large[0]], q = k.corners[k.large[1]], r = k.corners[k.large[2]];
        // Dividing by the whole triangle's value cancels its winding, so inside points have
        // positive weights whichever way round the corners run.
        const float whole = cross(p, q, r);
        int probed = 0;
        for (float y = 20; y < 800; y += 40) {
            for (float x = 20; x < 480; x += 40) {
                const Vec2 px(x + 0.5f, y + 0.5f);  // pixels, y down
                // Barycentric weights: each is the area opposite a corner as a share of the whole,
                // 1 at that corner and 0 on the facing side. A negative weight means the pixel is
                // outside the triangle.
                const float wp = cross(px, q, r) / whole, wq = cross(p, px, r) / whole, wr = 1 - wp - wq;
                // Blends the corners' u as the rasteriser should. Here u is 1 at c and 0 at d and
                // a, so it equals the weight of c: pixel (20, 780) has about 0.14 and must be red.
                const float u = wp * k.uv[k.large[0]].x + wq * k.uv[k.large[1]].x + wr * k.uv[k.large[2]].x;
                // Skips pixels outside the triangle or close to a side, and those near the seam,
                // where rounding could pick the other colour.
                if (std::min({wp, wq, wr}) < 0.03f || std::fabs(u - 0.5f) < 0.05f) continue;
                // The loop counts y downwards, at() counts it upwards from the bottom of the 800
                // point frame.
                const Color4B seen = at(x, 800 - y);
                EXPECT_TRUE(u < 0.5f ? isRed(seen) : isBlue(seen)) << x << ", " << y << ": u " << u;
                ++probed;
            }
        }
        // Of the 12 x 20 grid points enough must pass the filter, or the loop could succeed having
        // checked nothing.
        EXPECT_GT(probed, 50);
        // Lies across the diagonal from the large triangle and outside the sliver too, so anything
        // but the backdrop here is a spill.
        EXPECT_TRUE(isBlack(at(400, 800 - 100)));
    }
}

TEST_F(RenderTest, TintAndOpacityReachThePixels)
{
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_ARGB8888);
    // On a white texture the tint comes through unchanged, so the pixel can be compared with the
    // colour that was set.
    SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
    Texture2D* t = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), white, "white");
    SDL_FreeSurface(white);
    Node* parent = Node::create();
    scene->addChild(parent);
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(240, 400);
    parent->addChild(s);
    s->setColor(Color3B(255, 128, 0));
    frame();
    Color4B c = at(240, 400);
    EXPECT_GT(c.r, 240);
    EXPECT_NEAR(c.g, 128, 3);
    EXPECT_LT(c.b, 10);

    // Half opacity on the parent: half the white over black.
    s->setColor(Color3B::WHITE);
    // The opacity is set on the parent, which draws nothing itself, so the check also covers the
    // cascade to the sprite.
    parent->setOpacity(128);
    frame();
    c = at(240, 400);
    EXPECT_NEAR(c.r, 128, 4);
    EXPECT_NEAR(c.g, 128, 4);
}

TEST_F(RenderTest, QuadsAndTrianglesKeepTheirOrderInOneBatch)
{
    // Three untextured shapes overlapping, alternately quads and triangles: one batch, drawn in order.
    LayerColor* red = LayerColor::create(Color4B(255, 0, 0, 255), 200, 200);
    DrawNode* green = DrawNode::create();
    green->drawSolidRect(Vec2(100, 100), Vec2(300, 300), Color4F(0, 1, 0, 1));
    LayerColor* blue = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    blue->setPosition(150, 150);
    scene->addChild(red);
    scene->addChild(green);
    scene->addChild(blue);
    frame();
    // Red covers 0..200, green 100..300 and blue 150..250 on both axes, so the probes meet red
    // alone, green over red, blue over both, and green alone.
    EXPECT_TRUE(isRed(at(50, 50)));
    EXPECT_TRUE(isGreen(at(120, 120)));
    EXPECT_TRUE(isBlue(at(180, 180)));
    EXPECT_TRUE(isGreen(at(280, 280)));
    // The backdrop is an untextured quad as well, so the one call covers four shapes.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getLastFrameStats().drawCalls, 1);

    // A global z takes the quad out of order: it is drawn last, over the others.
    red->setGlobalZOrder(1);
    frame();
    EXPECT_TRUE(isRed(at(180, 180)));
    EXPECT_TRUE(isRed(at(120, 120)));
    // Red ends at 200, so this point shows green whatever the order.
    EXPECT_TRUE(isGreen(at(280, 280)));
    // Red goes back to its normal place, so that green is now the shape moved out of order.
    red->setGlobalZOrder(0);
    green->setGlobalZOrder(-1);
    frame();
    EXPECT_TRUE(isRed(at(120, 120))) << "the triangles now lie under the first quad";
    EXPECT_TRUE(isBlue(at(180, 180)));
}

TEST_F(RenderTest, ClippingKeepsContentInsideTheStencil)
{
    auto* stencil = LayerColor::create(Color4B(255, 255, 255, 255), 100, 100);
    // The stencil covers 200..300 x 300..400. The probe at (202, 398) is 2 points inside its top
    // left corner; x 195 and y 405 are 5 points outside.
    stencil->setPosition(200, 300);
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));  // full screen green
    frame();
    EXPECT_TRUE(isGreen(at(250, 350)));
    EXPECT_TRUE(isGreen(at(202, 398)));
    EXPECT_TRUE(isBlack(at(195, 350)));
    EXPECT_TRUE(isBlack(at(250, 405)));
    EXPECT_TRUE(isBlack(at(50, 50)));
}

TEST_F(RenderTest, ProgressBarAtAQuarterFillsAQuarter)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    Texture2D* t = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), s, "bar");
    SDL_FreeSurface(s);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithTexture(t));
    // The midpoint is the fixed edge and the change rate the axis of growth: here the bar grows
    // rightwards from its left edge. 25% of 200 is 50, so it fills 100..150, and 147 and 153 stand
    // on either side of the end.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setAnchorPoint(Vec2(0, 0));
    bar->setPosition(100, 100);
    bar->setPercentage(25);
    scene->addChild(bar);
    frame();
    EXPECT_TRUE(isGreen(at(102, 110)));
    EXPECT_TRUE(isGreen(at(147, 110)));
    EXPECT_TRUE(isBlack(at(153, 110)));
    EXPECT_TRUE(isBlack(at(290, 110)));

    // Vertical from the top edge down.
    bar->setMidpoint(Vec2(0.5f, 1));
    bar->setBarChangeRate(Vec2(0, 1));
    // Half of the 20 point height, measured from the top, fills y 110..120; 117 is inside and 103
    // in the empty lower half.
    bar->setPercentage(50);
    frame();
    EXPECT_TRUE(isGreen(at(200, 117)));
    EXPECT_TRUE(isBlack(at(200, 103)));
}

// A two-glyph bitmap font written next to the test: "A" is a 10 x 20 red block, "B" a 6 x 10 blue one.
class LabelRenderTest : public RenderTest {
protected:
    std::string dir;
    void SetUp() override
    {
        RenderTest::SetUp();
        // mkdtemp replaces the X's in place, so the template must be a writable array. The unique
        // name keeps runs side by side out of each other's files.
        char tmpl[] = "/tmp/vortex-font-XXXXXX";
        dir = mkdtemp(tmpl);
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        // Fully transparent, so that the backdrop shows wherever no glyph block is drawn.
        SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
        // These blocks must match the x, y, width and height of the char lines for 65 and 66
        // below.
        SDL_Rect a{0, 0, 10, 20}, b{12, 0, 6, 10};
        SDL_FillRect(page, &a, SDL_MapRGBA(page->format, 255, 0, 0, 255));
        SDL_FillRect(page, &b, SDL_MapRGBA(page->format, 0, 0, 255, 255));
        IMG_SavePNG(page, (dir + "/page.png").c_str());
        SDL_FreeSurface(page);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a label reads it.
        std::ofstream(dir + "/f.fnt") << "info face=\"t\" size=20\n"
                                         "common lineHeight=30 base=24 scaleW=32 scaleH=32 pages=1\n"
                                         "page id=0 file=\"page.png\"\n"
                                         "chars count=3\n"
                                         "char id=65 x=0 y=0 width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0\n"
                                         "char id=66 x=12 y=0 width=6 height=10 xoffset=0 yoffset=14 xadvance=8 page=0\n"
                                         "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=7 page=0\n"
                                         "kernings count=1\nkerning first=65 second=66 amount=-2\n";
    }
    void TearDown() override
    {
        RenderTest::TearDown();
        std::remove((dir + "/page.png").c_str());
        std::remove((dir + "/f.fnt").c_str());
        // rmdir removes empty directories only, so both files have to go first.
        rmdir(dir.c_str());
    }
};

TEST_F(LabelRenderTest, GlyphsSitWhereTheirMetricsSay)
{
    Label* label = Label::createWithBMFont(dir + "/f.fnt", "AB");
    ASSERT_NE(label->getFontConfiguration(), nullptr);
    // Width: A advances 12, kerning -2, B advances 8.
    EXPECT_EQ(label->getContentSize(), Size(18, 30));
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(100, 100);
    scene->addChild(label);
    frame();
    // A: x 101..111, top at 130 - 4 = 126, bottom 106.
    EXPECT_TRUE(isRed(at(102, 107)));
    EXPECT_TRUE(isRed(at(110, 125)));
    EXPECT_TRUE(isBlack(at(102, 104)));
    // A starts at 101 because of its x offset of 1, so half a point into the label there is still
    // background.
    EXPECT_TRUE(isBlack(at(100.5f, 115)));
    // B: pen at 12 - 2 = 10 -> x 110..116, top 130 - 14 = 116, bottom 106.
    EXPECT_TRUE(isBlue(at(113, 108)));
    EXPECT_TRUE(isBlack(at(113, 118)));
}

TEST_F(LabelRenderTest, WrapsAtTheMaximumWidthAndAligns)
{
    // A pair of A's is 24 wide; a space and the next A would bring it to 24 + 7 + 12 = 43, over
    // the limit of 30, so each pair gets a line of its own, and three lines of 30 are 90 high.
    Label* label = Label::createWithBMFont(dir + "/f.fnt", "AA AA AA", TextHAlignment::CENTER, 30);
    EXPECT_EQ(label->getStringNumLines(), 3);
    EXPECT_EQ(label->getContentSize().height, 90);
    label->setString("AAAAAA");  // no space: breaks between letters
    // Two letters take 24 and a third would make 36, so the six letters fall into three lines of
    // two.
    EXPECT_EQ(label->getStringNumLines(), 3);
    // A width of 0 lifts the limit, leaving the newline as the one break.
    label->setMaxLineWidth(0);
    label->setString("A\nB");
    EXPECT_EQ(label->getStringNumLines(), 2);

    Label* broken = Label::createWithBMFont(dir + "/missing.fnt", "AB");
    // A font that cannot be read still gives a usable label, with no size and no glyphs, so
    // callers need not test for null.
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size::ZERO);
    EXPECT_TRUE(broken->getQuads().empty());
}

TEST_F(RenderTest, SheetFramesRotatedAndTrimmed)
{
    // A 64 x 64 sheet: frame "up" upright at (0,0) 20x10; frame "turned" stored rotated at (30,0)
    // occupying 10x20 texels; frame "trimmed" a 10x10 region of a 30x30 picture, offset right by 5.
    char tmpl[] = "/tmp/vortex-sheet-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    SDL_Rect upLeft{0, 0, 10, 10}, upRight{10, 0, 10, 10};
    SDL_FillRect(s, &upLeft, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &upRight, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    // Rotated clockwise: the upright picture's left half (red) is the top half of the stored region.
    SDL_Rect rotTop{30, 0, 10, 10}, rotBottom{30, 10, 10, 10};
    SDL_FillRect(s, &rotTop, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &rotBottom, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    SDL_Rect trim{0, 40, 10, 10};
    SDL_FillRect(s, &trim, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    IMG_SavePNG(s, (dir + "/sheet.png").c_str());
    SDL_FreeSurface(s);
    // The textureRect of a rotated frame keeps the upright size, 20 x 10, though the sheet stores
    // it as 10 x 20. The trimmed frame states the 30 x 30 source size along with its own 10 x 10.
    std::ofstream(dir + "/sheet.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>up.png</key><dict><key>textureRect</key><string>{{0,0},{20,10}}</string>"
           "<key>spriteOffset</key><string>{0,0}</string><key>spriteSourceSize</key><string>{20,10}</string>"
           "<key>spriteSize</key><string>{20,10}</string><key>textureRotated</key><false/></dict>"
           "<key>turned.png</key><dict><key>textureRect</key><string>{{30,0},{20,10}}</string>"
           "<key>spriteOffset</key><string>{0,0}</string><key>spriteSourceSize</key><string>{20,10}</string>"
           "<key>spriteSize</key><string>{20,10}</string><key>textureRotated</key><true/></dict>"
           "<key>trimmed.png</key><dict><key>textureRect</key><string>{{0,40},{10,10}}</string>"
           "<key>spriteOffset</key><string>{5,0}</string><key>spriteSourceSize</key><string>{30,30}</string>"
           "<key>spriteSize</key><string>{10,10}</string><key>textureRotated</key><false/></dict>"
           "<key>outside.png</key><dict><key>textureRect</key><string>{{60,60},{20,20}}</string>"
           "<key>textureRotated</key><false/></dict>"
           "</dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
           "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile(dir + "/sheet.plist"));
    // The frame would reach from 60 to 80 in a sheet 64 wide and high. It is dropped alone; the
    // other frames of the sheet still load.
    EXPECT_EQ(cache->getSpriteFrameByName("outside.png"), nullptr) << "a frame outside its texture is refused";

    Sprite* up = Sprite::createWithSpriteFrameName("up.png");
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    Sprite* trimmed = Sprite::createWithSpriteFrameName("trimmed.png");
    EXPECT_EQ(turned->getContentSize(), Size(20, 10));
    // The size is that of the picture before trimming, so layout does not depend on how a frame
    // was packed.
    EXPECT_EQ(trimmed->getContentSize(), Size(30, 30));
    for (Sprite* sp : {up, turned, trimmed}) {
        sp->setAnchorPoint(Vec2::ZERO);
        scene->addChild(sp);
    }
    up->setPosition(100, 100);
    turned->setPosition(100, 200);
    trimmed->setPosition(100, 300);
    frame();
    EXPECT_TRUE(isRed(at(105, 105)));
    EXPECT_TRUE(isBlue(at(115, 105)));
    // Red is on the left again, as in the upright frame: drawing has undone the quarter turn of
    // the stored texels.
    EXPECT_TRUE(isRed(at(105, 205)));
    EXPECT_TRUE(isBlue(at(115, 205)));
    // Trimmed: a 10x10 green square centred 5 points right of the 30x30 centre.
    EXPECT_TRUE(isGreen(at(120, 315)));
    // The node spans 100..130 and its centre is 115, so the green square is centred on x 120 and
    // covers 115..125; x 108 is inside the node but in the part that was trimmed away.
    EXPECT_TRUE(isBlack(at(108, 315)));
    std::remove((dir + "/sheet.png").c_str());
    std::remove((dir + "/sheet.plist").c_str());
    rmdir(dir.c_str());
}

TEST_F(RenderTest, AsyncTextureLoadCompletesOnTheMainThreadInALaterFrame)
{
    char tmpl[] = "/tmp/vortex-async-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    IMG_SavePNG(s, (dir + "/a.png").c_str());
    SDL_FreeSurface(s);
    // The file exists but cannot be decoded, which tests a failure later than a missing file
    // would.
    std::ofstream(dir + "/bad.png") << "not a picture";

    std::thread::id mainThread = std::this_thread::get_id();
    unsigned long requested = Director::getInstance()->getTotalFrames();
    Texture2D* loaded = nullptr;
    bool gotBad = false, badWasNull = false;
    std::thread::id callbackThread;
    unsigned long completedAt = 0;
    TextureCache::getInstance()->addImageAsync(dir + "/a.png", [&](Texture2D* t) {
        loaded = t;
        callbackThread = std::this_thread::get_id();
        completedAt = Director::getInstance()->getTotalFrames();
    });
    TextureCache::getInstance()->addImageAsync(dir + "/bad.png", [&](Texture2D* t) {
        // Two flags, so that a callback with null can be told from a callback that never came.
        gotBad = true;
        badWasNull = t == nullptr;
    });
    // The worker needs real time as well as frames, so each round steps once and sleeps for a
    // millisecond. The loop ends when both callbacks have come, or after 300 rounds so that a lost
    // one cannot hang the test.
    for (int i = 0; i < 300 && !(loaded && gotBad); ++i) {
        runner->step(1);
        SDL_Delay(1);
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getPixelsWide(), 8);
    EXPECT_EQ(callbackThread, mainThread);
    // Strictly greater: even a quick load must not call back within the frame that asked for it.
    EXPECT_GT(completedAt, requested);
    EXPECT_TRUE(gotBad);
    EXPECT_TRUE(badWasNull);
    std::remove((dir + "/a.png").c_str());
    std::remove((dir + "/bad.png").c_str());
    rmdir(dir.c_str());
}

TEST_F(RenderTest, RenderTextureCapturesTheScene)
{
    auto* green = LayerColor::create(Color4B(0, 255, 0, 255), 100, 100);
    green->setPosition(50, 50);
    scene->addChild(green);
    // The same size as the frame, so a point in the capture has the same coordinates as in the
    // scene.
    RenderTexture* rt = RenderTexture::create(480, 800);
    rt->beginWithClear(0, 0, 0, 1);
    rt->drawNode(scene);
    rt->end();
    // The caller owns the returned surface, hence the SDL_FreeSurface after the probes.
    SDL_Surface* pixels = rt->newSurface();
    ASSERT_NE(pixels, nullptr);
    auto pixel = [&](int x, int y) {
        // The pitch is in bytes and may include padding, so it is divided by 4 to step in 32-bit
        // pixels. The row is flipped from y up to y down, so y must lie in 1..800: 100 reads row
        // 700.
        uint32_t v = static_cast<uint32_t*>(pixels->pixels)[(800 - y) * (pixels->pitch / 4) + x];
        Uint8 r, g, b, a;
        SDL_GetRGBA(v, pixels->format, &r, &g, &b, &a);
        return Color4B(r, g, b, a);
    };
    EXPECT_TRUE(isGreen(pixel(100, 100)));
    EXPECT_TRUE(isBlack(pixel(300, 300)));
    SDL_FreeSurface(pixels);

    // Shown through its sprite, the capture sits where the original was.
    green->removeFromParent();
    // The original green layer is gone, so green at its place can only come from the capture.
    scene->addChild(rt);
    frame();
    EXPECT_TRUE(isGreen(at(100, 100)));
}

TEST_F(RenderTest, ParticlesFromADefinitionEmitAndRunOut)
{
    char tmpl[] = "/tmp/vortex-particles-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    IMG_SavePNG(s, (dir + "/dot.png").c_str());
    SDL_FreeSurface(s);
    // Builds one numeric entry of the property list; the values are written as reals, even the
    // whole ones.
    auto key = [](const char* k, double v) { return std::string("<key>") + k + "</key><real>" + std::to_string(v) + "</real>"; };
    std::ofstream(dir + "/burst.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << key("maxParticles", 50) << key("duration", 0.2)
        << key("particleLifespan", 0.5) << key("angle", 90) << key("speed", 100) << key("emitterType", 0)
        << key("startParticleSize", 16) << key("finishParticleSize", 4) << key("startColorRed", 1)
        << key("startColorGreen", 1) << key("startColorBlue", 1) << key("startColorAlpha", 1)
        << key("finishColorAlpha", 0) << key("blendFuncSource", 770) << key("blendFuncDestination", 1)
        << "<key>textureFileName</key><string>dot.png</string></dict></plist>";
    ParticleSystem* p = ParticleSystem::create(dir + "/burst.plist");
    p->setPosition(240, 400);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p);
    // The blend mode comes from the two blendFunc numbers in the file, which together read back as
    // additive.
    EXPECT_EQ(p->getBlendMode(), BlendMode::Additive);
    // The emitter takes itself out of the scene when it is done, so this reference keeps it alive
    // for the checks after that.
    p->retain();
    runner->step(6);
    EXPECT_GT(p->getParticleCount(), 0u);
    for (const Vec2& pos : p->getParticlePositions()) EXPECT_GE(pos.y, -1.0f) << "angle 90 flies up";
    // Emission lasts 0.2 s and a particle 0.5 s, so the last one is gone after about 0.7 s; at
    // 1/60 s a step, the 66 steps so far make 1.1 s.
    runner->step(60);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(p->getParent(), nullptr) << "removed when done";
    p->release();

    // A second emitter of the same file (its definition kept from the first).
    ParticleSystem* again = ParticleSystem::create(dir + "/burst.plist");
    again->setPosition(240, 400);
    scene->addChild(again);
    runner->step(6);
    EXPECT_GT(again->getParticleCount(), 0u);

    ParticleSystem* broken = ParticleSystem::create(dir + "/nothing.plist");
    // A missing definition gives an emitter that never emits, not null, so it can be added and
    // stepped like any other.
    ASSERT_NE(broken, nullptr);
    scene->addChild(broken);
    runner->step(5);
    EXPECT_EQ(broken->getParticleCount(), 0u);
    // A file that could not be read is tried again once it is there.
    std::filesystem::copy_file(dir + "/dot.png", dir + "/dot2.png");
    // Names dot2.png, which no earlier emitter used, so the picture cannot come from what dot.png
    // left in the texture cache.
    std::ofstream(dir + "/nothing.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" << key("maxParticles", 10) << key("duration", 0.2)
        << key("particleLifespan", 0.5) << key("speed", 10) << key("emitterType", 0) << key("startParticleSize", 4)
        << key("startColorAlpha", 1) << "<key>textureFileName</key><string>dot2.png</string></dict></plist>";
    ParticleSystem* mended = ParticleSystem::create(dir + "/nothing.plist");
    scene->addChild(mended);
    runner->step(6);
    EXPECT_GT(mended->getParticleCount(), 0u);
    std::remove((dir + "/nothing.plist").c_str());
    std::remove((dir + "/dot2.png").c_str());
    std::remove((dir + "/dot.png").c_str());
    std::remove((dir + "/burst.plist").c_str());
    rmdir(dir.c_str());
}

TEST_F(RenderTest, MissingPicturesLeaveEmptyNodes)
{
    Sprite* a = Sprite::create("no/such/file.png");
    Sprite* b = Sprite::createWithSpriteFrameName("no-such-frame.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTexture(), nullptr);
    EXPECT_EQ(b->getContentSize(), Size::ZERO);
    scene->addChild(a);
    scene->addChild(b);
    // Drawing nodes that have no texture must get through without a crash; there is no pixel to
    // compare.
    frame();
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("no/such.plist"));
}


TEST_F(RenderTest, SubRectanglesDrawnOneToOneReproduceTheirTexels)
{
    // The helper calls back into frame() to draw and returns one text for each mismatch.
    // ADD_FAILURE does not stop the loop, so a run reports the whole list and not just the first.
    for (const std::string& wrong : testsupport::subRectangleMismatches(scene, runner->getView(), [&] { frame(); }))
        ADD_FAILURE() << wrong;
}

}  // namespace
