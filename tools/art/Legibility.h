// How well a sprite reads over a level's background: shared by the contact-sheet tool and the asset
// test, so the pictures a person looks at and the figure the test checks are the same measurement.
//
// A sprite is placed over the background at every point of a grid. At each place, its solid pixels
// (alpha of at least half) are blended over the ground and compared, pixel by pixel, with the ground
// they cover, as a CIELAB colour difference (CIE76 delta E). The share of solid pixels that differ by
// at least kDistinctDeltaE is the sprite's legibility at that place; its score on the background is
// the worst place. A bullet with a dark rim and a bright core keeps one of the two distinct on any
// ground: the rim on snow and sky, the core on night and rock.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <pugixml.hpp>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace legibility {

// Two colours this far apart in CIELAB read as clearly different at a glance.
constexpr double kDistinctDeltaE = 25.0;
// Grid step of the places tried, in design points.
constexpr int kStep = 12;

struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows top down
    bool ok() const { return w > 0 && h > 0; }
    const std::uint8_t* at(int x, int y) const { return &rgba[(std::size_t(y) * w + x) * 4]; }
    std::uint8_t* at(int x, int y) { return &rgba[(std::size_t(y) * w + x) * 4]; }
};


struct Lab {
    double l, a, b;
};

inline double linear(double c)
{
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// A background with its colours converted once, measured against many sprites.
struct Ground {
    Pixels px;
    std::vector<Lab> lab;
};

inline Lab toLab(int r8, int g8, int b8)
{
    static const std::vector<double> lut = [] {
        std::vector<double> t(256);
        for (int i = 0; i < 256; ++i)
            t[i] = linear(i);
        return t;
    }();
    const double r = lut[r8 & 255], g = lut[g8 & 255], b = lut[b8 & 255];
    double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    x = f(x);
    y = f(y);
    z = f(z);
    return {116.0 * y - 16.0, 500.0 * (x - y), 200.0 * (y - z)};
}

struct Score {
    double worst = 1.0;  // share of solid pixels distinct from the ground at the worst place
    int x = 0, y = 0;    // that place: the sprite's top-left corner on the background
    int solid = 0;       // solid pixels of the sprite
};

inline Ground prepare(Pixels px)
{
    Ground g;
    g.lab.resize(std::size_t(px.w) * px.h);
    for (int y = 0; y < px.h; ++y)
        for (int x = 0; x < px.w; ++x) {
            const std::uint8_t* c = px.at(x, y);
            g.lab[std::size_t(y) * px.w + x] = toLab(c[0], c[1], c[2]);
        }
    g.px = std::move(px);
    return g;
}

inline Score measure(const Pixels& sprite, const Ground& prepared)
{
    const Pixels& ground = prepared.px;
    const std::vector<Lab>& lab = prepared.lab;
    Score s;
    std::vector<int> xs, ys;
    for (int y = 0; y < sprite.h; ++y)
        for (int x = 0; x < sprite.w; ++x)
            if (sprite.at(x, y)[3] >= 128) {
                xs.push_back(x);
                ys.push_back(y);
            }
    s.solid = int(xs.size());
    if (xs.empty() || sprite.w > ground.w || sprite.h > ground.h)
        return s;
    // Opaque pixels look the same on any ground: their colour is converted once.
    std::vector<Lab> own(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const std::uint8_t* sp = sprite.at(xs[i], ys[i]);
        own[i] = toLab(sp[0], sp[1], sp[2]);
    }
    const double limit = kDistinctDeltaE * kDistinctDeltaE;
    for (int py = 0; py + sprite.h <= ground.h; py += kStep)
        for (int px = 0; px + sprite.w <= ground.w; px += kStep) {
            int distinct = 0;
            for (std::size_t i = 0; i < xs.size(); ++i) {
                const std::uint8_t* sp = sprite.at(xs[i], ys[i]);
                const Lab& under = lab[std::size_t(py + ys[i]) * ground.w + px + xs[i]];
                Lab over = own[i];
                if (sp[3] < 255) {
                    const std::uint8_t* g = ground.at(px + xs[i], py + ys[i]);
                    const int a = sp[3];
                    over = toLab((sp[0] * a + g[0] * (255 - a) + 127) / 255, (sp[1] * a + g[1] * (255 - a) + 127) / 255,
                                 (sp[2] * a + g[2] * (255 - a) + 127) / 255);
                }
                const double dl = over.l - under.l, da = over.a - under.a, db = over.b - under.b;
                if (dl * dl + da * da + db * db >= limit)
                    ++distinct;
            }
            const double share = double(distinct) / double(xs.size());
            if (share < s.worst) {
                s.worst = share;
                s.x = px;
                s.y = py;
            }
        }
    return s;
}

// ---- reading the bundle ----

inline std::vector<double> numbersOf(const std::string& s)
{
    std::vector<double> out;
    std::string cur;
    for (char c : s) {
        if ((c >= '0' && c <= '9') || c == '-' || c == '.') {
            cur += c;
        } else if (!cur.empty()) {
            out.push_back(std::stod(cur));
            cur.clear();
        }
    }
    if (!cur.empty())
        out.push_back(std::stod(cur));
    return out;
}

// One frame of a TexturePacker sheet (format 3) as its trimmed pixels, turned back upright when the
// sheet stores it rotated. Empty when the plist does not name it.
inline Pixels frameOf(const Pixels& sheet, const std::string& plistFile, const std::string& frame)
{
    Pixels out;
    pugi::xml_document doc;
    if (!doc.load_file(plistFile.c_str()))
        return out;
    pugi::xml_node frames;
    pugi::xml_node top = doc.child("plist").child("dict");
    for (pugi::xml_node k = top.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "frames")
            frames = k.next_sibling("dict");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        if (frame != k.text().get())
            continue;
        std::vector<double> rect;
        bool rotated = false;
        pugi::xml_node d = k.next_sibling("dict");
        for (pugi::xml_node f = d.child("key"); f; f = f.next_sibling("key")) {
            const std::string name = f.text().get();
            if (name == "textureRect")
                rect = numbersOf(f.next_sibling().text().get());
            else if (name == "textureRotated")
                rotated = std::string(f.next_sibling().name()) == "true";
        }
        if (rect.size() != 4)
            return out;
        const int x0 = int(rect[0]), y0 = int(rect[1]);
        out.w = int(rect[2]);
        out.h = int(rect[3]);
        out.rgba.assign(std::size_t(out.w) * out.h * 4, 0);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x) {
                // Stored turned 90 degrees clockwise: upright (x, y) sits at (h-1-y, x) of the stored block.
                const int sx = rotated ? x0 + (out.h - 1 - y) : x0 + x;
                const int sy = rotated ? y0 + x : y0 + y;
                if (sx < sheet.w && sy < sheet.h)
                    std::copy_n(sheet.at(sx, sy), 4, out.at(x, y));
            }
        return out;
    }
    return out;
}

