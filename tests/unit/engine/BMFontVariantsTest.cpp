// BMFont text files as other tools write them: tab separators, one-channel pages, several pages, and
// characters the font lacks.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "core/Director.h"
#include "platform/HeadlessRunner.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"
#include "scene/TextureCache.h"
#include "support/ConfigTestSupport.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::writeFile;

namespace {

class BMFontVariantsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance()->reset();
        runner = new HeadlessRunner(true);
        scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)), -100);  // blue
        Director::getInstance()->runWithScene(scene);
        runner->step(1);
    }
    void TearDown() override
    {
        BMFontConfiguration::purgeCache();
        TextureCache::getInstance()->removeAllTextures();
        delete runner;
    }
    // A 32 x 32 page: a 10 x 10 square of `value` at (0, 0) with a 4 x 4 hole of 0 in its middle,
    // and a full square of `value` at (16, 0).
    void page(const std::string& name, bool oneChannel, SDL_Color colour)
    {
        SDL_Surface* s = oneChannel ? SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 8, SDL_PIXELFORMAT_INDEX8)
                                    : SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        Uint32 on = 255, off = 0;
        if (oneChannel) {
            SDL_Color grey[256];
            for (int i = 0; i < 256; ++i) grey[i] = SDL_Color{Uint8(i), Uint8(i), Uint8(i), 255};
            SDL_SetPaletteColors(s->format->palette, grey, 0, 256);
        } else {
            on = SDL_MapRGBA(s->format, colour.r, colour.g, colour.b, 255);
            off = SDL_MapRGBA(s->format, 0, 0, 0, 0);
        }
        SDL_FillRect(s, nullptr, off);
        SDL_Rect square{0, 0, 10, 10}, hole{3, 3, 4, 4}, full{16, 0, 10, 10};
        SDL_FillRect(s, &square, on);
        SDL_FillRect(s, &hole, off);
        SDL_FillRect(s, &full, on);
        IMG_SavePNG(s, dir.file(name).c_str());
        SDL_FreeSurface(s);
    }
    Label* show(const std::string& font, const std::string& text)
    {
        Label* label = Label::createWithBMFont(font, text);
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(100, 100);
        scene->addChild(label);
        runner->step(1);
        runner->render();
        return label;
    }
    Color4B at(float x, float y) { return runner->pixelAt(Vec2(x, y)); }
    static bool isWhite(Color4B c) { return c.r > 220 && c.g > 220 && c.b > 220; }
    static bool isBlue(Color4B c) { return c.b > 200 && c.r < 40 && c.g < 40; }
    static bool isRed(Color4B c) { return c.r > 200 && c.g < 40 && c.b < 40; }
    static bool isGreen(Color4B c) { return c.g > 200 && c.r < 40 && c.b < 40; }

    HeadlessRunner* runner = nullptr;
    Scene* scene = nullptr;
    testsupport::TempDir dir;
};

// Line height 10; "A" is the square with a hole, "B" the full square, both advancing 12.
std::string font(const std::string& common, const std::string& pages, const char* sep = " ")
{
    std::string text = "info face=\"v\" size=10\ncommon lineHeight=10 base=10 " + common + "\n" + pages +
                       "char id=65 x=0 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                       "char id=66 x=16 y=0 width=10 height=10 xoffset=0 yoffset=0 xadvance=12 page=0\n"
                       "kerning first=65 second=66 amount=-1\n";
    std::string out;
    for (char c : text) out += c == ' ' ? std::string(sep) : std::string(1, c);
    return out;
}

TEST_F(BMFontVariantsTest, TabsSeparateFieldsAsSpacesDo)
{
    page("p.png", false, SDL_Color{255, 0, 0, 255});
    writeFile(dir.file("spaces.fnt"), font("pages=1", "page id=0 file=\"p.png\"\n"));
    writeFile(dir.file("tabs.fnt"), font("pages=1", "page id=0 file=\"p.png\"\n", "\t"));
    writeFile(dir.file("mixed.fnt"), font("pages=1", "page id=0 file=\"p.png\"\n", " \t "));
    for (const char* name : {"spaces.fnt", "tabs.fnt", "mixed.fnt"}) {
        SCOPED_TRACE(name);
        BMFontConfiguration* f = BMFontConfiguration::getOrLoad(dir.file(name));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lineHeight, 10);
        ASSERT_EQ(f->glyphs.count(66), 1u);
        EXPECT_EQ(f->glyphs.at(66).x, 16);
        EXPECT_EQ(f->glyphs.at(66).xadvance, 12);
        EXPECT_EQ(f->kernings.at({65, 66}), -1);
        EXPECT_EQ(f->pageFiles.at(0), dir.file("p.png"));
    }
}

