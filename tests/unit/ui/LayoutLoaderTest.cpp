/*
 * Builds node trees and timelines from resource files and inline JSON, then checks their
 * properties and the lines logged on the way. A document that cannot be used as a whole gives a
 * null node, while a bad part inside a usable one is logged and left out and its node is still
 * built. Tests find nodes by name, cast them to the expected kind and stop if that fails, since
 * the checks after it dereference the result. UiLog gathers lines across loads until it is
 * cleared, so a count covers every load since the last clear.
 */
#include <gtest/gtest.h>

#include <climits>

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/LayoutLoader.h"
#include "ui/Panel.h"
#include "ui/Text.h"
#include "ui/Timeline.h"
#include "unit/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class LayoutLoaderTest : public UiTest {};

// Compares with a small tolerance, as the values have been through float conversion. A failure is
// reported at this line and not at the caller's, so the printed coordinates help to find the call.
void expectVec(const Vec2& v, float x, float y) { EXPECT_TRUE(v.fuzzyEquals(Vec2(x, y), 1e-4f)) << v.x << ", " << v.y; }

TEST_F(LayoutLoaderTest, BuildsTheTreeWithEveryPropertyAsWritten)
{
    RefPtr<Node> root = LayoutLoader::createNode("ui/menu.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getName(), "Menu");
    EXPECT_EQ(root->getContentSize(), Size(480, 800));
    expectVec(root->getAnchorPoint(), 0, 0);
    // The six are Logo, ListBg, CheckBoxSound, Banner, Title and ButtonOff. The other named nodes
    // sit deeper and are looked up with findByName.
    EXPECT_EQ(root->getChildrenCount(), 6u);

    // The cast checks two things at once: null means that the child is missing or that it was
    // built as another kind.
    auto* logo = dynamic_cast<Sprite*>(root->getChildByName("Logo"));
    ASSERT_NE(logo, nullptr);
    expectVec(logo->getPosition(), 240, 700);
    expectVec(logo->getAnchorPoint(), 0.5f, 0.5f);
    EXPECT_EQ(logo->getContentSize(), Size(100, 40));
    EXPECT_FLOAT_EQ(logo->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(logo->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(logo->getRotation(), 15);
    EXPECT_EQ(logo->getOpacity(), 128);
    EXPECT_EQ(logo->getColor(), Color3B(255, 0, 0));
    EXPECT_EQ(logo->getLocalZOrder(), 2);
    EXPECT_EQ(logo->getTag(), 7);
    EXPECT_TRUE(logo->isFlippedX());
    EXPECT_FALSE(logo->isFlippedY());
    EXPECT_TRUE(logo->isVisible());

    auto* list = dynamic_cast<Panel*>(root->getChildByName("ListBg"));
    ASSERT_NE(list, nullptr);
    expectVec(list->getAnchorPoint(), 0, 0);
    EXPECT_EQ(list->getContentSize(), Size(400, 500));
    EXPECT_TRUE(list->hasBackground());
    EXPECT_EQ(list->getBackgroundColor(), Color3B(0, 0, 64));
    // The background has an opacity of its own, apart from the opacity of the node.
    EXPECT_EQ(list->getBackgroundOpacity(), 128);
    EXPECT_TRUE(list->isClippingEnabled());
    EXPECT_EQ(root->getChildByName("LabelScore"), nullptr) << "getChildByName looks at the first level only";

    auto* ok = findByName<Button>(root, "ButtonOk");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->getParent(), list);
    EXPECT_EQ(ok->getContentSize(), Size(120, 50)) << "a button is as big as its normal picture";
    ASSERT_NE(ok->getPressedPicture(), nullptr);
    // Compares with the cached frame, which shows that the picture was resolved by frame name and
    // not loaded as a file.
    EXPECT_TRUE(ok->getPressedPicture()->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("ui-button-down.png")));
    EXPECT_NE(ok->getDisabledPicture(), nullptr);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_EQ(ok->getTitleText(), "OK");
    ASSERT_NE(ok->getTitleLabel(), nullptr);
    EXPECT_EQ(ok->getTitleLabel()->getString(), "OK");
    EXPECT_EQ(ok->getTitleLabel()->getColor(), Color3B(10, 20, 30));
    // The pictures and the title are the button's own parts, not children.
    ASSERT_EQ(ok->getChildrenCount(), 1u);
    Node* badge = ok->getChildByName("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(findByName(root, "Badge"), badge) << "found two levels down";
    EXPECT_EQ(badge->getContentSize(), Size(20, 20));

    auto* score = findByName<Text>(root, "LabelScore");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "SCORE 10");
    EXPECT_EQ(score->getFontName(), "ui/font.fnt");
    EXPECT_EQ(score->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
    // The limit of 80 is wider than the 64 points of text, so the string stays on one line.
    EXPECT_FLOAT_EQ(score->getMaxLineWidth(), 80);
    EXPECT_EQ(score->getContentSize(), Size(64, 12)) << "8 glyphs of 8 points, one 12-point line";
    expectVec(score->getAnchorPoint(), 0.5f, 0.5f);
    auto* wrapped = findByName<Text>(root, "LabelWrapped");
    ASSERT_NE(wrapped, nullptr);
    // The longer line has five glyphs, 5 x 8 = 40, and two lines of 12 points make 24. The size is
    // that of the text and not the 48 points allowed.
    EXPECT_EQ(wrapped->getContentSize(), Size(40, 24)) << "wrapped at 48 points into two lines";
    expectVec(wrapped->getAnchorPoint(), 0, 0);

    auto* sound = dynamic_cast<CheckBox*>(root->getChildByName("CheckBoxSound"));
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->isSelected());
    EXPECT_EQ(sound->getContentSize(), Size(32, 32));
    ASSERT_NE(sound->getCrossPicture(), nullptr);
    EXPECT_TRUE(sound->getCrossPicture()->isVisible());

    auto* banner = dynamic_cast<ImageView*>(root->getChildByName("Banner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    expectVec(banner->getAnchorPoint(), 0, 1);
    EXPECT_EQ(banner->getContentSize(), Size(200, 50));
    ASSERT_NE(banner->getPicture(), nullptr);
    // The picture is 100 x 40, so filling 200 x 50 takes 200 / 100 = 2 across and 50 / 40 = 1.25
    // up. The scale sits on the inner picture, while the widget itself reports the given size.
    EXPECT_FLOAT_EQ(banner->getPicture()->getScaleX(), 2.0f) << "the picture is stretched to the given size";
    EXPECT_FLOAT_EQ(banner->getPicture()->getScaleY(), 1.25f);

    auto* title = dynamic_cast<TextBMFont*>(root->getChildByName("Title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "HI");
    // Different values on the two axes, so a loader that applied one scale to both would fail
    // here.
    EXPECT_FLOAT_EQ(title->getScaleX(), 2);
    EXPECT_FLOAT_EQ(title->getScaleY(), 3);

    auto* off = dynamic_cast<Button*>(root->getChildByName("ButtonOff"));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(off->getContentSize(), Size(80, 30));
    EXPECT_EQ(off->getShownPicture(), off->getNormalPicture()) << "no disabled picture: the normal one shows";

    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(UiLog::all().empty()) << UiLog::all().front();
}

TEST_F(LayoutLoaderTest, DrawOrderFollowsZOrder)
{
    RefPtr<Node> root = LayoutLoader::createNode("ui/menu.csb");
    ASSERT_TRUE(root);
    // Nothing is drawn in this test, so the sort is asked for by hand before the last child is
    // read.
    root->sortAllChildren();
    EXPECT_EQ(root->getChildren().back()->getName(), "Logo") << "zOrder 2 draws above the siblings at 0";
}

TEST_F(LayoutLoaderTest, UnreadableLayoutsGiveNullAndOneLineNamingTheFile)
{
    struct Case {
        const char* file;
        const char* says;
    };
    // Three ways to fail: a file that isn't there, one with an error at a known line, and one that
    // exists but holds something other than a layout.
    for (const Case& c : {Case{"ui/no-such-layout.csb", "cannot read"}, Case{"ui/broken.csb", "does not parse (line 5)"},
                          Case{"ui/font.fnt", "does not parse"}}) {
        UiLog::clear();
        EXPECT_EQ(LayoutLoader::createNode(c.file), nullptr) << c.file;
        // Together the two counts mean exactly one line was logged and that this line holds both
        // the file name and the reason.
        EXPECT_EQ(UiLog::all().size(), 1u) << c.file;
        EXPECT_EQ(UiLog::count({c.file, c.says}), 1u) << c.file;
    }
    UiLog::clear();
    // Both strings are valid JSON, so these loads get past the parser and are turned down for
    // their shape: the first is not an object, the second has no root.
    EXPECT_EQ(LayoutLoader::createNodeFromString("[1, 2]", "array.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createNodeFromString("{\"version\": 1}", "rootless.csb"), nullptr);
    EXPECT_EQ(UiLog::count({"array.csb", "not a layout"}), 1u);
    EXPECT_EQ(UiLog::count({"rootless.csb", "\"root\""}), 1u);
}

// Nesting far deeper than any layout is refused with one line, without recursing (a recursive reader
// overflowed the stack on it); real depths still load.
TEST_F(LayoutLoaderTest, NestingDeeperThanAnyLayoutIsRefused)
{
    const std::string head = "{\"version\": 1, \"root\": ";
    // The three openers nest by arrays alone, by child lists as a real layout does, and by a
    // member the loader has no use for, so the limit has to hold for any kind of nesting.
    for (const std::string& open : {std::string("["), std::string("{\"children\": ["), std::string("{\"a\":")}) {
        SCOPED_TRACE(open);
        std::string json = head;
        // The brackets are never closed, so the expected message also shows that the depth is
        // noticed before the missing ends are.
        for (int i = 0; i < 100000; ++i) json += open;
        UiLog::clear();
        EXPECT_EQ(LayoutLoader::createNodeFromString(json, "deep.csb"), nullptr);
        // The timeline loader answers bad input differently from the node loader: it returns an
        // empty timeline of duration 0, not null. Each of the two calls logs one line, hence the
        // count of 2.
        RefPtr<Timeline> empty(LayoutLoader::createTimelineFromString(json, "deep.csb"));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->getDuration(), 0);
        EXPECT_EQ(UiLog::count({"deep.csb", "nested deeper than 128 levels", "not loaded"}), 2u);
    }
    // 40 nodes inside each other (about 80 JSON levels) load.
    std::string tree, close;
    // Every node adds an object and an array, so 40 of them make 80 levels, well below 128. All
    // closing pieces are the same, so the order in which they are appended doesn't matter.
    for (int i = 0; i < 40; ++i) {
        tree += "{\"type\": \"Node\", \"name\": \"n" + std::to_string(i) + "\", \"children\": [";
        close += "]}";
    }
    RefPtr<Node> root(LayoutLoader::createNodeFromString(head + tree + "{\"name\": \"leaf\"}" + close + "}", "tall.csb"));
    ASSERT_TRUE(root);
    EXPECT_NE(findByName(root.get(), "leaf"), nullptr);
}

// Pictures and fonts a layout names are read only from below the resources.
TEST_F(LayoutLoaderTest, FilesNamedOutsideTheResourcesAreRefused)
{
    UiLog::clear();
    // A relative path that climbs out and two absolute ones, each reaching the loader through a
    // different member: a sprite's file, a text's font and a button's picture.
    RefPtr<Node> root(LayoutLoader::createNodeFromString(R"({"version": 1, "root": {"name": "r", "children": [
        {"type": "Sprite", "name": "s", "file": "../../../../../../etc/passwd"},
        {"type": "Text", "name": "t", "text": "x", "font": "/etc/passwd"},
        {"type": "Button", "name": "b", "normal": {"file": "/etc/shadow"}}]}})",
                                                         "outside.csb"));
    ASSERT_TRUE(root);
    EXPECT_NE(root->getChildByName("s"), nullptr);  // built without the picture
    EXPECT_EQ(UiLog::count({"refused \"../../../../../../etc/passwd\" named by outside.csb"}), 1u);
    EXPECT_EQ(UiLog::count({"refused \"/etc/passwd\" named by outside.csb"}), 1u);
    EXPECT_EQ(UiLog::count({"refused \"/etc/shadow\" named by outside.csb"}), 1u);
}

// A timeline's duration beyond int's range is clamped, not converted into undefined behaviour.
TEST_F(LayoutLoaderTest, TimelineDurationsBeyondIntAreClamped)
{
    // 2147483648 is INT_MAX + 1, the first whole number out of range; 4e9 would still fit an
    // unsigned 32-bit value, and 1e300 fits no integer type. They are kept as text so that the
    // JSON holds exactly these spellings.
    for (const char* duration : {"1e300", "2147483648", "4e9"}) {
        SCOPED_TRACE(duration);
        std::string json = std::string("{\"version\": 1, \"root\": {\"name\": \"r\"}, \"timeline\": {\"duration\": ") +
                           duration + ", \"tracks\": []}}";
        RefPtr<Timeline> timeline(LayoutLoader::createTimelineFromString(json, "long.csb"));
        ASSERT_TRUE(timeline);
        EXPECT_EQ(timeline->getDuration(), INT_MAX);
    }
}

TEST_F(LayoutLoaderTest, MissingPartsAreLoggedAndLeftOut)
{
    RefPtr<Node> root = LayoutLoader::createNode("ui/missing-parts.csb");
    ASSERT_TRUE(root);
    // All six children are there although five of them name something that cannot be found or
    // built and the sixth has bad values. The checks below go through them one by one.
    ASSERT_EQ(root->getChildrenCount(), 6u);

    auto* noFrame = dynamic_cast<Sprite*>(root->getChildByName("NoFrame"));
    ASSERT_NE(noFrame, nullptr);
    EXPECT_EQ(noFrame->getTexture(), nullptr);
    // The missing picture doesn't stop the sprite's other properties from being applied.
    expectVec(noFrame->getPosition(), 10, 20);
    auto* noFile = dynamic_cast<Sprite*>(root->getChildByName("NoFile"));
    ASSERT_NE(noFile, nullptr);
    EXPECT_EQ(noFile->getTexture(), nullptr);

    auto* half = dynamic_cast<Button*>(root->getChildByName("HalfButton"));
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half->getNormalPicture(), nullptr);
    EXPECT_EQ(half->getPressedPicture(), nullptr);
    // The size comes from the normal picture, so losing the pressed one doesn't change it.
    EXPECT_EQ(half->getContentSize(), Size(120, 50));

    auto* noFont = dynamic_cast<Text*>(root->getChildByName("NoFont"));
    ASSERT_NE(noFont, nullptr);
    EXPECT_EQ(noFont->getString(), "LOST");
    // Without its font the text keeps its string but has no label, so callers of getLabel() must
    // be ready for null.
    EXPECT_EQ(noFont->getLabel(), nullptr);

    Node* strange = root->getChildByName("Strange");
    ASSERT_NE(strange, nullptr);
    EXPECT_EQ(dynamic_cast<Widget*>(strange), nullptr) << "an unknown type is a plain node";
    expectVec(strange->getPosition(), 1, 2);
    EXPECT_NE(strange->getChildByName("InsideStrange"), nullptr) << "its children are still built";

    Node* bad = root->getChildByName("BadMembers");
    ASSERT_NE(bad, nullptr);
    // The unusable position and opacity leave the node at its defaults, (0, 0) and 255, while the
    // scale beside them is still read.
    expectVec(bad->getPosition(), 0, 0);
    EXPECT_FLOAT_EQ(bad->getScale(), 2) << "good members of the node are kept";
    EXPECT_EQ(bad->getOpacity(), 255);

    // One line per problem, each naming the layout and what is wrong.
    const char* f = "ui/missing-parts.csb";
    EXPECT_EQ(UiLog::count({f, "NoFrame", "no-such-frame.png"}), 1u);
    EXPECT_EQ(UiLog::count({f, "NoFile", "ui/pics/no-such.png"}), 1u);
    EXPECT_EQ(UiLog::count({f, "HalfButton", "ui/pics/no-such-pressed.png"}), 1u);
    EXPECT_EQ(UiLog::count({f, "NoFont", "ui/no-such.fnt"}), 1u);
    EXPECT_EQ(UiLog::count({f, "Strange", "Slider"}), 1u);
    EXPECT_EQ(UiLog::count({f, "BadMembers", "position"}), 1u);
    EXPECT_EQ(UiLog::count({f, "BadMembers", "opacity"}), 1u);
    // Seven lines in all match the seven counts above, so nothing else was logged and no problem
    // was reported twice.
    EXPECT_EQ(UiLog::all().size(), 7u);
}

