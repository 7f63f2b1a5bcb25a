/*
 * Turns a JSON recipe into either a packed glyph page with its .fnt text or a strip of ten digit
 * cells. The parser validates the JSON into a FontRecipe, and makeBMFont or makeDigitStrip then
 * creates a Painter, which holds the FreeType face and draws one glyph per call. setSize has to
 * run before paint, since it picks the pixel size and the span of the gradient. Painted glyphs
 * carry offsets from the pen and baseline, which the makers turn into .fnt offsets or positions in
 * a cell.
 */
#include "Fonts.h"

#include "Packer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <map>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <sstream>

namespace assetgen {

namespace {

// Appends to `out`, so after a false return it may already hold the characters before the bad
// byte.
bool decodeUtf8(const std::string& s, std::u32string& out)
{
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = s[i];
        // n is the number of continuation bytes the lead byte announces, or -1 if it cannot start
        // a character. 0xC3 >> 5 is 6, so one more byte follows.
        int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second test refuses a sequence cut off by the end of the string, so the loop below
        // stays in range.
        if (n < 0 || i + n >= s.size())
            return false;
        // The mask keeps the payload bits of the lead byte: 0x1f, 0x0f or 0x07 for n of 1, 2 or 3.
        // For C3 A9 that leaves 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 0 ? c : c & (0x3f >> n);
        for (int k = 1; k <= n; ++k) {
            const unsigned char cc = s[i + k];
            if ((cc >> 6) != 2)
                return false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(cp);
        i += n + 1;
    }
    return true;
}

Rgba color(const rapidjson::Value& v, const char* what, const std::string& source)
{
    Rgba c;
    if (!v.IsString() || !parseColor(v.GetString(), c))
        throw Error(source, std::string(what) + ": expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return c;
}

// Both bounds are inclusive. A number written with a decimal point, such as 12.0, is refused
// because IsInt is false for it.
int integer(const rapidjson::Value& v, const char* what, int lo, int hi, const std::string& source)
{
    if (!v.IsInt() || v.GetInt() < lo || v.GetInt() > hi)
        throw Error(source, std::string(what) + ": expected an integer from " + std::to_string(lo) + " to " +
                                std::to_string(hi));
    return v.GetInt();
}

// Makes a misspelt key an error, where it would otherwise be ignored and leave a default in force.
// `where` is a prefix for the message, empty at the top level.
void onlyKeys(const rapidjson::Value& obj, std::initializer_list<const char*> keys, const std::string& where,
              const std::string& source)
{
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        const std::string k = it->name.GetString();
        if (std::none_of(keys.begin(), keys.end(), [&](const char* a) { return k == a; }))
            throw Error(source, where + "unknown key \"" + k + "\"");
    }
}

}  // namespace

FontRecipe parseFontRecipe(const fs::path& file)
{
    return parseFontRecipeText(readFile(file), file.string());
}

// Settles the kind first, because the rules for "size", "chars" and "cell" depend on it. `source`
// serves only to name the recipe in errors.
FontRecipe parseFontRecipeText(const std::string& json, const std::string& source)
{
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    if (d.HasParseError())
        throw Error(source, std::string("JSON does not parse at offset ") + std::to_string(d.GetErrorOffset()) +
                                ": " + rapidjson::GetParseError_En(d.GetParseError()));
    if (!d.IsObject())
        throw Error(source, "a font recipe is a JSON object");
    onlyKeys(d, {"type", "face", "size", "chars", "fill", "outline", "shadow", "spacing", "cell"}, "", source);

    FontRecipe r;
    if (!d.HasMember("type") || !d["type"].IsString())
        throw Error(source, "\"type\" must be \"bmfont\" or \"digits\"");
    const std::string type = d["type"].GetString();
    if (type == "bmfont")
        r.kind = FontRecipe::Kind::BMFont;
    else if (type == "digits")
        r.kind = FontRecipe::Kind::Digits;
    else
        throw Error(source, "\"type\" must be \"bmfont\" or \"digits\", not \"" + type + "\"");

    if (!d.HasMember("face") || !d["face"].IsString())
        throw Error(source, "\"face\" (a font file name such as \"DejaVuSans-Bold.ttf\") is required");
    r.face = d["face"].GetString();
    // The name is later appended to the font folder, so path separators and ".." are refused.
    if (r.face.empty() || r.face.find('/') != std::string::npos || r.face.find("..") != std::string::npos)
        throw Error(source, "\"face\" must be a plain file name of the font folder");

    // Digits may omit the size; it then stays 0, which makes makeDigitStrip search for the largest
    // size that fits.
    if (d.HasMember("size"))
        r.size = integer(d["size"], "\"size\"", 4, 256, source);
    else if (r.kind == FontRecipe::Kind::BMFont)
        throw Error(source, "\"size\" is required for a bmfont");

    if (r.kind == FontRecipe::Kind::BMFont) {
        // A value that is not a string reads as empty here and is refused by the next check.
        const std::string chars = d.HasMember("chars") && d["chars"].IsString() ? d["chars"].GetString() : "";
        if (d.HasMember("chars") && !d["chars"].IsString())
            throw Error(source, "\"chars\" must be a string");
        if (chars.empty() || chars == "ascii") {
            // Printable ASCII, 32 to 126, which is 95 characters including the space.
            for (char32_t c = 32; c < 127; ++c)
                r.chars.push_back(c);
        } else if (!decodeUtf8(chars, r.chars)) {
            throw Error(source, "\"chars\" is not valid UTF-8");
        }
        // Leaves one entry per code point in ascending order, so repeats or a different order in
        // the recipe do not change the font.
        std::sort(r.chars.begin(), r.chars.end());
        r.chars.erase(std::unique(r.chars.begin(), r.chars.end()), r.chars.end());
        if (d.HasMember("cell"))
            throw Error(source, "\"cell\" is for digit strips only");
    } else {
        r.chars = U"0123456789";
        if (!d.HasMember("cell") || !d["cell"].IsArray() || d["cell"].Size() != 2)
            throw Error(source, "\"cell\": [width, height] is required for digits");
        r.cellW = integer(d["cell"][0], "\"cell\" width", 2, 512, source);
        r.cellH = integer(d["cell"][1], "\"cell\" height", 2, 512, source);
        if (d.HasMember("chars"))
            throw Error(source, "digit strips always hold \"0\" to \"9\"; drop \"chars\"");
    }

    if (!d.HasMember("fill"))
        throw Error(source, "\"fill\" is required: a colour, or [top, bottom] for a vertical gradient");
    const auto& fill = d["fill"];
    if (fill.IsArray()) {
        if (fill.Size() != 2)
            throw Error(source, "\"fill\" gradient is [top, bottom]");
        r.fillTop = color(fill[0], "\"fill\"", source);
        r.fillBottom = color(fill[1], "\"fill\"", source);
    } else {
        // Equal ends make the gradient constant, so paint needs no separate case for a flat fill.
        r.fillTop = r.fillBottom = color(fill, "\"fill\"", source);
    }

    if (d.HasMember("outline")) {
        const auto& o = d["outline"];
        if (!o.IsObject())
            throw Error(source, "\"outline\" is { \"width\": n, \"color\": \"#rrggbb\" }");
        onlyKeys(o, {"width", "color"}, "\"outline\": ", source);
        if (!o.HasMember("width"))
            throw Error(source, "\"outline\" needs a \"width\"");
        // Width 0 is accepted and draws no outline.
        r.outline = integer(o["width"], "\"outline\" width", 0, 16, source);
        if (o.HasMember("color"))
            r.outlineColor = color(o["color"], "\"outline\" color", source);
    }
    if (d.HasMember("shadow")) {
        const auto& s = d["shadow"];
        if (!s.IsObject())
            throw Error(source, "\"shadow\" is { \"x\": dx, \"y\": dy, \"color\": \"#rrggbbaa\" }");
        onlyKeys(s, {"x", "y", "color"}, "\"shadow\": ", source);
        // The key alone switches the shadow on; an empty object keeps the default colour and zero
        // offsets.
        r.shadow = true;
        if (s.HasMember("x"))
            r.shadowX = integer(s["x"], "\"shadow\" x", -16, 16, source);
        if (s.HasMember("y"))
            r.shadowY = integer(s["y"], "\"shadow\" y", -16, 16, source);
        if (s.HasMember("color"))
            r.shadowColor = color(s["color"], "\"shadow\" color", source);
    }
    // Negative values draw the glyphs closer together.
    if (d.HasMember("spacing"))
        r.spacing = integer(d["spacing"], "\"spacing\"", -16, 64, source);
    return r;
}

namespace {

// One drawn glyph. The image's top-left corner sits at (pen x + left, baseline + top), y down.
struct GlyphArt {
    Image image;
    int left = 0, top = 0;
    // In whole pixels, without the recipe's outline and spacing, which makeBMFont adds.
    int advance = 0;
    // Stays true for a glyph without ink, such as the space. Its advance and index are still
    // valid, but its image is empty and must not be packed.
    bool blank = true;
    unsigned index = 0;  // FreeType glyph index, for kerning
};

// Owns the FreeType library and one face for its lifetime. It keeps a reference to the recipe, so
// the recipe must outlive it.
class Painter {
public:
    Painter(const FontRecipe& recipe, const fs::path& fontDir, const std::string& source)
        : recipe_(recipe), source_(source)
    {
        const fs::path file = fontDir / recipe.face;
        if (FT_Init_FreeType(&lib_))
            throw Error(source, "FreeType does not start");
        if (FT_New_Face(lib_, file.c_str(), 0, &face_)) {
            // The destructor does not run when the constructor throws, so the library is released
            // here.
            FT_Done_FreeType(lib_);
            throw Error(source, "font " + file.string() + " does not open");
        }
    }
    ~Painter()
    {
        // The face goes first, because FT_Done_FreeType destroys the faces still belonging to the
        // library.
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(lib_);
    }
    // A copy would release the same FreeType handles a second time.
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    FT_Face face() const { return face_; }

