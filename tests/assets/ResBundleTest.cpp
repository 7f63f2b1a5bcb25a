// Checks of the generated res/ bundle as the game will read it. They pass with whatever the asset
// sources hold today, and every file that exists must be right.
#include "AssetTestSupport.h"

#include "Fonts.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <vorbis/vorbisfile.h>
#include <zip.h>

using namespace assettest;

namespace {

// Reads in binary mode so the bytes arrive unchanged, which the database comparison needs. A file
// that cannot be opened gives an empty string, so callers notice it through their own size or
// content checks.
std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Path below resDir() with forward slashes. It labels failures, and the sheet test also derives
// its lookup keys from it, so its form must match the keys built by sourceSheets.
std::string resName(const fs::path& p) { return p.lexically_relative(resDir()).generic_string(); }

struct SheetFrame {
    std::string name;
    int x, y, w, h;  // footprint in the texture (rotation applied)
};

// Verifies one TexturePacker plist against its texture; collects the frame names.
void checkSheet(const fs::path& plist, std::set<std::string>& names)
{
    SCOPED_TRACE(resName(plist));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(plist.c_str())) << "plist does not parse";
    auto top = dictOf(doc.child("plist").child("dict"));
    EXPECT_TRUE(top.count("frames") && top.count("metadata"));
    // The expectation above only records the failure. The return is what keeps the lookups below
    // from running on missing entries.
    if (!top.count("frames") || !top.count("metadata"))
        return;
    auto meta = dictOf(top["metadata"]);
    EXPECT_EQ(std::string(meta["format"].text().get()), "3");
    const std::string textureName = meta["textureFileName"].text().get();
    EXPECT_EQ(textureName, std::string(meta["realTextureFileName"].text().get()));
    // The texture name is taken relative to the folder of the plist, not to the bundle root.
    const Picture tex = loadPicture(plist.parent_path() / textureName);
    EXPECT_TRUE(tex.ok()) << textureName << " does not decode: " << IMG_GetError();
    if (!tex.ok())
        return;
    const auto size = numbersOf(meta["size"].text().get());
    // An ASSERT in this helper returns from checkSheet only, so the calling test goes on with the
    // next plist.
    ASSERT_EQ(size.size(), 2u);
    EXPECT_EQ(size[0], tex.w);
    EXPECT_EQ(size[1], tex.h);
    EXPECT_LE(tex.w, 2048);
    EXPECT_LE(tex.h, 2048);

