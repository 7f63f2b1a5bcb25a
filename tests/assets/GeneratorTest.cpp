// The asset generator's own pieces (packer, trimming, sheet assembly, PNG encoding, recipes) and the
// program as the build runs it: on small source folders made here.
#include "AssetTestSupport.h"

#include "Fonts.h"
#include "Image.h"
#include "Packer.h"
#include "SpriteSheet.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace assettest;
using assetgen::Image;

namespace {

void expectValidPacking(const std::vector<assetgen::PackSize>& sizes, const assetgen::PackResult& r, int padding)
{
    ASSERT_EQ(r.places.size(), sizes.size());
    EXPECT_EQ(r.width & (r.width - 1), 0) << "width " << r.width << " is not a power of two";
    EXPECT_EQ(r.height & (r.height - 1), 0) << "height " << r.height << " is not a power of two";
    struct B {
        int x, y, w, h;
    };
    std::vector<B> boxes;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto& p = r.places[i];
        const B b{p.x, p.y, p.rotated ? sizes[i].h : sizes[i].w, p.rotated ? sizes[i].w : sizes[i].h};
        EXPECT_GE(b.x, 0);
        EXPECT_GE(b.y, 0);
        EXPECT_LE(b.x + b.w, r.width) << "rect " << i << " leaves the sheet";
        EXPECT_LE(b.y + b.h, r.height) << "rect " << i << " leaves the sheet";
        boxes.push_back(b);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const B &a = boxes[i], &b = boxes[j];
            // Apart by at least the padding on one axis.
            const bool apart = a.x + a.w + padding <= b.x || b.x + b.w + padding <= a.x ||
                               a.y + a.h + padding <= b.y || b.y + b.h + padding <= a.y;
            EXPECT_TRUE(apart) << "rects " << i << " and " << j << " overlap or lack padding";
        }
}

}  // namespace

TEST(Packer, PlacesEveryRectInsideWithPaddingAndNoOverlap)
{
    std::mt19937 rng(7);
    std::vector<std::pair<const char*, std::vector<assetgen::PackSize>>> cases;
    std::vector<assetgen::PackSize> mixed;
    for (int i = 0; i < 120; ++i)
        mixed.push_back({1 + int(rng() % 150), 1 + int(rng() % 150)});
    cases.push_back({"120 random", mixed});
    cases.push_back({"equal squares", std::vector<assetgen::PackSize>(64, {30, 30})});
    cases.push_back({"thin strips", {{400, 2}, {2, 400}, {400, 3}, {1, 1}, {250, 6}, {6, 250}}});
    cases.push_back({"one pixel", {{1, 1}}});
    cases.push_back({"exactly the maximum", {{2048, 2048}}});
    cases.push_back({"player sheet", {{80, 80}, {80, 80}, {82, 78}, {24, 40}, {24, 40}, {130, 130}, {24, 24}, {24, 24}}});
    for (const auto& [name, sizes] : cases) {
        SCOPED_TRACE(name);
        const auto r = assetgen::pack(sizes, {});
        ASSERT_TRUE(r.has_value());
        expectValidPacking(sizes, *r, 2);
        for (const auto& p : r->places)
            EXPECT_FALSE(p.rotated) << "rotated although everything fits unrotated";
    }
}

TEST(Packer, PicksTheSmallestSheetAndRotatesOnlyWhenNeeded)
{
    // Two 60 x 60 squares with padding 2 need 122 px one way: 128 x 64 beats 128 x 128.
    auto r = assetgen::pack({{60, 60}, {60, 60}}, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width * r->height, 128 * 64);

    // A 20 x 60 rect cannot stand in a 64 x 32 limit, but lies down in it.
    assetgen::PackOptions small;
    small.maxWidth = 64;
    small.maxHeight = 32;
    r = assetgen::pack({{20, 60}, {10, 10}}, small);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->places[0].rotated);
    expectValidPacking({{20, 60}, {10, 10}}, *r, 2);

    small.allowRotation = false;
    EXPECT_FALSE(assetgen::pack({{20, 60}}, small));
    EXPECT_FALSE(assetgen::pack({{3000, 10}}, {}));
    EXPECT_FALSE(assetgen::pack(std::vector<assetgen::PackSize>(5, {1500, 1500}), {}));
}

