// Fonts, property lists and text widgets given numbers far outside what their fields hold, and file
// names that climb out of the resources.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "platform/Plist.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"
#include "support/ConfigTestSupport.h"
#include "ui/Text.h"

using namespace engine;
using testsupport::LogCapture;
using testsupport::writeFile;

namespace {

// Gives each test its own temporary directory as the resource root, holding a white 16 x 16
// page.png for fonts, sheets and emitters to name. The helpers write the text of a font or a
// property list around the one value under test.
class NumbersFromFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance()->reset();
        runner = new HeadlessRunner(true, 64, 64);
        // The root belongs to a shared singleton, so the old one is kept here and put back in
        // TearDown.
        savedRoot = FileUtils::getInstance()->getResourceRoot();
        FileUtils::getInstance()->setResourceRoot(dir.path());
        SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        // All bits set is opaque white whatever the order of the channels.
        SDL_FillRect(page, nullptr, 0xffffffffu);
        IMG_SavePNG(page, dir.file("page.png").c_str());
        SDL_FreeSurface(page);
    }
    void TearDown() override
    {
        // The caches are shared by the whole process, so what was loaded from this directory is
        // dropped before later tests run.
        BMFontConfiguration::purgeCache();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setResourceRoot(savedRoot);
        delete runner;
    }
    // A font with the given common line and one glyph "A" with the given advance.
    std::string font(const std::string& common, const std::string& advance, const std::string& page = "page.png")
    {
        // The kerning between two A's is far out of range in every font made here, so each width
        // that has a pair of them includes the bounded -65536.
        writeFile(dir.file("f.fnt"), "info face=\"n\" size=8\ncommon " + common + " base=6 pages=1\npage id=0 file=\"" +
                                         page + "\"\nchar id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=" +
                                         advance + " page=0\nkerning first=65 second=65 amount=-99999999999\n");
        // Each call rewrites the same path, so without the purge a second case would get the font
        // of the first.
        BMFontConfiguration::purgeCache();
        return dir.file("f.fnt");
    }
    static std::string plist(const std::string& body)
    {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    }
    HeadlessRunner* runner = nullptr;
    testsupport::TempDir dir;
    std::string savedRoot;
};

// Line heights and advances are bounded, so a height times the line count and a line's width stay
// exact sums far inside int's range.
TEST_F(NumbersFromFilesTest, FontMetricsAreBounded)
{
    // In the first row 12 x 1000 lines gives 12000, and 5 + 5 - 65536 is negative. In the last row
    // the line height 65537 is cut to 65536, and two advances of 65536 less the kerning leave
    // 65536.
    struct Case {
        const char* lineHeight;
        const char* advance;
        float height;  // of 1000 lines
        float width;   // of "AA": two advances and a kerning
    } cases[] = {
        {"lineHeight=12", "5", 12000, 10 - 65536},
        {"lineHeight=99999999999", "99999999999", 65536000, 65536 * 2 - 65536},
        {"lineHeight=2147483647", "-99999999999", 65536000, 0},
        {"lineHeight=65537", "65536", 65536000, 65536},
    };
    std::string text = "AA";
    // Adds 999 lines to the first one, which makes 1000.
    for (int i = 1; i < 1000; ++i) text += "\nA";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineHeight);
        Label* label = Label::createWithBMFont(font(c.lineHeight, c.advance), text);
        ASSERT_NE(label->getFontConfiguration(), nullptr);
        EXPECT_LE(label->getFontConfiguration()->lineHeight, 65536);
        EXPECT_EQ(label->getStringNumLines(), 1000);
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.height);
        // Back to a single line, so the width is that of the one pair.
        label->setString("AA");
        // A line whose advances and kerning add up to less than nothing has width 0, not a
        // negative one.
        EXPECT_FLOAT_EQ(label->getContentSize().width, std::max(0.0f, c.width));
    }
    LogCapture log;
    // A negative line height is not pulled into range like a large one: the whole font is refused
    // with a logged line.
    EXPECT_EQ(BMFontConfiguration::getOrLoad(font("lineHeight=-99999999999", "5")), nullptr);
    EXPECT_TRUE(log.contains("no common line with a line height"));
}