    std::vector<SheetFrame> frames;
    // In a plist dict the keys and their values are alternating siblings. The loop steps from key
    // to key, and the element right after each key is that frame's own dict.
    for (pugi::xml_node k = top["frames"].child("key"); k; k = k.next_sibling("key")) {
        const std::string name = k.text().get();
        SCOPED_TRACE(name);
        // Recorded before the frame is checked, so a frame with bad numbers is still known by name
        // when the sheet is compared with its sources.
        names.insert(name);
        auto f = dictOf(k.next_sibling());
        const auto rect = numbersOf(f["textureRect"].text().get());
        const auto spriteSize = numbersOf(f["spriteSize"].text().get());
        const auto source = numbersOf(f["spriteSourceSize"].text().get());
        const auto offset = numbersOf(f["spriteOffset"].text().get());
        const auto color = numbersOf(f["spriteColorRect"].text().get());
        // The counts must hold before the indexing below. A mismatch ends the check of this sheet,
        // including the overlap and stray pixel passes.
        ASSERT_EQ(rect.size(), 4u);
        ASSERT_EQ(spriteSize.size(), 2u);
        ASSERT_EQ(source.size(), 2u);
        ASSERT_EQ(offset.size(), 2u);
        ASSERT_EQ(color.size(), 4u);
        // A plist boolean is an empty element called true or false, so the answer is in the
        // element's name and not in its text.
        const bool rotated = std::string(f["textureRotated"].name()) == "true";
        // textureRect gives the size before rotation, so it must equal spriteSize for rotated
        // frames too.
        EXPECT_EQ(rect[2], spriteSize[0]);
        EXPECT_EQ(rect[3], spriteSize[1]);
        // The visible rectangle lies in the source picture and the offset is its centre's shift, y up.
        EXPECT_GE(color[0], 0);
        EXPECT_GE(color[1], 0);
        EXPECT_LE(color[0] + color[2], source[0]);
        EXPECT_LE(color[1] + color[3], source[1]);
        EXPECT_EQ(color[2], spriteSize[0]);
        EXPECT_EQ(color[3], spriteSize[1]);
        // For example, a source 100 wide and 80 high with its visible rectangle at (10, 10), 60 by
        // 40, needs the offset x = 10 + 30 - 50 = -10 and y = 40 - (10 + 20) = 10: left of the
        // centre and above it.
        EXPECT_DOUBLE_EQ(offset[0], color[0] + color[2] / 2 - source[0] / 2);
        EXPECT_DOUBLE_EQ(offset[1], source[1] / 2 - (color[1] + color[3] / 2));

        // A rotated frame takes up its rectangle with the sides swapped: position (4, 6) and size
        // 30 by 10 cover 10 columns and 30 rows of the texture.
        SheetFrame sf{name, int(rect[0]), int(rect[1]), int(rotated ? rect[3] : rect[2]), int(rotated ? rect[2] : rect[3])};
        EXPECT_GE(sf.x, 0);
        EXPECT_GE(sf.y, 0);
        EXPECT_LE(sf.x + sf.w, tex.w);
        EXPECT_LE(sf.y + sf.h, tex.h);
        // Frames outside the texture have already failed above. Skipping them keeps the pixel
        // reads here and the writes to the coverage map below within bounds.
        if (sf.x < 0 || sf.y < 0 || sf.x + sf.w > tex.w || sf.y + sf.h > tex.h)
            continue;
        // Trimmed tight: every edge of a frame bigger than a pixel has a visible pixel.
        if (sf.w * sf.h > 1) {
            // Walks n pixels from (x0, y0) in steps of (dx, dy) and stops at the first one whose
            // alpha is above zero.
            auto edgeHasInk = [&](int x0, int y0, int dx, int dy, int n) {
                for (int i = 0; i < n; ++i)
                    if (tex.px(x0 + dx * i, y0 + dy * i)[3] > 0)
                        return true;
                return false;
            };
            EXPECT_TRUE(edgeHasInk(sf.x, sf.y, 1, 0, sf.w)) << "top edge blank";
            EXPECT_TRUE(edgeHasInk(sf.x, sf.y + sf.h - 1, 1, 0, sf.w)) << "bottom edge blank";
            EXPECT_TRUE(edgeHasInk(sf.x, sf.y, 0, 1, sf.h)) << "left edge blank";
            EXPECT_TRUE(edgeHasInk(sf.x + sf.w - 1, sf.y, 0, 1, sf.h)) << "right edge blank";
        }
        frames.push_back(sf);
    }
    EXPECT_FALSE(frames.empty());

    for (std::size_t i = 0; i < frames.size(); ++i)
        for (std::size_t j = i + 1; j < frames.size(); ++j) {
            const SheetFrame &a = frames[i], &b = frames[j];
            // Two rectangles are apart if one ends at or before the start of the other on either
            // axis. Touching is allowed: a frame at x = 0 with width 10 is apart from one at x =
            // 10.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    // Nothing visible outside the frames: packing copied no stray pixels.
    std::vector<char> covered(std::size_t(tex.w) * tex.h, 0);
    // One flag per pixel, row by row. Only frames that passed the bounds check are marked, so the
    // visible pixels of a skipped frame count as stray.
    for (const SheetFrame& f : frames)
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x)
                covered[std::size_t(y) * tex.w + x] = 1;
    int stray = 0;
    for (int y = 0; y < tex.h; ++y)
        for (int x = 0; x < tex.w; ++x)
            stray += !covered[std::size_t(y) * tex.w + x] && tex.px(x, y)[3] != 0;
    EXPECT_EQ(stray, 0) << "visible pixels outside every frame";
}