    void setSize(int px)
    {
        // Width 0 tells FreeType to use the same value as the height.
        if (FT_Set_Pixel_Sizes(face_, 0, FT_UInt(px)))
            throw Error(source_, "font cannot be set to " + std::to_string(px) + " px");
        // The fill gradient runs over the capital height, so every glyph shares one gradient.
        capTop_ = -(face_->size->metrics.ascender >> 6) * 3 / 4;
        // The measured top of "H" replaces the estimate of three quarters of the ascender.
        // FreeType counts in 1/64 pixel, so adding 32 before the shift rounds: 1130 becomes 18,
        // and capTop_ is -18.
        if (FT_Load_Char(face_, 'H', FT_LOAD_DEFAULT) == 0)
            capTop_ = -int((face_->glyph->metrics.horiBearingY + 32) >> 6);
        // paint divides by -capTop_, so it must stay below zero.
        if (capTop_ >= 0)
            capTop_ = -1;
    }

    // Renders the glyph's coverage, copies it to a canvas with a margin, layers shadow, outline
    // and fill over each other, then crops to the ink. Offsets are adjusted at each step, so the
    // result still lines up with the pen and baseline.
    GlyphArt paint(char32_t c)
    {
        GlyphArt art;
        // Index 0 is the font's missing-glyph shape; stopping here keeps that placeholder out of
        // the output.
        if (FT_Get_Char_Index(face_, c) == 0)
            throw Error(source_, "font " + recipe_.face + " has no glyph for U+" + hex(c));
        if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) || FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL))
            throw Error(source_, "glyph U+" + hex(c) + " does not render");
        const FT_GlyphSlot g = face_->glyph;
        art.index = g->glyph_index;
        art.advance = int((g->advance.x + 32) >> 6);
        const FT_Bitmap& bm = g->bitmap;
        // The index and advance are already set, so a space keeps its width and kerning.
        if (bm.width == 0 || bm.rows == 0)
            return art;