// Widths that no int holds are clamped before the label gets them; the text lays out on one line.
TEST_F(NumbersFromFilesTest, TextWidgetWidthsBeyondInt)
{
    std::string fnt = font("lineHeight=10", "5");
    // Converting a float that int cannot hold, infinity or NaN to int is undefined in C++, so the
    // bound has to be applied while the value is still a float.
    for (float width : {3e38f, 1e10f, -1e10f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(width);
        ui::Text* text = ui::Text::create();
        text->setString("A A A A");
        // The width is set before there is a font, so the widget must keep it until the text can
        // be laid out.
        text->setMaxLineWidth(width);
        ASSERT_TRUE(text->setFontName(fnt));
        ASSERT_NE(text->getLabel(), nullptr);
        // The text has three spaces it could break at, so one line shows that none of these
        // widths, the negative one and NaN included, was taken for a narrow limit.
        EXPECT_EQ(text->getLabel()->getStringNumLines(), 1);
    }
}

TEST_F(NumbersFromFilesTest, PlistIntegersClampIntoInt)
{
    // The integers are one past each end of int. 1e999 is beyond double as well and still ends at
    // the upper bound; nan has no nearest integer, so the caller's fallback is returned; -2.9 is
    // cut towards zero.
    struct Case {
        const char* element;
        int value;
    } cases[] = {
        {"<real>1e300</real>", INT_MAX},
        {"<real>-1e300</real>", INT_MIN},
        {"<integer>2147483648</integer>", INT_MAX},
        {"<integer>-2147483649</integer>", INT_MIN},
        {"<string>1e999</string>", INT_MAX},
        {"<string>nan</string>", -7},
        {"<real>-2.9</real>", -2},
        {"<true/>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        PlistValue root;
        std::string error;
        ASSERT_TRUE(Plist::parse(plist(std::string("<key>n</key>") + c.element), root, error)) << error;
        // The fallback -7 is none of the other rows' results, so getting it shows that the value
        // was rejected and not converted.
        EXPECT_EQ(root["n"].asInt(-7), c.value);
    }

    // What the readers make of them: the emitter's capacity stays within its bound, a sheet of an
    // impossible format is refused with a line.
    for (const char* count : {"1e300", "-1e300", "2147483648"}) {
        SCOPED_TRACE(count);
        writeFile(dir.file("p.plist"), plist(std::string("<key>maxParticles</key><real>") + count +
                                             "</real><key>particleLifespan</key><real>1</real>"
                                             "<key>textureFileName</key><string>page.png</string>"));
        ParticleSystem* p = ParticleSystem::create(dir.file("p.plist"));
        ASSERT_NE(p, nullptr);
        // The negative count comes out as 0 and the two large ones as the cap of 100000.
        EXPECT_EQ(p->getTotalParticles(), count[0] == '-' ? 0u : 100000u);
    }
    writeFile(dir.file("s.plist"), plist("<key>frames</key><dict><key>a</key><dict/></dict>"
                                         "<key>metadata</key><dict><key>format</key><real>1e300</real>"
                                         "<key>textureFileName</key><string>page.png</string></dict>"));
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("s.plist")));
    // The message shows the number after clamping: 1e300 has become 2147483647, the largest int.
    EXPECT_TRUE(log.contains("has unsupported format 2147483647"));
}

// Pictures named by a font, a sheet or an emitter are read only from below the resources.
TEST_F(NumbersFromFilesTest, PicturesNamedOutsideTheResourcesAreRefused)
{
    // Has enough steps upwards to leave the temporary directory, and is relative, so it is joined
    // to the directory of the file that names it.
    const std::string outside = "../../../../../../../../etc/passwd";
    LogCapture log;
    EXPECT_EQ(BMFontConfiguration::getOrLoad(font("lineHeight=10", "5", outside)), nullptr);
    writeFile(dir.file("s.plist"), plist("<key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
                                         "<integer>2</integer><key>textureFileName</key><string>" +
                                         outside + "</string></dict>"));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("s.plist")));
    // The emitter uses an absolute path, the other way to point outside the root.
    writeFile(dir.file("p.plist"), plist("<key>maxParticles</key><integer>5</integer><key>textureFileName</key>"
                                         "<string>/etc/passwd</string>"));
    ParticleSystem* p = ParticleSystem::create(dir.file("p.plist"));
    ASSERT_NE(p, nullptr);
    // The emitter is still created, without a texture, whereas the font and the sheet above fail
    // as a whole.
    EXPECT_EQ(p->getTexture(), nullptr);
    // One refusal each for the font, the sheet and the emitter.
    EXPECT_EQ(log.count("FileUtils: refused"), 3u);
    EXPECT_TRUE(log.contains("refused \"" + dir.path() + "/" + outside + "\" named by " + dir.file("f.fnt")));
    EXPECT_TRUE(log.contains("refused \"/etc/passwd\" named by " + dir.file("p.plist")));
    // The refused path must not have reached the texture cache either.
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey("/etc/passwd"), nullptr);
}

}  // namespace