namespace {

Image withRect(int w, int h, int rx, int ry, int rw, int rh, std::uint32_t color = 0xff336699u)
{
    Image img(w, h);
    for (int y = ry; y < ry + rh; ++y)
        for (int x = rx; x < rx + rw; ++x)
            img.at(x, y) = color;
    return img;
}

}  // namespace

TEST(Trim, RecordsTheVisibleRectAndItsCentreOffsetYUp)
{
    struct Case {
        const char* name;
        Image img;
        assetgen::Rect rect;
        double ox, oy;
    };
    const Case cases[] = {
        {"full", withRect(10, 10, 0, 0, 10, 10), {0, 0, 10, 10}, 0, 0},
        {"top right", withRect(64, 64, 40, 0, 24, 16), {40, 0, 24, 16}, 20, 24},
        {"bottom left", withRect(64, 64, 0, 48, 16, 16), {0, 48, 16, 16}, -24, -24},
        {"odd sizes give halves", withRect(5, 7, 1, 1, 2, 3), {1, 1, 2, 3}, -0.5, 1},
        {"single pixel", withRect(8, 8, 7, 7, 1, 1), {7, 7, 1, 1}, 3.5, -3.5},
        {"blank keeps a centre pixel", Image(9, 4), {4, 2, 1, 1}, 0, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const assetgen::Trim t = assetgen::trimOf(c.img);
        EXPECT_EQ(t.rect.x, c.rect.x);
        EXPECT_EQ(t.rect.y, c.rect.y);
        EXPECT_EQ(t.rect.w, c.rect.w);
        EXPECT_EQ(t.rect.h, c.rect.h);
        EXPECT_DOUBLE_EQ(t.offsetX, c.ox);
        EXPECT_DOUBLE_EQ(t.offsetY, c.oy);
    }
    // Faint edges still count as visible.
    Image faint = withRect(10, 10, 2, 2, 4, 4);
    faint.at(9, 9) = 0x01000000u;
    EXPECT_EQ(assetgen::trimOf(faint).rect.w, 8);
}

TEST(SpriteSheet, RotatedFramesAreTurnedClockwiseAndDescribedAtTheirOwnSize)
{
    // A 6 x 20 frame with a distinct value per pixel, forced to lie down in a 32 x 16 sheet.
    Image tall(6, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 6; ++x)
            tall.at(x, y) = 0xff000000u | std::uint32_t(y * 6 + x + 1);
    assetgen::PackOptions o;
    o.maxWidth = 32;
    o.maxHeight = 16;
    const assetgen::Sheet sheet = assetgen::buildSheet({{"tall.png", tall}}, "t.png", "test", "0", o);

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(sheet.plist.c_str()));
    auto frames = dictOf(dictOf(doc.child("plist").child("dict"))["frames"]);
    auto f = dictOf(frames["tall.png"]);
    EXPECT_STREQ(f["textureRotated"].name(), "true");
    const auto rect = numbersOf(f["textureRect"].text().get());
    ASSERT_EQ(rect.size(), 4u);
    EXPECT_EQ(rect[2], 6);  // the frame's own width and height, not the footprint's
    EXPECT_EQ(rect[3], 20);
    // Turned clockwise: source (x, y) sits at (left + h - 1 - y, top + x).
    const int left = int(rect[0]), top = int(rect[1]);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(sheet.texture.at(left + 19 - y, top + x), tall.at(x, y)) << x << "," << y;
}

TEST(SpriteSheet, SameFramesGiveTheSameBytesWhateverTheOrder)
{
    std::vector<assetgen::NamedImage> a = {{"b.png", withRect(30, 20, 5, 5, 10, 10)},
                                           {"a.png", withRect(40, 40, 0, 0, 40, 40, 0x80402010u)},
                                           {"c.png", withRect(12, 50, 1, 0, 10, 50)}};
    std::vector<assetgen::NamedImage> b = {a[2], a[0], a[1]};
    const auto s1 = assetgen::buildSheet(a, "x.png", "test", "0");
    const auto s2 = assetgen::buildSheet(b, "x.png", "test", "0");
    EXPECT_EQ(s1.plist, s2.plist);
    EXPECT_EQ(assetgen::encodePng(s1.texture), assetgen::encodePng(s2.texture));
    EXPECT_LT(s1.plist.find("<key>a.png</key>"), s1.plist.find("<key>b.png</key>"));
    EXPECT_LT(s1.plist.find("<key>b.png</key>"), s1.plist.find("<key>c.png</key>"));
}