// Rows of a one-column query, as text.
inline std::vector<std::string> column(const std::string& dbFile, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                out.push_back(t ? reinterpret_cast<const char*>(t) : "");
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// Each level's background picture in level order: the last of its group in ascending ZORDER.
inline const char* kLevelBackgroundsSql =
    "select (select FILENAME from LEVEL_BACKGROUND b where b.GROUP_ID = l.BG_GROUP_ID"
    " order by ZORDER desc limit 1) from LEVEL l order by l.ID";

// Frames of every bullet look (player, wingman and enemy bullets and missiles), in animation order.
inline const char* kBulletFramesSql =
    "select distinct f.FILENAME from ANIMATION_FILE f join BULLET b on b.STYLE_ANI_ID = f.ANIMATION_ID"
    " order by f.ANIMATION_ID, f.SEQ";

// Frames of the bullets enemies fire: by a schedule row, an enemy plane, or a boss step's grade group.
inline const char* kEnemyBulletFramesSql =
    "with fired(id) as ("
    " select BULLET_ID from LEVEL_ENEMY"
    " union select BULLET_ID from AIRCRAFT where TYPE = 'ENEMY'"
    " union select BULLET_ID from BULLET_GRADE where ID in (select BULLET_GRADE_ID from AIRCRAFT where TYPE = 'ENEMY')"
    " union select BULLET_ID from BULLET_GRADE where ID in (select BULLET_GRADE_ID from BOSS_ACTION_GROUP))"
    " select distinct f.FILENAME from ANIMATION_FILE f join BULLET b on b.STYLE_ANI_ID = f.ANIMATION_ID"
    " where b.ID in fired and b.TYPE <> 'MISSILE' order by f.ANIMATION_ID, f.SEQ";

}  // namespace legibility
