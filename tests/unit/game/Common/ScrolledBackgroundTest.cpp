/*
 * Puts scrolling backgrounds in a running scene and checks where their tiles stand after a counted
 * number of steps. Before each test the fixture writes a blank 8 x 512 picture to a temporary
 * folder and starts a scene. The tests then load that picture by its path, set a speed and step.
 * The picture's size against a view of 480 x 800 fixes the tile counts and the step at which a
 * tile wraps.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "Common/ScrolledBackground.h"
#include "scene/TextureCache.h"
#include "support/ConfigTestSupport.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ScrolledBackgroundTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        picture = dir.file("tile.png");
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 512, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(IMG_SavePNG(s, picture.c_str()), 0);
        SDL_FreeSurface(s);
        scene = runScene();
    }
    void TearDown() override
    {
        // The texture cache is shared between tests, so the entry under this test's path is taken
        // out again.
        TextureCache::getInstance()->removeTextureForKey(picture);
        EngineTest::TearDown();
    }
    // Every tile sits on the one below it: no gap, no overlap.
    static void expectSeamless(const ScrolledBackground* bg)
    {
        std::vector<float> ys;
        for (Sprite* t : bg->getTiles()) ys.push_back(t->getPositionY());
        // Once a tile has wrapped, the list order is no longer the order on screen, so the heights
        // are sorted before neighbours are compared.
        std::sort(ys.begin(), ys.end());
        for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_FLOAT_EQ(ys[i] - ys[i - 1], 512);
        // Together with the next check: the column covers the view's height from 0 to 800.
        EXPECT_LE(ys.front(), 0);
        EXPECT_GE(ys.back() + 512, 800);
    }

    testsupport::TempDir dir;
    std::string picture;
    Scene* scene = nullptr;
};

TEST_F(ScrolledBackgroundTest, TilesWrapWithoutASeam)
{
    ScrolledBackground* bg = ScrolledBackground::createWithSpriteFrameName(picture);
    ASSERT_NE(bg, nullptr);
    scene->addChild(bg);
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0, 0));
    bg->setSpeedY(-2);
    ASSERT_EQ(bg->getTiles().size(), 3u);  // 800 / 512 + 2
    Sprite* first = bg->getTiles().at(0);

    // 255 steps of -2 leave the top edge at -510 + 512 = 2, still in view, so nothing has wrapped
    // yet.
    step(255);
    EXPECT_FLOAT_EQ(first->getPositionY(), -510);
    EXPECT_EQ(bg->getHeadIndex(), 0);
    // Step 256 brings the tile to -512, and a wrap lifts it by the whole column: -512 + 3 * 512 =
    // 1024.
    step(1);
    // Left the bottom completely: on top of the column now.
    EXPECT_FLOAT_EQ(first->getPositionY(), 1024);
    EXPECT_EQ(bg->getHeadIndex(), 1);
    expectSeamless(bg);

    // Many wraps later, still one column.
    step(2000);
    expectSeamless(bg);
}

TEST_F(ScrolledBackgroundTest, ZeroSpeedStaysAndSidewaysTilesByWidth)
{
    ScrolledBackground* still = ScrolledBackground::createWithSpriteFrameName(picture);
    scene->addChild(still);
    still->setSpeedY(0);
    step(30);
    for (std::size_t i = 0; i < still->getTiles().size(); ++i)
        EXPECT_FLOAT_EQ(still->getTiles().at(i)->getPositionY(), 512.0f * i);

    ScrolledBackground* sideways = ScrolledBackground::createWithSpriteFrameName(picture);
    scene->addChild(sideways);
    sideways->setSpeedX(-1);
    ASSERT_EQ(sideways->getTiles().size(), 62u);  // 480 / 8 + 2
    // Eight steps of -1 take the first tile to -8, and the wrap adds 62 * 8 = 496, which gives
    // 488.
    step(8);
    EXPECT_EQ(sideways->getHeadIndex(), 1);
    EXPECT_FLOAT_EQ(sideways->getTiles().at(0)->getPositionX(), 61 * 8.0f);
}

TEST_F(ScrolledBackgroundTest, UnreadablePictureGivesNoBackground)
{
    testsupport::LogCapture log;
    EXPECT_EQ(ScrolledBackground::createWithSpriteFrameName(dir.file("missing.png")), nullptr);
    EXPECT_TRUE(log.contains("missing.png"));
}

}  // namespace
