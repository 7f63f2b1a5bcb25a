// contact-sheet: every frame of a sprite sheet over every level's background, as one PNG to look at,
// and each frame's legibility score per background (Legibility.h) as a table on stdout.
//
//   contact-sheet --res DIR --sheet img/bullet/bullet [--frames bullets|all] [--scale N] --out FILE.png
//
// Rows are the levels in order, columns the frames. Each cell shows the frame over the part of the
// background where it reads worst, so the sheet shows the hard cases rather than a lucky patch.
// `--frames bullets` keeps the frames of bullet looks named by the database (default for the bullet
// sheet); `all` takes every frame of the sheet.
#include "SdlPixels.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> sheetFrames(const std::string& plist)
{
    std::vector<std::string> out;
    pugi::xml_document doc;
    if (!doc.load_file(plist.c_str()))
        return out;
    pugi::xml_node top = doc.child("plist").child("dict");
    for (pugi::xml_node k = top.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == "frames")
            for (pugi::xml_node f = k.next_sibling("dict").child("key"); f; f = f.next_sibling("key"))
                out.push_back(f.text().get());
    return out;
}

int usage()
{
    std::fprintf(stderr, "usage: contact-sheet --res DIR --sheet RES_PATH [--frames bullets|all] [--scale N] --out FILE.png\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string res, sheet, out, which;
    int scale = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--res") res = argv[i + 1];
        else if (a == "--sheet") sheet = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--frames") which = argv[i + 1];
        else if (a == "--scale") scale = std::max(1, std::atoi(argv[i + 1]));
        else return usage();
    }
    if (res.empty() || sheet.empty() || out.empty() || argc % 2 == 0)
        return usage();
    if (which.empty())
        which = sheet.find("bullet") != std::string::npos ? "bullets" : "all";
    const std::string db = res + "/res/cfg/vortex.db";
    const std::string plist = res + "/res/" + sheet + ".plist";
    legibility::Pixels sheetPx = legibility::loadPixels(res + "/res/" + sheet + ".png");
    if (!sheetPx.ok()) {
        std::fprintf(stderr, "contact-sheet: cannot read %s.png under %s/res\n", sheet.c_str(), res.c_str());
        return 1;
    }
    std::vector<std::string> names = which == "bullets" ? legibility::column(db, legibility::kBulletFramesSql)
                                                        : sheetFrames(plist);
    std::vector<legibility::Pixels> frames;
    std::vector<std::string> kept;
    int cell = 0;
    for (const std::string& n : names) {
        legibility::Pixels f = legibility::frameOf(sheetPx, plist, n);
        if (!f.ok())
            continue;  // a bullet look drawn in another sheet
        cell = std::max({cell, f.w, f.h});
        frames.push_back(f);
        kept.push_back(n);
    }
    std::vector<std::string> grounds = legibility::column(db, legibility::kLevelBackgroundsSql);
    if (frames.empty() || grounds.empty()) {
        std::fprintf(stderr, "contact-sheet: no frames or no level backgrounds (is %s the bundle?)\n", res.c_str());
        return 1;
    }
    cell += 16;  // some ground around the largest frame
    const int gap = 2, cw = cell * scale + gap;
    legibility::Pixels sheetOut;
    sheetOut.w = int(frames.size()) * cw + gap;
    sheetOut.h = int(grounds.size()) * cw + gap;
    sheetOut.rgba.assign(std::size_t(sheetOut.w) * sheetOut.h * 4, 255);

    std::printf("%-12s", "frame");
    for (std::size_t g = 0; g < grounds.size(); ++g)
        std::printf(" L%-4zu", g + 1);
    std::printf("  worst\n");
    std::vector<std::vector<legibility::Score>> scores(frames.size());
    for (std::size_t g = 0; g < grounds.size(); ++g) {
        const legibility::Ground prepared = legibility::prepare(legibility::loadPixels(res + "/res/" + grounds[g]));
        const legibility::Pixels& ground = prepared.px;
        if (!ground.ok()) {
            std::fprintf(stderr, "contact-sheet: cannot read background %s\n", grounds[g].c_str());
            return 1;
        }
        for (std::size_t f = 0; f < frames.size(); ++f) {
            const legibility::Pixels& fr = frames[f];
            legibility::Score s = legibility::measure(fr, prepared);
            scores[f].push_back(s);
            // The cell: ground around the worst place, the frame blended over it, enlarged.
            const int gx0 = std::clamp(s.x - (cell - fr.w) / 2, 0, ground.w - cell);
            const int gy0 = std::clamp(s.y - (cell - fr.h) / 2, 0, ground.h - cell);
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const std::uint8_t* gp = ground.at(gx0 + x, gy0 + y);
                    double c[3] = {double(gp[0]), double(gp[1]), double(gp[2])};
                    const int fx = gx0 + x - s.x, fy = gy0 + y - s.y;
                    if (fx >= 0 && fy >= 0 && fx < fr.w && fy < fr.h) {
                        const std::uint8_t* sp = fr.at(fx, fy);
                        const double a = sp[3] / 255.0;
                        for (int k = 0; k < 3; ++k)
                            c[k] = sp[k] * a + c[k] * (1 - a);
                    }
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) {
                            std::uint8_t* o = sheetOut.at(gap + int(f) * cw + x * scale + dx, gap + int(g) * cw + y * scale + dy);
                            o[0] = std::uint8_t(c[0] + 0.5);
                            o[1] = std::uint8_t(c[1] + 0.5);
                            o[2] = std::uint8_t(c[2] + 0.5);
                            o[3] = 255;
                        }
                }
        }
    }
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::printf("%-12s", kept[f].c_str());
        double worst = 1;
        for (const legibility::Score& s : scores[f]) {
            std::printf(" %4.0f%%", s.worst * 100);
            worst = std::min(worst, s.worst);
        }
        std::printf("  %4.0f%%\n", worst * 100);
    }

    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(sheetOut.rgba.data(), sheetOut.w, sheetOut.h, 32,
                                                          sheetOut.w * 4, SDL_PIXELFORMAT_ABGR8888);
    const int rc = surf && IMG_SavePNG(surf, out.c_str()) == 0 ? 0 : 1;
    SDL_FreeSurface(surf);
    if (rc)
        std::fprintf(stderr, "contact-sheet: cannot write %s\n", out.c_str());
    return rc;
}