        const int o = recipe_.outline;
        // Room on every side for the outline and the larger shadow offset, plus one pixel. Outline
        // 2 with shadow (3, -1) gives 6, so a bitmap 10 wide gets a canvas 22 wide.
        const int m = o + std::max(std::abs(recipe_.shadowX), std::abs(recipe_.shadowY)) + 1;
        const int bw = int(bm.width), bh = int(bm.rows);
        const int W = bw + 2 * m, H = bh + 2 * m;
        std::vector<float> fill(std::size_t(W) * H, 0.f);
        // Rows are stepped by pitch, not width, because FreeType may pad them.
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                fill[std::size_t(y + m) * W + x + m] = bm.buffer[y * bm.pitch + x] / 255.f;
        const int originX = g->bitmap_left - m;  // canvas (0,0) relative to the pen, y down
        // bitmap_top counts upwards from the baseline, hence the sign change for y down.
        const int originY = -g->bitmap_top - m;

        // The silhouette that both the outline and the shadow are drawn from, so the shadow
        // includes the outline's width.
        std::vector<float> body = o > 0 ? dilate(fill, W, H, o) : fill;

        std::vector<float> px(std::size_t(W) * H * 4, 0.f);  // premultiplied r g b a
        // Puts a colour over what the pixel already holds. With premultiplied values the old
        // content is just scaled by 1 - a, so the order of calls decides what lies on top.
        auto over = [&](std::size_t i, const Rgba& c, float cover) {
            const float a = cover * c.a / 255.f;
            if (a <= 0.f)
                return;
            float* d = &px[i * 4];
            d[0] = c.r / 255.f * a + d[0] * (1 - a);
            d[1] = c.g / 255.f * a + d[1] * (1 - a);
            d[2] = c.b / 255.f * a + d[2] * (1 - a);
            d[3] = a + d[3] * (1 - a);
        };
        for (int y = 0; y < H; ++y) {
            // t runs from 0 at the capital top to 1 at the baseline. With capTop_ at -20, a row 5
            // above the baseline gets (-5 + 20) / 20 = 0.75; descenders clamp to 1 and take the
            // bottom colour.
            const float t = std::clamp(float(originY + y - capTop_) / float(-capTop_), 0.f, 1.f);
            const Rgba grad{lerp(recipe_.fillTop.r, recipe_.fillBottom.r, t),
                            lerp(recipe_.fillTop.g, recipe_.fillBottom.g, t),
                            lerp(recipe_.fillTop.b, recipe_.fillBottom.b, t),
                            lerp(recipe_.fillTop.a, recipe_.fillBottom.a, t)};
            for (int x = 0; x < W; ++x) {
                const std::size_t i = std::size_t(y) * W + x;
                if (recipe_.shadow) {
                    // Looks back by the shadow offset to find the silhouette pixel that falls
                    // here. Near the edges that lands outside the canvas, hence the range test.
                    const int sx = x - recipe_.shadowX, sy = y - recipe_.shadowY;
                    if (sx >= 0 && sy >= 0 && sx < W && sy < H)
                        over(i, recipe_.shadowColor, body[std::size_t(sy) * W + sx]);
                }
                if (o > 0)
                    over(i, recipe_.outlineColor, body[i]);
                // Last, so the fill covers the outline and the shadow.
                over(i, grad, fill[i]);
            }
        }