// Plists that parse but have no "frames" entry in their top dict serve some other purpose and are
// left out of the sheet checks.
bool isSheetPlist(const fs::path& plist)
{
    pugi::xml_document doc;
    if (!doc.load_file(plist.c_str()))
        return true;  // let checkSheet report it
    return dictOf(doc.child("plist").child("dict")).count("frames") > 0;
}

// Sheet folders of the sources: each folder holding SVGs, with the frame names it must give.
std::map<std::string, std::set<std::string>> sourceSheets()
{
    std::map<std::string, std::set<std::string>> out;
    const fs::path sheets = assetsDir() / "sheets";
    // The key is the folder below sheets/: sheets/img/hub/a.svg adds the frame "a.png" to the
    // sheet "img/hub".
    for (const fs::path& svg : filesUnder(sheets, ".svg"))
        out[svg.parent_path().lexically_relative(sheets).generic_string()].insert(svg.stem().string() + ".png");
    const fs::path arm = assetsDir() / "armatures";
    // Only SVGs directly in a folder called parts count here: armatures/x/parts/arm.svg adds
    // "arm.png" to the sheet "armature/x".
    for (const fs::path& svg : filesUnder(arm, ".svg"))
        if (svg.parent_path().filename() == "parts")
            out["armature/" + svg.parent_path().parent_path().filename().string()].insert(svg.stem().string() + ".png");
    return out;
}

}  // namespace

TEST(ResBundle, EverySheetFitsItsTextureAndMatchesItsSources)
{
    std::map<std::string, std::set<std::string>> made;
    // The key is the bundle path without the six characters of ".plist", so img/hub.plist becomes
    // "img/hub". Indexing made creates the entry before checkSheet runs, so a sheet that fails its
    // checks still counts as made.
    for (const fs::path& plist : filesUnder(resDir(), ".plist"))
        if (isSheetPlist(plist))
            checkSheet(plist, made[std::string(resName(plist), 0, resName(plist).size() - 6)]);
    // The comparison starts from the sources: each source sheet must exist with exactly its frame
    // names. A sheet in the bundle that has no source folder is checked only by checkSheet.
    for (const auto& [sheet, frames] : sourceSheets()) {
        // Must come before made[sheet], which would quietly create an empty entry for a missing
        // sheet.
        ASSERT_TRUE(made.count(sheet)) << "no sheet made for " << sheet;
        EXPECT_EQ(made[sheet], frames) << sheet;
    }
}

TEST(ResBundle, EveryPictureDecodes)
{
    for (const char* ext : {".png", ".jpg"})
        for (const fs::path& p : filesUnder(resDir(), ext))
            EXPECT_TRUE(loadPicture(p).ok()) << resName(p) << ": " << IMG_GetError();
    const fs::path images = assetsDir() / "images";
    for (const fs::path& svg : filesUnder(images, ".svg")) {
        std::string res = svg.lexically_relative(images).generic_string();
        // Dropping ".svg" may leave a picture extension that selects the output format: bg.jpg.svg
        // must give bg.jpg, while plain bg.svg must give bg.png.
        res.resize(res.size() - 4);
        if (!endsWith(res, ".jpg") && !endsWith(res, ".jpeg") && !endsWith(res, ".png"))
            res += ".png";
        EXPECT_TRUE(fs::is_regular_file(resDir() / res)) << res << " not made from " << svg;
    }
}