// A grey page whose font keeps the glyphs in alpha: the grey is the glyph's coverage, drawn in white,
// and the background shows around and inside it (it used to be an opaque black box).
TEST_F(BMFontVariantsTest, OneChannelPagesAreTheGlyphsAlpha)
{
    page("grey.png", true, SDL_Color{});
    writeFile(dir.file("grey.fnt"),
              font("pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4", "page id=0 file=\"grey.png\"\n"));
    Label* label = show(dir.file("grey.fnt"), "A");
    ASSERT_NE(label->getFontConfiguration(), nullptr);
    EXPECT_EQ(label->getFontConfiguration()->channels[0], 0);
    EXPECT_TRUE(isWhite(at(101, 101)));
    EXPECT_TRUE(isWhite(at(108, 108)));
    EXPECT_TRUE(isBlue(at(105, 105))) << "the hole shows the background";
    EXPECT_TRUE(isBlue(at(112, 105))) << "right of the glyph";

    // The same picture with its glyphs in the colour channels (no channel fields) stays as drawn.
    writeFile(dir.file("plain.fnt"), font("pages=1", "page id=0 file=\"grey.png\"\n"));
    label->removeFromParent();
    show(dir.file("plain.fnt"), "A");
    EXPECT_TRUE(isWhite(at(101, 101)));
    EXPECT_FALSE(isBlue(at(105, 105))) << "an opaque picture without channel fields is drawn opaque";
}

TEST_F(BMFontVariantsTest, GlyphsComeFromTheirOwnPages)
{
    page("red.png", false, SDL_Color{255, 0, 0, 255});
    page("green.png", false, SDL_Color{0, 255, 0, 255});
    std::string text = font("pages=2", "page id=0 file=\"red.png\"\npage id=1 file=\"green.png\"\n");
    size_t b = text.find("char id=66");
    text.replace(text.find("page=0", b), 6, "page=1");
    writeFile(dir.file("two.fnt"), text);
    show(dir.file("two.fnt"), "AB");
    EXPECT_TRUE(isRed(at(101, 101)));
    EXPECT_TRUE(isGreen(at(113, 105)));  // B from the second page, 12 - 1 along
}

TEST_F(BMFontVariantsTest, EachMissingCharacterIsLoggedOncePerFont)
{
    page("p.png", false, SDL_Color{255, 0, 0, 255});
    writeFile(dir.file("f.fnt"), font("pages=1", "page id=0 file=\"p.png\"\n"));
    writeFile(dir.file("g.fnt"), font("pages=1", "page id=0 file=\"p.png\"\n"));
    LogCapture log;
    Label* label = show(dir.file("f.fnt"), "AXB\xc3\xa9X");
    label->setString("XXA");
    show(dir.file("g.fnt"), "X");
    EXPECT_EQ(log.count("Label: font " + dir.file("f.fnt") + " has no glyph for U+0058; it is left out"), 1u);
    EXPECT_EQ(log.count("Label: font " + dir.file("f.fnt") + " has no glyph for U+00E9; it is left out"), 1u);
    EXPECT_EQ(log.count("Label: font " + dir.file("g.fnt") + " has no glyph for U+0058"), 1u);
    EXPECT_EQ(log.count("has no glyph"), 3u);
}


// A font as other tools write it (tests/fixtures/exports/Blocky.fnt): tab separators, a one-channel
// page 121 x 31 pixels (not a power of two), and 2 pixels of padding round every glyph, which the
// offsets take back. Each font pixel is a 3 x 3 block; every block lands where the glyph's bitmap says.
TEST_F(BMFontVariantsTest, PaddedOneChannelFontFromAnotherToolDrawsEveryPixel)
{
    const std::string file = std::string(VORTEX_FIXTURES) + "/exports/Blocky.fnt";
    struct Letter {
        const char* text;
        const char* rows[7];
    } letters[] = {
        {"C", {"01111", "10000", "10000", "10000", "10000", "10000", "01111"}},
        {"o", {"00000", "00000", "01110", "10001", "10001", "10001", "01110"}},
        {"B", {"11110", "10001", "11110", "10001", "10001", "10001", "11110"}},
    };
    for (const Letter& l : letters) {
        SCOPED_TRACE(l.text);
        Label* label = show(file, l.text);
        BMFontConfiguration* font = label->getFontConfiguration();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ((std::vector<int>(font->padding, font->padding + 4)), (std::vector<int>{2, 2, 2, 2}));
        EXPECT_EQ(label->getContentSize(), Size(18, 26));
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c) {
                // The block's centre: 3 points a pixel, rows from the top of the 26-point line less the padding.
                Color4B got = at(100 + 3 * c + 1.5f, 100 + 24 - 3 * r - 1.5f);
                if (l.rows[r][c] == '1')
                    EXPECT_TRUE(isWhite(got)) << "pixel " << c << "," << r << " should be ink";
                else
                    EXPECT_TRUE(isBlue(got)) << "pixel " << c << "," << r << " should show the background";
            }
        // Nothing of the padding or of the neighbouring glyphs bleeds in round the letter.
        for (float x : {99.5f, 115.5f, 116.5f})
            for (float y = 100.5f; y < 126; y += 1) EXPECT_TRUE(isBlue(at(x, y))) << x << "," << y;
        label->removeFromParent();
    }
}

}  // namespace