TEST(Png, IsWrittenWithStraightAlpha)
{
    Image img(3, 1);
    img.at(0, 0) = 0x80800000u;  // half-covered pure red, premultiplied
    img.at(1, 0) = 0xffffffffu;
    img.at(2, 0) = 0x00000000u;
    const Picture p = decodePicture(assetgen::encodePng(img));
    ASSERT_TRUE(p.ok()) << IMG_GetError();
    EXPECT_EQ(p.px(0, 0)[0], 255);
    EXPECT_EQ(p.px(0, 0)[1], 0);
    EXPECT_EQ(p.px(0, 0)[3], 128);
    EXPECT_EQ(p.px(1, 0)[3], 255);
    EXPECT_EQ(p.px(2, 0)[3], 0);
}

TEST(FontRecipe, RejectsBadRecipesNamingTheFile)
{
    const std::pair<const char*, const char*> bad[] = {
        {"{ \"type\": \"bmfont\", ", "does not parse"},
        {"{ \"type\": \"bmfont\", \"face\": \"DejaVuSans.ttf\", \"size\": 20, \"fill\": \"#fff\", \"colour\": 1 }", "unknown key"},
        {"{ \"type\": \"bmfont\", \"face\": \"DejaVuSans.ttf\", \"size\": 20 }", "\"fill\""},
        {"{ \"type\": \"bmfont\", \"face\": \"DejaVuSans.ttf\", \"size\": 20, \"fill\": \"white\" }", "colour"},
        {"{ \"type\": \"digits\", \"face\": \"DejaVuSans.ttf\", \"fill\": \"#fff\" }", "\"cell\""},
        {"{ \"type\": \"bmfont\", \"face\": \"../../etc/passwd\", \"size\": 20, \"fill\": \"#fff\" }", "plain file name"},
        {"{ \"type\": \"bitmap\", \"face\": \"DejaVuSans.ttf\", \"size\": 20, \"fill\": \"#fff\" }", "\"type\""},
    };
    for (const auto& [json, problem] : bad) {
        SCOPED_TRACE(json);
        try {
            assetgen::parseFontRecipeText(json, "fonts/x.font");
            ADD_FAILURE() << "accepted";
        } catch (const assetgen::Error& e) {
            EXPECT_EQ(e.source(), "fonts/x.font");
            EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
        }
    }
}

TEST(DigitStrip, DigitsOfAFittedSizeFillTheirCells)
{
    const auto r = assetgen::parseFontRecipeText(
        R"({ "type": "digits", "face": "DejaVuSans-Bold.ttf", "cell": [20, 27], "fill": "#ffffff",
             "outline": { "width": 1, "color": "#000000" } })", "t.font");
    const Image strip = assetgen::makeDigitStrip(r, "/usr/share/fonts/truetype/dejavu", "t.font");
    ASSERT_EQ(strip.width, 200);
    ASSERT_EQ(strip.height, 27);
    const assetgen::Rect ink = assetgen::opaqueBounds(strip);
    EXPECT_GE(ink.h, 20) << "digits much smaller than the cell";

    const auto tooBig = assetgen::parseFontRecipeText(
        R"({ "type": "digits", "face": "DejaVuSans-Bold.ttf", "cell": [9, 13], "size": 40, "fill": "#fff" })", "big.font");
    EXPECT_THROW(assetgen::makeDigitStrip(tooBig, "/usr/share/fonts/truetype/dejavu", "big.font"), assetgen::Error);
}