namespace {

// Splits a line of the text .fnt format into its key=value fields, skipping the leading tag: char
// id=65 x=3 gives id "65" and x "3". A line without a space gives an empty map, and a repeated key
// keeps its last value.
std::map<std::string, std::string> fieldsOf(const std::string& line)
{
    std::map<std::string, std::string> m;
    std::size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        // Fields may be padded with several spaces to line up in columns.
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t eq = line.find('=', i);
        if (eq == std::string::npos)
            break;
        const std::string key = line.substr(i, eq - i);
        std::size_t end;
        std::string value;
        // A quoted value may contain spaces, so it runs to the closing quote. Without one, the
        // value is the rest of the line and the loop ends.
        if (eq + 1 < line.size() && line[eq + 1] == '"') {
            end = line.find('"', eq + 2);
            value = line.substr(eq + 2, end - eq - 2);
            end = end == std::string::npos ? end : end + 1;
        } else {
            end = line.find(' ', eq + 1);
            value = line.substr(eq + 1, end == std::string::npos ? std::string::npos : end - eq - 1);
        }
        m[key] = value;
        i = end;
    }
    return m;
}

struct Fnt {
    std::map<std::string, std::string> info, common;
    std::vector<std::map<std::string, std::string>> pages, chars;
    // The -1 stands for a file without a chars line. It can never equal the number of glyphs read,
    // so the count check then fails even for a font with no glyphs.
    int charsCount = -1;
};

// Sorts lines by their whole first word, which keeps "chars" apart from "char". Lines with other
// tags are ignored, and an unreadable file gives an empty Fnt.
Fnt readFnt(const fs::path& file)
{
    Fnt f;
    std::istringstream in(slurp(file));
    for (std::string line; std::getline(in, line);) {
        const std::string tag = line.substr(0, line.find(' '));
        if (tag == "info")
            f.info = fieldsOf(line);
        else if (tag == "common")
            f.common = fieldsOf(line);
        else if (tag == "page")
            f.pages.push_back(fieldsOf(line));
        else if (tag == "chars")
            f.charsCount = std::stoi(fieldsOf(line)["count"]);
        else if (tag == "char")
            f.chars.push_back(fieldsOf(line));
    }
    return f;
}

}  // namespace

TEST(ResBundle, EveryBitmapFontFitsItsPage)
{
    for (const fs::path& file : filesUnder(resDir(), ".fnt")) {
        SCOPED_TRACE(resName(file));
        const Fnt f = readFnt(file);
        // The at() calls below throw on a missing key, so a file without a common line has to stop
        // here with a plain failure.
        ASSERT_FALSE(f.common.empty());
        ASSERT_EQ(f.pages.size(), 1u);
        ASSERT_EQ(f.common.at("pages"), "1");
        EXPECT_EQ(f.charsCount, int(f.chars.size()));
        const int lineHeight = std::stoi(f.common.at("lineHeight")), base = std::stoi(f.common.at("base"));
        EXPECT_GT(lineHeight, 0);
        EXPECT_LE(base, lineHeight);
        const Picture page = loadPicture(file.parent_path() / f.pages[0].at("file"));
        ASSERT_TRUE(page.ok()) << f.pages[0].at("file") << ": " << IMG_GetError();
        EXPECT_EQ(std::stoi(f.common.at("scaleW")), page.w);
        EXPECT_EQ(std::stoi(f.common.at("scaleH")), page.h);
        for (const auto& c : f.chars) {
            SCOPED_TRACE("char " + c.at("id"));
            const int x = std::stoi(c.at("x")), y = std::stoi(c.at("y"));
            const int w = std::stoi(c.at("width")), h = std::stoi(c.at("height"));
            EXPECT_GE(x, 0);
            EXPECT_GE(y, 0);
            EXPECT_LE(x + w, page.w);
            EXPECT_LE(y + h, page.h);
            // Glyphs without a picture, such as a space, may have zero width and height but must
            // still move the pen forward.
            EXPECT_GE(std::stoi(c.at("xadvance")), 1);
            EXPECT_EQ(c.at("page"), "0");
        }
    }
}