        Image canvas(W, H);
        for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
            auto q = [&](int k) { return std::uint32_t(std::lround(std::clamp(px[i * 4 + k], 0.f, 1.f) * 255.f)); };
            // Premultiplied colour may not exceed its alpha, so each channel is capped at a.
            std::uint32_t a = q(3), r = std::min(q(0), a), gg = std::min(q(1), a), b = std::min(q(2), a);
            canvas.pixels[i] = (a << 24) | (r << 16) | (gg << 8) | b;
        }
        const Rect ink = opaqueBounds(canvas);
        // Coverage may exist and still leave nothing visible, for instance with fully transparent
        // colours; the glyph then counts as blank.
        if (ink.w == 0)
            return art;
        art.image = crop(canvas, ink);
        // Cropping moves the image's corner, so the offset moves by the same amount.
        art.left = originX + ink.x;
        art.top = originY + ink.y;
        art.blank = false;
        return art;
    }

private:
    static std::uint8_t lerp(std::uint8_t a, std::uint8_t b, float t)
    {
        // b - a is computed as int, so falling gradients work: 200 to 100 at t = 0.25 gives 175.
        return std::uint8_t(std::lround(a + (b - a) * t));
    }
    static std::string hex(char32_t c)
    {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04X", unsigned(c));
        return buf;
    }
    // Grows the coverage by r pixels with a soft one-pixel rim, for outlines.
    static std::vector<float> dilate(const std::vector<float>& in, int W, int H, int r)
    {
        std::vector<float> out(in.size(), 0.f);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                float best = 0.f;
                for (int dy = -r - 1; dy <= r + 1; ++dy) {
                    const int yy = y + dy;
                    if (yy < 0 || yy >= H)
                        continue;
                    for (int dx = -r - 1; dx <= r + 1; ++dx) {
                        const int xx = x + dx;
                        if (xx < 0 || xx >= W)
                            continue;
                        // Full weight up to distance r, then a linear fall to 0 at r + 1. With r =
                        // 2, offset (2, 1) is 2.24 away and weighs 0.76, which smooths the
                        // corners.
                        const float w = std::clamp(float(r) + 1.f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
                        // Takes the strongest neighbour, not a sum, so coverage cannot rise above
                        // 1.
                        best = std::max(best, in[std::size_t(yy) * W + xx] * w);
                    }
                }
                out[std::size_t(y) * W + x] = best;
            }
        }
        return out;
    }

    const FontRecipe& recipe_;
    std::string source_;
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
    // Top of the capitals relative to the baseline, y down, so always negative; setSize updates
    // it.
    int capTop_ = -1;
};

}  // namespace

