// Bullets must read over every level's background: measured on the generated bundle with the same
// measurement the contact-sheet tool prints (tools/art/Legibility.h).
//
// Threshold: at the worst place on each level's background, at least kMinShare of a bullet's solid
// pixels differ from the ground they cover by a CIELAB delta E of legibility::kDistinctDeltaE (25) or
// more. Below that a bullet melts into the ground somewhere in the level.
#include "AssetTestSupport.h"
#include "Legibility.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace assettest;

namespace {

constexpr double kMinShare = 0.40;
constexpr int kMinEnemyBullet = 16;  // points, each side of an enemy bullet frame's visible box

legibility::Pixels pixelsOf(const Picture& p)
{
    legibility::Pixels out;
    out.w = p.w;
    out.h = p.h;
    out.rgba = p.rgba;
    return out;
}

// Every frame of every sheet in res/img, by frame name.
std::map<std::string, legibility::Pixels> allFrames()
{
    std::map<std::string, legibility::Pixels> frames;
    for (const fs::path& plist : filesUnder(resDir() / "img", ".plist")) {
        pugi::xml_document doc;
        if (!doc.load_file(plist.c_str()))
            continue;
        auto top = dictOf(doc.child("plist").child("dict"));
        if (!top.count("frames") || !top.count("metadata"))
            continue;
        const Picture sheet = loadPicture(plist.parent_path() / dictOf(top["metadata"])["textureFileName"].text().get());
        if (!sheet.ok())
            continue;
        const legibility::Pixels px = pixelsOf(sheet);
        for (pugi::xml_node k = top["frames"].child("key"); k; k = k.next_sibling("key"))
            frames[k.text().get()] = legibility::frameOf(px, plist.string(), k.text().get());
    }
    return frames;
}

std::string dbFile() { return (resDir() / "cfg" / "vortex.db").string(); }

legibility::Pixels flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255)
{
    legibility::Pixels p;
    p.w = w;
    p.h = h;
    for (int i = 0; i < w * h; ++i)
        p.rgba.insert(p.rgba.end(), {r, g, b, a});
    return p;
}

// A round bullet of radius 7 in `body`, optionally ringed (radius 5 to 7) in `rim`.
legibility::Pixels disc(const unsigned char body[3], const unsigned char* rim)
{
    legibility::Pixels p = flat(16, 16, 0, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x - 7.5, y - 7.5);
            if (d > 7)
                continue;
            const unsigned char* c = rim && d > 5 ? rim : body;
            std::uint8_t* o = p.at(x, y);
            o[0] = c[0], o[1] = c[1], o[2] = c[2], o[3] = 255;
        }
    return p;
}

}  // namespace

TEST(BulletLegibility, MeasureTellsBulletsThatMeltIntoTheGroundFromOnesThatRead)
{
    const unsigned char orange[3] = {255, 140, 30}, dark[3] = {42, 7, 0}, white[3] = {255, 255, 255};
    // Sand with an orange patch in one corner: the bullet's worst place is the patch.
    legibility::Pixels sand = flat(64, 64, 236, 190, 120);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            std::uint8_t* p = sand.at(x, y);
            p[0] = 255, p[1] = 140, p[2] = 30;
        }
    const legibility::Ground ground = legibility::prepare(sand);
    struct Case {
        const char* what;
        legibility::Pixels sprite;
        double low, high;
    } cases[] = {
        {"orange on its own colour", disc(orange, nullptr), 0.0, 0.0},
        {"dark rim around the orange body", disc(orange, dark), 0.4, 0.7},
        {"white body", disc(white, nullptr), 0.99, 1.0},
        {"half-transparent pixels are not solid", flat(16, 16, 0, 0, 0, 100), 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const legibility::Score s = legibility::measure(c.sprite, ground);
        EXPECT_GE(s.worst, c.low);
        EXPECT_LE(s.worst, c.high);
    }
    const legibility::Score onPatch = legibility::measure(disc(orange, nullptr), ground);
    EXPECT_LT(onPatch.x + 16, 24 + legibility::kStep);  // found the patch, top left
    EXPECT_LT(onPatch.y + 16, 24 + legibility::kStep);
    EXPECT_GT(onPatch.solid, 120);  // a disc of radius 7, about 150 pixels
}

TEST(BulletLegibility, EveryBulletReadsOnEveryLevelBackground)
{
    const std::vector<std::string> grounds = legibility::column(dbFile(), legibility::kLevelBackgroundsSql);
    const std::vector<std::string> bullets = legibility::column(dbFile(), legibility::kBulletFramesSql);
    ASSERT_FALSE(grounds.empty()) << "no levels in " << dbFile();
    ASSERT_FALSE(bullets.empty()) << "no bullet looks in " << dbFile();
    const std::map<std::string, legibility::Pixels> frames = allFrames();

    std::ostringstream faults;
    for (std::size_t level = 0; level < grounds.size(); ++level) {
        const Picture bg = loadPicture(resDir() / grounds[level]);
        ASSERT_TRUE(bg.ok()) << "level " << level + 1 << ": background " << grounds[level] << " does not decode";
        const legibility::Ground ground = legibility::prepare(pixelsOf(bg));
        for (const std::string& name : bullets) {
            auto it = frames.find(name);
            ASSERT_TRUE(it != frames.end() && it->second.ok()) << "bullet frame " << name << " is in no sheet";
            const legibility::Score s = legibility::measure(it->second, ground);
            if (s.worst < kMinShare)
                faults << "\n  " << name << " on level " << level + 1 << " (" << grounds[level] << "): "
                       << int(s.worst * 100) << "% distinct at (" << s.x << ", " << s.y << ")";
        }
    }
    EXPECT_TRUE(faults.str().empty()) << "bullets below " << int(kMinShare * 100)
                                      << "% distinct pixels (tools/art/contact-sheet shows where):" << faults.str();
}

TEST(BulletLegibility, EnemyBulletsAreAtLeastSixteenPointsAcross)
{
    const std::vector<std::string> enemy = legibility::column(dbFile(), legibility::kEnemyBulletFramesSql);
    ASSERT_FALSE(enemy.empty());
    const std::map<std::string, legibility::Pixels> frames = allFrames();
    for (const std::string& name : enemy) {
        auto it = frames.find(name);
        ASSERT_TRUE(it != frames.end()) << name;
        EXPECT_GE(it->second.w, kMinEnemyBullet) << name;
        EXPECT_GE(it->second.h, kMinEnemyBullet) << name;
    }
}