// The fonts and digit strips the game names, with the cell sizes its labels assume.
TEST(ResBundle, GameFontsAndDigitStripsAreThere)
{
    for (const char* fnt : {"Achievement/achievement.fnt", "img/menu/unlock-plane.fnt", "img/tutorial/tutorial-bmfont.fnt"}) {
        SCOPED_TRACE(fnt);
        ASSERT_TRUE(fs::is_regular_file(resDir() / fnt));
        std::set<int> ids;
        for (const auto& c : readFnt(resDir() / fnt).chars)
            ids.insert(std::stoi(c.at("id")));
        // Printable ASCII, from the space (32) to the tilde (126).
        for (int ch = 32; ch < 127; ++ch)
            EXPECT_TRUE(ids.count(ch)) << "no glyph for '" << char(ch) << "'";
    }
    struct Strip {
        const char* file;
        int w, h;
    };
    for (const Strip& s : {Strip{"img/hub/number0.png", 20, 27}, Strip{"img/hub/number1.png", 20, 27},
                           Strip{"img/hub/number2.png", 9, 13}, Strip{"LevelOver/level_over_number.png", 23, 34}}) {
        SCOPED_TRACE(s.file);
        const Picture p = loadPicture(resDir() / s.file);
        ASSERT_TRUE(p.ok());
        // A strip is one row of ten equal cells, with digit d starting at x = d * s.w.
        EXPECT_EQ(p.w, 10 * s.w);
        EXPECT_EQ(p.h, s.h);
        // The width condition skips the cells when the strip has the wrong size, so no cell is
        // read past the right edge of the picture.
        for (int cell = 0; cell < 10 && p.w == 10 * s.w; ++cell) {
            // With these start values a blank cell gets equal margins: for width 20, minX is 20
            // and 20 - 1 - (-1) is also 20. It therefore passes the centring check and is caught
            // by the ink count alone.
            int ink = 0, minX = s.w, maxX = -1;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < s.w; ++x)
                    if (p.px(cell * s.w + x, y)[3] > 128) {
                        ++ink;
                        // For example, ink in columns 4 to 14 of a cell 20 wide leaves margins of
                        // 4 and 5, a difference of 1, which passes.
                        minX = std::min(minX, x);
                        maxX = std::max(maxX, x);
                    }
            // The ink must cover more than a tenth of the cell: a 20 by 27 cell needs over 54
            // pixels with alpha above 128.
            EXPECT_GT(ink, s.w * s.h / 10) << "digit " << cell << " is nearly blank";
            // Centred: the margins left and right of the ink differ by at most two pixels.
            EXPECT_LE(std::abs(minX - (s.w - 1 - maxX)), 2) << "digit " << cell << " is off centre";
        }
    }
}

TEST(ResBundle, FontRecipesAllMadeTheirFiles)
{
    const fs::path fonts = assetsDir() / "fonts";
    for (const fs::path& recipe : filesUnder(fonts, ".font")) {
        std::string res = recipe.lexically_relative(fonts).generic_string();
        // Removes ".font"; the rest is the output path inside the bundle.
        res.resize(res.size() - 5);
        const assetgen::FontRecipe r = assetgen::parseFontRecipe(recipe);
        // A BMFont recipe must give a .fnt beside its picture, while the .png is required of every
        // kind.
        if (r.kind == assetgen::FontRecipe::Kind::BMFont) {
            EXPECT_TRUE(fs::is_regular_file(resDir() / (res + ".fnt"))) << res;
        }
        EXPECT_TRUE(fs::is_regular_file(resDir() / (res + ".png"))) << res;
    }
}