// Paints the characters, packs those with ink into one page, then writes the .fnt text. `arts`
// stays parallel to recipe.chars throughout, because the char and kerning lines look up code
// points by index.
BMFont makeBMFont(const FontRecipe& recipe, const fs::path& fontDir, const std::string& pageFile,
                  const std::string& source)
{
    Painter painter(recipe, fontDir, source);
    painter.setSize(recipe.size);
    FT_Face face = painter.face();

    std::vector<GlyphArt> arts;
    for (char32_t c : recipe.chars)
        arts.push_back(painter.paint(c));

    std::vector<PackSize> sizes;
    std::vector<std::size_t> packedIndex;
    // Blank glyphs take no page space, so packedIndex maps packed positions back to glyphs: for "
    // AB" it holds 1 and 2.
    for (std::size_t i = 0; i < arts.size(); ++i) {
        if (arts[i].blank)
            continue;
        sizes.push_back({arts[i].image.width, arts[i].image.height});
        packedIndex.push_back(i);
    }
    PackOptions opts;
    opts.maxWidth = opts.maxHeight = 1024;
    // The char lines below have no field to mark a turned glyph.
    opts.allowRotation = false;
    const auto packed = pack(sizes, opts);
    if (!packed)
        throw Error(source, "glyphs do not fit one 1024 x 1024 page");

    BMFont out;
    // At least 1 x 1, even when all the glyphs are blank and nothing was packed.
    out.page = Image(std::max(packed->width, 1), std::max(packed->height, 1));
    std::map<std::size_t, Placement> where;
    for (std::size_t k = 0; k < packedIndex.size(); ++k) {
        where[packedIndex[k]] = packed->places[k];
        blit(out.page, arts[packedIndex[k]].image, packed->places[k].x, packed->places[k].y);
    }

    // Adding 63 before the shift rounds up, so an ascender of 1000/64 (15.6) counts as 16 pixels.
    // The descender is negative in FreeType and is negated to give a depth.
    const int asc = int((face->size->metrics.ascender + 63) >> 6);
    const int desc = int((-face->size->metrics.descender + 63) >> 6);
    // Some fonts state a line height smaller than ascent plus descent; the larger value keeps
    // lines from overlapping.
    const int height = std::max(int((face->size->metrics.height + 32) >> 6), asc + desc);
    // The outline pads both sides, the shadow only the side it falls on: outline 2 with shadowY 3
    // gives 2 above and 5 below.
    const int padTop = recipe.outline + std::max(0, -recipe.shadowY);
    const int padBottom = recipe.outline + std::max(0, recipe.shadowY);
    const int base = asc + padTop;
    const int lineHeight = height + padTop + padBottom;
    const bool bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const bool italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;

    std::ostringstream f;
    f << "info face=\"" << (face->family_name ? face->family_name : "") << "\" size=" << recipe.size
      << " bold=" << bold << " italic=" << italic << " charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
      << " padding=0,0,0,0 spacing=2,2 outline=" << recipe.outline << "\n";
    f << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << out.page.width
      << " scaleH=" << out.page.height << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    f << "page id=0 file=\"" << pageFile << "\"\n";
    f << "chars count=" << arts.size() << "\n";
    for (std::size_t i = 0; i < arts.size(); ++i) {
        const GlyphArt& a = arts[i];
        const auto it = where.find(i);
        const int x = it != where.end() ? it->second.x : 0;
        const int y = it != where.end() ? it->second.y : 0;
        // yoffset is measured from the top of the line, so with base 20 a glyph whose top is -15
        // gets 5. Blank glyphs write zero offsets but keep their advance.
        f << "char id=" << unsigned(recipe.chars[i]) << " x=" << x << " y=" << y << " width=" << a.image.width
          << " height=" << a.image.height << " xoffset=" << (a.blank ? 0 : a.left)
          << " yoffset=" << (a.blank ? 0 : base + a.top)
          << " xadvance=" << a.advance + recipe.outline + recipe.spacing << " page=0 chnl=15\n";
    }

    std::vector<std::string> kerns;
    if (FT_HAS_KERNING(face)) {
        for (const GlyphArt& l : arts) {
            // Tries each ordered pair, since the kerning of "AV" and "VA" may differ; the work
            // grows with the square of the character count.
            for (const GlyphArt& r : arts) {
                FT_Vector k;
                if (FT_Get_Kerning(face, l.index, r.index, FT_KERNING_DEFAULT, &k) || k.x == 0)
                    continue;
                const int amount = int(std::lround(k.x / 64.0));
                if (amount == 0)
                    continue;
                // The references point into `arts`, so subtracting its start gives the index,
                // which is also the index into recipe.chars.
                const std::size_t li = std::size_t(&l - arts.data()), ri = std::size_t(&r - arts.data());
                kerns.push_back("kerning first=" + std::to_string(unsigned(recipe.chars[li])) +
                                " second=" + std::to_string(unsigned(recipe.chars[ri])) +
                                " amount=" + std::to_string(amount));
            }
        }
    }
    // The pairs were collected first because the count precedes them; with none, the whole section
    // is left out.
    if (!kerns.empty()) {
        f << "kernings count=" << kerns.size() << "\n";
        for (const std::string& k : kerns)
            f << k << "\n";
    }
    out.fnt = f.str();
    return out;
}