TEST_F(LayoutLoaderTest, AnUndecodablePictureLeavesAnEmptySprite)
{
    // This layout has no version member and still loads.
    RefPtr<Node> root = LayoutLoader::createNodeFromString(
        R"({"root": {"children": [{"type": "ImageView", "name": "Bad", "file": "ui/pics/corrupt.png"},
                                   {"type": "Sprite", "name": "AlsoBad", "file": "ui/pics/corrupt.png"}]}})",
        "corrupt.csb");
    ASSERT_TRUE(root);
    auto* view = dynamic_cast<ImageView*>(root->getChildByName("Bad"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getPicture(), nullptr);
    // With no picture and no size in the layout, the view has nothing to take a size from and
    // stays at zero.
    EXPECT_EQ(view->getContentSize(), Size::ZERO);
    auto* sprite = dynamic_cast<Sprite*>(root->getChildByName("AlsoBad"));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    // At least one and not an exact number, because two nodes name the same file and the test
    // leaves open whether the second logs again.
    EXPECT_GE(UiLog::count({"ui/pics/corrupt.png"}), 1u);
}

TEST_F(LayoutLoaderTest, FindByNameOfAKindLogsWhatIsWrong)
{
    RefPtr<Node> root = LayoutLoader::createNode("ui/menu.csb");
    ASSERT_TRUE(root);
    EXPECT_EQ(findByName(root, "Menu"), root.get()) << "the root itself matches";
    // LabelScore exists but is a Text, so the typed search gives null and logs a wrong kind,
    // naming the root that was searched. A name that isn't there also gives null but logs a
    // different message, which tells the two mistakes apart.
    EXPECT_EQ(findByName<Button>(root, "LabelScore"), nullptr);
    EXPECT_EQ(findByName<Button>(root, "Nothing"), nullptr);
    EXPECT_EQ(UiLog::count({"wrong kind", "LabelScore", "Menu"}), 1u);
    EXPECT_EQ(UiLog::count({"no node named", "Nothing"}), 1u);
}

// The text is not on a scene and no frame runs, so its size has to be up to date straight after
// each setter.
TEST_F(LayoutLoaderTest, TextFollowsItsString)
{
    Text* t = Text::create("AB", "ui/font.fnt");
    ASSERT_NE(t->getLabel(), nullptr);
    EXPECT_EQ(t->getContentSize(), Size(16, 12));
    t->setString("ABCD EFGH");
    // Nine characters with the space, 9 x 8 = 72.
    EXPECT_EQ(t->getContentSize(), Size(72, 12));
    t->setMaxLineWidth(40);
    // "ABCD E" would need 48 points, more than 40, so the line breaks at the space. Each half is 4
    // x 8 = 32 wide, the space at the break adds nothing, and two lines are 24 high.
    EXPECT_EQ(t->getContentSize(), Size(32, 24));
    EXPECT_EQ(t->getLabel()->getStringNumLines(), 2);
    t->setOpacity(100);
    // The opacity is set on the widget and read from the label as displayed, so it has to be
    // passed down from parent to part.
    EXPECT_EQ(t->getLabel()->getDisplayedOpacity(), 100) << "opacity reaches the label";
}

}  // namespace