TEST(ResBundle, EverySoundDecodesToAnAudibleSignal)
{
    for (const fs::path& ogg : filesUnder(resDir() / "sound" / "ogg", ".ogg")) {
        SCOPED_TRACE(resName(ogg));
        OggVorbis_File vf;
        ASSERT_EQ(ov_fopen(ogg.c_str(), &vf), 0) << "not an Ogg Vorbis file";
        const vorbis_info* info = ov_info(&vf, -1);
        ASSERT_NE(info, nullptr);
        EXPECT_GT(info->rate, 8000);
        double sumSq = 0, peak = 0;
        long long samples = 0;
        int section = 0;
        float** pcm = nullptr;
        long n;
        // Each call returns the number of samples per channel, at most 4096, then 0 at the end of
        // the stream or a negative code on an error. The loop ends on both, and the check after it
        // tells them apart.
        while ((n = ov_read_float(&vf, &pcm, 4096, &section)) > 0) {
            for (int ch = 0; ch < info->channels; ++ch)
                for (long i = 0; i < n; ++i) {
                    // The decoder owns these buffers, indexed by channel and then by sample, and
                    // they hold good only until the next read.
                    const double v = pcm[ch][i];
                    sumSq += v * v;
                    peak = std::max(peak, std::fabs(v));
                }
            // Counts the samples of all channels together, matching sumSq, so the mean below
            // covers the whole signal.
            samples += n * info->channels;
        }
        EXPECT_EQ(n, 0) << "decode error " << n;
        // Closes the file before the ASSERT below can leave the test. info points into vf, so it
        // must not be used after this.
        ov_clear(&vf);
        // Also protects the division in the next check but one.
        ASSERT_GT(samples, 0);
        EXPECT_GT(peak, 0.05) << "peak " << peak;
        // Root mean square level. A lone click does not pass on its peak: one sample of 0.5 among
        // 44100 silent ones gives about 0.0024.
        EXPECT_GT(std::sqrt(sumSq / double(samples)), 0.005) << "signal is nearly silent";
        EXPECT_LE(peak, 1.05) << "clipped far beyond full scale";
    }
#if __has_include("sound/Synth.h")
    // Built only where the synth header can be included. Recipes in subfolders of sounds/ are not
    // required to give an Ogg of their own.
    const fs::path sounds = assetsDir() / "sounds";
    for (const char* ext : {".sfx", ".music"})
        for (const fs::path& recipe : filesUnder(sounds, ext))
            if (recipe.parent_path() == sounds) {
                EXPECT_TRUE(fs::is_regular_file(resDir() / "sound/ogg" / (recipe.stem().string() + ".ogg")))
                    << "no Ogg made from " << recipe;
            }
#endif
}

TEST(ResBundle, DatabaseArchiveHoldsExactlyTheDatabase)
{
    if (filesUnder(assetsDir() / "db", ".sql").empty())
        GTEST_SKIP() << "no SQL sources yet";
    const std::string db = slurp(resDir() / "cfg/vortex.db");
    // An SQLite file starts with a 100-byte header, so anything shorter cannot be a database.
    ASSERT_GE(db.size(), 100u);
    // The signature is 15 characters and a zero byte. The explicit length 16 keeps that zero,
    // which would otherwise end the string.
    EXPECT_EQ(db.compare(0, 16, std::string("SQLite format 3\0", 16)), 0);

    int err = 0;
    zip_t* za = zip_open((resDir() / "cfg/vortex.dat").c_str(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr) << "vortex.dat is not a zip (error " << err << ")";
    // Together with the name check this rules out extra members in the archive.
    ASSERT_EQ(zip_get_num_entries(za, 0), 1);
    EXPECT_STREQ(zip_get_name(za, 0, 0), "vortex.db");
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    // st.size is the uncompressed size, so one read should fill the buffer, and a short or failed
    // read shows up as a different return value.
    std::string member(st.size, '\0');
    zip_file_t* zf = zip_fopen_index(za, 0, 0);
    ASSERT_NE(zf, nullptr);
    EXPECT_EQ(zip_fread(zf, member.data(), member.size()), zip_int64_t(member.size()));
    zip_fclose(zf);
    zip_close(za);
    // Compared inside EXPECT_TRUE so that a mismatch prints the message and not the contents of
    // two binary files.
    EXPECT_TRUE(member == db) << "vortex.dat's vortex.db differs from cfg/vortex.db";
}
