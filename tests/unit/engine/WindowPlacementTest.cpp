/*
 * Checks how a window's kept size and place survive being written as JSON, read back, and fitted
 * to the displays that are present now. The first test sends a placement through toJson and parse,
 * then feeds parse a table of refused texts. The second runs fittedTo over two displays held as
 * plain rectangles. Both tables carry the expected outcome in the row, so a new case needs no new
 * code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WindowPlacement.h"

using namespace engine;

namespace {

TEST(WindowPlacement, ReadsWhatItWritesAndRefusesWhatIsNotAPlacement)
{
    WindowPlacement p;
    p.x = -1200;  // a display left of the main one
    p.y = 40;
    p.width = 640;
    p.height = 1000;
    p.positioned = true;
    p.fullscreen = true;
    WindowPlacement back;
    std::string error;
    ASSERT_TRUE(WindowPlacement::parse(p.toJson(), back, error)) << error;
    EXPECT_EQ(back.x, -1200);
    EXPECT_EQ(back.y, 40);
    EXPECT_EQ(back.width, 640);
    EXPECT_EQ(back.height, 1000);
    EXPECT_TRUE(back.positioned);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(back.maximised);

    // back still holds positioned = true from the first parse, so the false below shows that parse
    // resets a place the text does not give.
    ASSERT_TRUE(WindowPlacement::parse("{\"width\": 432, \"height\": 720}", back, error)) << error;
    EXPECT_FALSE(back.positioned) << "no place kept: the window is centred";

    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {"", "not a JSON object"},
        {"[432, 720]", "not a JSON object"},
        {"{\"width\": 432, \"height\": 7", "not a JSON object"},
        {"{\"height\": 720}", "\"width\" and \"height\" must be positive whole numbers"},
        {"{\"width\": 0, \"height\": 720}", "\"width\" and \"height\" must be positive whole numbers"},
        {"{\"width\": 432.5, \"height\": 720}", "\"width\" and \"height\" must be positive whole numbers"},
        {"{\"width\": \"432\", \"height\": 720}", "\"width\" and \"height\" must be positive whole numbers"},
        {"{\"width\": 432, \"height\": 720, \"x\": 5}", "\"x\" and \"y\" must be whole numbers, given together"},
        {"{\"width\": 432, \"height\": 720, \"x\": 5, \"y\": null}", "\"x\" and \"y\" must be whole numbers, given together"},
        {"{\"width\": 432, \"height\": 720, \"fullscreen\": 1}", "\"maximised\" and \"fullscreen\" must be true or false"},
    };
    for (const Case& c : cases) {
        WindowPlacement out;
        // 99 is a marker value: a parse that filled in the width before finding a later mistake
        // would overwrite it.
        out.width = 99;
        EXPECT_FALSE(WindowPlacement::parse(c.json, out, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
        EXPECT_EQ(out.width, 99) << c.json << ": a refused text leaves the placement alone";
    }
}

// Two displays side by side: 1920 x 1080 at the origin, 1280 x 1024 to its right.
TEST(WindowPlacement, IsBroughtBackOntoTheDisplays)
{
    // The second display ends at x = 1920 + 1280 = 3200, so a window at x = 3150 shows 50 of its
    // 432 columns and loses its place. One at y = 1050 keeps 30 rows above the bottom of the first
    // display and loses it too.
    const std::vector<Rect> displays = {Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)};
    struct Case {
        const char* what;
        int x, y, width, height;
        bool positioned;
        int wantX, wantY, wantWidth, wantHeight;
        bool wantPositioned;
    } cases[] = {
        {"on the first display", 100, 80, 432, 720, true, 100, 80, 432, 720, true},
        {"on the second display", 2000, 100, 432, 720, true, 2000, 100, 432, 720, true},
        {"taller than the second display", 2000, 0, 432, 2000, true, 2000, 0, 432, 1024, true},
        {"hanging off the right edge by most of its width", 3150, 100, 432, 720, true, 0, 0, 432, 720, false},
        {"far off every display", 9000, 9000, 432, 720, true, 0, 0, 432, 720, false},
        {"title bar above the top", 100, -300, 432, 720, true, 100, 0, 432, 720, true},
        {"top edge near the bottom", 100, 1050, 432, 720, true, 0, 0, 432, 720, false},
        {"smaller than the minimum", 100, 80, 50, 20, true, 100, 80, WindowPlacement::kMinWidth,
         WindowPlacement::kMinHeight, true},
        {"no place kept: sized for the first display", 0, 0, 4000, 4000, false, 0, 0, 1920, 1080, false},
    };
    for (const Case& c : cases) {
        WindowPlacement p;
        p.x = c.x;
        p.y = c.y;
        p.width = c.width;
        p.height = c.height;
        p.positioned = c.positioned;
        WindowPlacement f = p.fittedTo(displays);
        EXPECT_EQ(f.positioned, c.wantPositioned) << c.what;
        // A window that lost its place has no meaningful x and y, so the zeros in those rows are
        // fillers and are not compared.
        if (f.positioned) {
            EXPECT_EQ(f.x, c.wantX) << c.what;
            EXPECT_EQ(f.y, c.wantY) << c.what;
        }
        EXPECT_EQ(f.width, c.wantWidth) << c.what;
        EXPECT_EQ(f.height, c.wantHeight) << c.what;
    }
    // With no displays there is nothing to measure against, so the size must come back unchanged.
    WindowPlacement p;
    p.width = 432;
    p.height = 720;
    EXPECT_EQ(p.fittedTo({}).width, 432) << "no displays known: kept as it is";
}

}  // namespace