// The program itself, on throw-away source folders.
class AssetgenRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::temp_directory_path() /
                ("asset_tests-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(src());
        write("sheets/img/t/s/dot.svg", svg(32, 32, "<circle cx='8' cy='8' r='6' fill='#f00'/>"));
        write("sheets/img/t/s/bar.svg", svg(40, 8, "<rect width='40' height='8' fill='#0af'/>"));
        write("images/img/t/bg.jpg.svg", svg(48, 80, "<rect width='48' height='80' fill='#124'/>"));
        write("images/img/t/logo.svg", svg(20, 20, "<rect x='2' y='2' width='10' height='10' fill='#ff0'/>"));
        write("layouts/T/T.json", R"({ "version": 1, "root": { "name": "T", "children": [
            { "type": "Sprite", "name": "Dot", "frame": "dot.png" },
            { "type": "ImageView", "name": "Bg", "file": "img/t/bg.jpg" } ] } })");
        write("particles/p/spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>maxParticles</key><integer>20</integer><key>duration</key><real>-1</real>
<key>emitterType</key><real>0</real><key>textureFileName</key><string>img/t/logo.png</string></dict></plist>)");
        write("armatures/A/parts/wing.svg", svg(30, 10, "<rect width='30' height='10' fill='#888'/>"));
        write("armatures/A/A.json", skeleton("wing"));
        write("db/00-schema.sql", "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);\n");
        write("db/10-rows.sql", "INSERT INTO t VALUES (1, 'one');\nINSERT INTO t VALUES (2, 'two');\n");
        // Red left half, blue right half: a scaled icon must show both, edge to edge.
        write("icons/app.svg", svg(40, 40, "<rect width='20' height='40' fill='#f00'/><rect x='20' width='20' "
                                           "height='40' fill='#00f'/>"));
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path src() const { return root_ / "assets"; }
    fs::path out() const { return root_ / "res"; }

    static std::string svg(int w, int h, const std::string& body)
    {
        return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(w) + "' height='" +
               std::to_string(h) + "'>" + body + "</svg>";
    }
    static std::string skeleton(const std::string& display)
    {
        return R"({ "armature": [ { "name": "A", "bone": [ { "name": "root" } ],
            "slot": [ { "name": "s", "parent": "root" } ],
            "skin": [ { "slot": [ { "name": "s", "display": [ { "name": ")" + display + R"(" } ] } ] } ] } ] })";
    }
    void write(const std::string& rel, const std::string& text)
    {
        const fs::path p = src() / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // Runs the generator; returns its exit status, its output in `log`.
    int run(std::string& log)
    {
        const fs::path logFile = root_ / "log.txt";
        const std::string cmd = std::string("'") + ASSETGEN_EXE + "' --assets '" + src().string() + "' --out '" +
                                out().string() + "' --jobs 2 > '" + logFile.string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        std::ifstream in(logFile);
        std::ostringstream ss;
        ss << in.rdbuf();
        log = ss.str();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> madeFiles() const
    {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(out()))
            if (e.is_regular_file())
                v.push_back(e.path().lexically_relative(out()).generic_string());
        std::sort(v.begin(), v.end());
        return v;
    }

    fs::path root_;
};

TEST_F(AssetgenRun, MakesEveryKindThenSkipsWhatIsUpToDate)
{
    std::string log;
    ASSERT_EQ(run(log), 0) << log;
    for (const char* f : {"img/t/s.png", "img/t/s.plist", "img/t/bg.jpg", "img/t/logo.png", "T/T.csb",
                          "p/spark.plist", "armature/A.png", "armature/A.plist", "armature/A.json",
                          "cfg/vortex.db", "cfg/vortex.dat"})
        EXPECT_TRUE(fs::is_regular_file(out() / f)) << f << "\n" << log;
    EXPECT_FALSE(fs::exists(out() / ".assetgen-tmp"));
    const Picture bg = loadPicture(out() / "img/t/bg.jpg");
    EXPECT_EQ(bg.w, 48);
    EXPECT_EQ(bg.h, 80);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size);
        const Picture icon = loadPicture(out() / ("icons/hicolor/" + dim + "x" + dim + "/apps/app.png"));
        ASSERT_EQ(icon.w, size) << log;
        ASSERT_EQ(icon.h, size);
        EXPECT_EQ(icon.px(0, size - 1)[0], 255) << size;  // red at the bottom left corner
        EXPECT_EQ(icon.px(size - 1, 0)[2], 255) << size;  // blue at the top right corner
    }
    const std::string firstSheet = assetgen::readFile(out() / "img/t/s.png");

    ASSERT_EQ(run(log), 0) << log;
    EXPECT_NE(log.find(" 0 made"), std::string::npos) << log;

    // Touching one frame remakes its sheet, and only that, to the same bytes.
    const fs::path dot = src() / "sheets/img/t/s/dot.svg";
    fs::last_write_time(dot, fs::last_write_time(out() / "img/t/s.png") + std::chrono::seconds(2));
    ASSERT_EQ(run(log), 0) << log;
    EXPECT_NE(log.find(" 1 made"), std::string::npos) << log;
    EXPECT_EQ(assetgen::readFile(out() / "img/t/s.png"), firstSheet);

    // A source that is removed takes its output with it.
    fs::remove(src() / "images/img/t/bg.jpg.svg");
    write("layouts/T/T.json", R"({ "root": { "type": "Sprite", "name": "Dot", "frame": "dot.png" } })");
    ASSERT_EQ(run(log), 0) << log;
    EXPECT_FALSE(fs::exists(out() / "img/t/bg.jpg"));
}