// Uses the recipe's size if it has one, and fails if the digits do not fit the cell. Otherwise it
// searches for the largest size that does.
Image makeDigitStrip(const FontRecipe& recipe, const fs::path& fontDir, const std::string& source)
{
    Painter painter(recipe, fontDir, source);
    const int W = recipe.cellW, H = recipe.cellH;

    // Paints the digits at px from scratch and returns whether they fit. `top` and `bottom`
    // receive the vertical extent shared by all of them, so the height test covers the set and not
    // just the tallest digit. The outputs always belong to the latest call.
    auto render = [&](int px, std::vector<GlyphArt>& arts, int& top, int& bottom) {
        painter.setSize(px);
        arts.clear();
        top = 1 << 20;
        bottom = -(1 << 20);
        bool fits = true;
        for (char32_t c : recipe.chars) {
            arts.push_back(painter.paint(c));
            const GlyphArt& a = arts.back();
            if (a.blank)
                throw Error(source, "digit glyph is blank");
            top = std::min(top, a.top);
            bottom = std::max(bottom, a.top + a.image.height);
            fits = fits && a.image.width <= W;
        }
        return fits && bottom - top <= H;
    };

    std::vector<GlyphArt> arts;
    int top = 0, bottom = 0;
    if (recipe.size > 0) {
        if (!render(recipe.size, arts, top, bottom))
            throw Error(source, "digits at " + std::to_string(recipe.size) + " px do not fit the " +
                                    std::to_string(W) + " x " + std::to_string(H) + " cell");
    } else {
        // Digits are usually shorter than the em, so the search starts above the cell height and
        // steps down: a cell 20 high starts at 30 px. The first size that fits is the largest
        // tried, and `arts` already holds its glyphs.
        int px = H * 3 / 2;
        while (px >= 4 && !render(px, arts, top, bottom))
            --px;
        // Sizes below 4 are not tried. A cell 2 high starts at 3 and ends up here at once.
        if (px < 4)
            throw Error(source, "no size of the font fits the " + std::to_string(W) + " x " + std::to_string(H) +
                                    " cell");
    }

    Image strip(W * 10, H);
    // One offset for the whole set keeps the digits on a common baseline: in a cell 32 high, an
    // extent of 24 starts at row 4.
    const int y0 = (H - (bottom - top)) / 2;
    for (int i = 0; i < 10; ++i) {
        const GlyphArt& a = arts[std::size_t(i)];
        // Centred by the width of the ink, not by the advance. In a cell 20 wide, a digit 11 wide
        // starts at 4, so "3" lands at x = 64.
        blit(strip, a.image, i * W + (W - a.image.width) / 2, y0 + (a.top - top));
    }
    return strip;
}

}  // namespace assetgen