// Each broken source fails the run with "assetgen: <file>: <problem>" and leaves none of its output,
// not even what an earlier good run made from it.
TEST_F(AssetgenRun, FailsCleanlyOnABadSource)
{
    struct Case {
        const char* name;
        const char* file;  // relative to the sources
        const char* text;
        const char* problem;
        std::vector<const char*> gone;  // outputs that must not exist afterwards
    };
    const Case cases[] = {
        {"SVG that does not parse", "sheets/img/t/s/dot.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='9'",
         "SVG does not parse", {"img/t/s.png", "img/t/s.plist"}},
        {"image without a size", "images/img/t/logo.svg", "<svg xmlns='http://www.w3.org/2000/svg'/>",
         "neither width/height nor a viewBox", {"img/t/logo.png"}},
        {"layout naming a missing frame", "layouts/T/T.json",
         R"({ "root": { "type": "Sprite", "name": "X", "frame": "nope.png" } })", "frame \"nope.png\"", {"T/T.csb"}},
        {"layout of an unknown kind", "layouts/T/T.json", R"({ "root": { "type": "Sprit", "file": "img/t/logo.png" } })",
         "unknown node type", {"T/T.csb"}},
        {"layout JSON that does not parse", "layouts/T/T.json", "{ \"root\": ", "does not parse", {"T/T.csb"}},
        {"particles without a texture", "particles/p/spark.plist",
         "<plist><dict><key>maxParticles</key><integer>5</integer><key>duration</key><real>1</real>"
         "<key>emitterType</key><real>0</real><key>textureFileName</key><string>missing.png</string></dict></plist>",
         "texture \"missing.png\"", {"p/spark.plist"}},
        {"skeleton naming a missing part", "armatures/A/A.json", nullptr, "display \"tail\"", {"armature/A.json"}},
        {"SQL error", "db/10-rows.sql", "INSERT INTO t VALUES (1, 'one');\n\nINSERT INTO nowhere VALUES (3);\n",
         "line 3: no such table: nowhere", {"cfg/vortex.db", "cfg/vortex.dat"}},
        {"font recipe error", "fonts/F/f.font", "{ \"type\": \"bmfont\" }", "\"face\"", {"F/f.fnt", "F/f.png"}},
    };
    std::string log;
    ASSERT_EQ(run(log), 0) << log;  // a good run first, so stale outputs would show
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = src() / c.file;
        const std::string before = fs::exists(file) ? assetgen::readFile(file) : std::string();
        write(c.file, c.text ? c.text : skeleton("tail"));
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(5));

        EXPECT_EQ(run(log), 1);
        const std::string expected = "assetgen: " + file.string() + ": ";
        EXPECT_NE(log.find(expected), std::string::npos) << log;
        EXPECT_NE(log.find(c.problem), std::string::npos) << log;
        for (const char* g : c.gone)
            EXPECT_FALSE(fs::exists(out() / g)) << g << " left behind";
        EXPECT_FALSE(fs::exists(out() / ".assetgen-tmp"));
        EXPECT_TRUE(fs::is_regular_file(out() / "img/t/bg.jpg")) << "a good source was not made";

        if (before.empty()) {
            fs::remove(file);
        } else {
            write(c.file, before);
            fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(10));
        }
        ASSERT_EQ(run(log), 0) << log;
    }
}

TEST_F(AssetgenRun, FreshOutputOfABrokenSheetHoldsNothingOfIt)
{
    write("sheets/img/t/s/zz.svg", "not xml at all");
    std::string log;
    EXPECT_EQ(run(log), 1);
    const auto files = madeFiles();
    for (const std::string& f : files)
        EXPECT_EQ(f.rfind("img/t/s.", 0), std::string::npos) << f;
    EXPECT_NE(log.find("zz.svg: SVG does not parse"), std::string::npos) << log;
}
