// svgtext: turns the live text of SVG art sources into outlines drawn from the font files, so the
// pictures no longer depend on the fonts installed where they are rasterised.
//
//   svgtext [--font-dir DIR] FILE.svg...
//
// Each <text> becomes one <path id="text-N" data-text="..."> in the file's <defs>, and the place where
// it stood becomes a <use> of it keeping the element's paint (fill, stroke, opacity, transform ...).
// Texts with the same string, font, size, anchor, spacing and origin share one definition, so the
// glow, outline and fill copies of a label are one shape. The definition keeps its string and font
// attributes: to change a label, edit its data-text (or font-size ...) and run svgtext again, which
// redraws every <path data-text> from them. Files are rewritten only when they change.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Rewrites SVG files in place, replacing text with outlines. For each file, convert first redraws
// the definitions already there, then turns every remaining text element into a reference, adding
// a definition where none matches. keyOf gathers a run's string and font attributes into a RunKey,
// which is both the key for sharing definitions and the input of outline; outline takes a face
// from Fonts and has FreeType send the contours through the Pen callbacks. Trouble is thrown as
// Failure and caught per file in main, and since saving is convert's last step, a file that fails
// earlier stays as it was.
struct Failure {
    std::string what;
};

// The font attributes a text run depends on, as written (inherited from ancestors when missing).
struct RunKey {
    // Compared as strings, not as numbers: sizes "16" and "16.0" are two keys and get two
    // definitions, though they draw alike.
    std::string text, family, weight, style, size, anchor, spacing, x, y;
    // Both lists must name the same fields in the same order. A field left out would make two
    // different runs equal, and the second would be shown with the first one's outline.
    bool operator<(const RunKey& o) const
    {
        return std::tie(text, family, weight, style, size, anchor, spacing, x, y) <
               std::tie(o.text, o.family, o.weight, o.style, o.size, o.anchor, o.spacing, o.x, o.y);
    }
};

// These are already worked into the outline, so convert strips them from the element that becomes
// a <use>.
const char* const kFontAttrs[] = {"font-family", "font-weight", "font-style", "font-size", "text-anchor",
                                  "letter-spacing"};

// The nearest element wins, starting with n itself: a text without font-size inside <g
// font-size="20"> gets "20". Only attributes count, not a style="..." declaration, and an
// attribute that is present but empty ends the search with "". The walk stops at the document
// node, which is not an element.
std::string inherited(pugi::xml_node n, const char* attr, const char* fallback)
{
    for (; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(attr))
            return a.value();
    return fallback;
}

// Reads the leading number and ignores what follows, so "16px" gives 16. An empty string throws,
// which is why outline tests its optional values for emptiness first.
double number(const std::string& s, const char* what)
{
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str())
        throw Failure{std::string("not a number for ") + what + ": \"" + s + "\""};
    return v;
}

std::string fmt(double v)
{
    // Without this, -0.004 would print as "-0.00" and be trimmed to "-0".
    if (std::fabs(v) < 0.005)
        v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    // Trimming relies on the point that "%.2f" writes: "100.00" loses its decimals and stops
    // there, leaving "100", and "12.50" becomes "12.5".
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Owns the FreeType library and every face opened from it, cached by file path so that a font is
// opened once for all the SVG files of a run. Callers borrow the faces and must not release them.
class Fonts {
public:
    explicit Fonts(std::string dir) : dir(std::move(dir))
    {
        if (FT_Init_FreeType(&lib))
            throw Failure{"FreeType does not start"};
    }
    ~Fonts()
    {
        // Faces go before the library, because FT_Done_FreeType destroys whatever faces it still
        // has.
        for (auto& f : faces)
            FT_Done_Face(f.second);
        FT_Done_FreeType(lib);
    }

    // Only the faces the art uses are known; anything else is an error, not a silent substitute.
    FT_Face face(const std::string& family, const std::string& weight, const std::string& style)
    {
        std::string file;
        // The choice is only between regular and bold, and italic and oblique share a file:
        // "DejaVu Sans" with "700" and "italic" opens DejaVuSans-BoldOblique.ttf.
        bool bold = weight == "bold" || weight == "700" || weight == "800" || weight == "900";
        bool italic = style == "italic" || style == "oblique";
        if (family == "DejaVu Sans" || family == "sans-serif")
            file = std::string("DejaVuSans") + (bold ? (italic ? "-BoldOblique" : "-Bold") : (italic ? "-Oblique" : ""));
        else if (family == "DejaVu Sans Mono" || family == "monospace")
            file = std::string("DejaVuSansMono") + (bold ? (italic ? "-BoldOblique" : "-Bold") : (italic ? "-Oblique" : ""));
        else
            throw Failure{"no font file known for family \"" + family + "\""};
        file = dir + "/" + file + ".ttf";
        auto it = faces.find(file);
        if (it != faces.end())
            return it->second;
        FT_Face f = nullptr;
        if (FT_New_Face(lib, file.c_str(), 0, &f))
            throw Failure{"cannot open font " + file};
        faces[file] = f;
        return f;
    }

private:
    std::string dir;
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;
};

// Gathers the path data of one glyph. Font units have y pointing up and SVG has it pointing down,
// hence the minus on y. At size 16 with 2048 units per em the scale is 0.0078125, so point (1024,
// 1024) from origin (10, 20) becomes "18,12".
struct Pen {
    std::ostringstream d;
    double scale = 1, ox = 0, oy = 0;
    void pt(const FT_Vector* v) { d << fmt(ox + v->x * scale) << ',' << fmt(oy - v->y * scale); }
};

// FreeType calls this at the start of each contour and never signals its end, so a new contour
// closes the one before; outline closes the last. In all four callbacks, returning 0 tells
// FreeType to carry on.
int moveTo(const FT_Vector* to, void* user)
{
    Pen* p = static_cast<Pen*>(user);
    if (p->d.tellp() > 0)
        p->d << "Z";
    p->d << 'M';
    p->pt(to);
    return 0;
}
int lineTo(const FT_Vector* to, void* user)
{
    Pen* p = static_cast<Pen*>(user);
    p->d << 'L';
    p->pt(to);
    return 0;
}
int conicTo(const FT_Vector* c, const FT_Vector* to, void* user)
{
    Pen* p = static_cast<Pen*>(user);
    p->d << 'Q';
    p->pt(c);
    p->d << ' ';
    p->pt(to);
    return 0;
}
int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    Pen* p = static_cast<Pen*>(user);
    p->d << 'C';
    p->pt(c1);
    p->d << ' ';
    p->pt(c2);
    p->d << ' ';
    p->pt(to);
    return 0;
}

// One line of text laid out from its origin (x, y on the baseline) as outline path data.
std::string outline(Fonts& fonts, const RunKey& k)
{
    FT_Face face = fonts.face(k.family, k.weight, k.style);
    const double size = number(k.size, "font-size");
    const double spacing = k.spacing.empty() ? 0.0 : number(k.spacing, "letter-spacing");
    const double scale = size / face->units_per_EM;

    // Glyphs and advances first, so the anchor can place the whole run.
    std::vector<FT_UInt> glyphs;
    // Offsets from the start of the run, one per entry in glyphs; the start itself is known only
    // once the width is.
    std::vector<double> pos;
    double pen = 0;
    FT_UInt prev = 0;
    for (std::size_t i = 0; i < k.text.size();) {
        unsigned char c = static_cast<unsigned char>(k.text[i]);
        std::uint32_t cp = c;
        int len = 1;
        // The lead byte of a UTF-8 sequence gives its length and top bits, and each following byte
        // adds six more. For C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9. The loop's
        // bound keeps a sequence cut short by the end of the string from reading past it.
        if (c >= 0xF0) { cp = c & 0x07; len = 4; }
        else if (c >= 0xE0) { cp = c & 0x0F; len = 3; }
        else if (c >= 0xC0) { cp = c & 0x1F; len = 2; }
        for (int j = 1; j < len && i + j < k.text.size(); ++j)
            cp = (cp << 6) | (static_cast<unsigned char>(k.text[i + j]) & 0x3F);
        i += len;
        FT_UInt g = FT_Get_Char_Index(face, cp);
        // Index 0 is the font's missing-glyph shape, so such text is refused instead of being
        // drawn as a box.
        if (!g)
            throw Failure{"the font has no glyph for U+" + std::to_string(cp) + " in \"" + k.text + "\""};
        // Glyph 0 never gets this far, so prev is 0 only before the first glyph, which has no left
        // neighbour.
        if (prev && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            if (!FT_Get_Kerning(face, prev, g, FT_KERNING_UNSCALED, &kern))
                pen += kern.x * scale;
        }
        if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
            throw Failure{"glyph does not load in \"" + k.text + "\""};
        glyphs.push_back(g);
        pos.push_back(pen);
        pen += face->glyph->advance.x * scale + spacing;
        prev = g;
    }
    // The loop adds spacing after the last glyph too, and that must not shift the anchor. Three
    // advances of 10 with spacing 2 leave pen at 36 and a width of 34, so "middle" at x = 100
    // starts at 83.
    const double width = pen - (glyphs.empty() ? 0 : spacing);
    double start = k.x.empty() ? 0 : number(k.x, "x");
    if (k.anchor == "middle")
        start -= width / 2;
    else if (k.anchor == "end")
        start -= width;
    const double base = k.y.empty() ? 0 : number(k.y, "y");

    FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    std::string d;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // The face holds one glyph at a time, so the first loop's load has been overwritten by
        // later ones.
        FT_Load_Glyph(face, glyphs[i], FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        // A space has no contours and is skipped, but its advance is already in the positions
        // after it.
        if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours == 0)
            continue;
        // A fresh pen for each glyph keeps moveTo from writing a "Z" before the first contour.
        Pen p;
        p.scale = scale;
        p.ox = start + pos[i];
        p.oy = base;
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &p);
        d += p.d.str() + "Z";
    }
    return d;
}

// Serves live texts and stored definitions alike, and both must give equal keys for sharing to
// work on a second run. The fallbacks fill in what a definition leaves out, such as a "normal"
// font-style.
RunKey keyOf(pugi::xml_node n, const std::string& text)
{
    RunKey k;
    k.text = text;
    k.family = inherited(n, "font-family", "DejaVu Sans");
    k.weight = inherited(n, "font-weight", "normal");
    k.style = inherited(n, "font-style", "normal");
    k.size = inherited(n, "font-size", "16");
    k.anchor = inherited(n, "text-anchor", "start");
    k.spacing = inherited(n, "letter-spacing", "");
    // A definition stores its origin as data-x and data-y, a live text as x and y. Neither is
    // inherited; a missing one stays empty and outline takes it as 0.
    const char* xa = n.attribute("data-x") ? "data-x" : "x";
    const char* ya = n.attribute("data-y") ? "data-y" : "y";
    k.x = n.attribute(xa).value();
    k.y = n.attribute(ya).value();
    return k;
}

// Collects depth first, in document order, and looks inside matches too. Having the whole list
// beforehand lets convert rename and add nodes without disturbing the walk.
void collect(pugi::xml_node n, const char* name, std::vector<pugi::xml_node>& out)
{
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        if (std::strcmp(c.name(), name) == 0)
            out.push_back(c);
        collect(c, name, out);
    }
}

bool convert(Fonts& fonts, const std::string& file)
{
    pugi::xml_document doc;
    // pugixml drops whitespace-only text, comments and the declaration by default; keeping them
    // lets the raw save preserve the file's layout.
    const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration |
                           pugi::parse_comments;
    pugi::xml_parse_result r = doc.load_file(file.c_str(), flags);
    if (!r)
        throw Failure{std::string("does not parse: ") + r.description()};
    pugi::xml_node svg = doc.child("svg");
    if (!svg)
        throw Failure{"no <svg> root"};
    // The untouched tree is saved with the same flags as the edited one, so differences that come
    // only from pugixml's way of writing do not count as a change.
    std::ostringstream before;
    doc.save(before, "", pugi::format_raw | pugi::format_no_declaration);

    pugi::xml_node defs = svg.child("defs");
    std::map<RunKey, std::string> ids;
    int next = 1;
    std::vector<pugi::xml_node> defined;
    collect(svg, "path", defined);
    // Definitions come before texts so that a new text equal to an existing label finds its id,
    // and so that next is past every number in use: with "text-7" present, the next new id is
    // "text-8".
    for (pugi::xml_node p : defined) {
        if (!p.attribute("data-text"))
            continue;
        RunKey k = keyOf(p, p.attribute("data-text").value());
        p.attribute("d") ? p.attribute("d").set_value(outline(fonts, k).c_str())
                         : p.append_attribute("d").set_value(outline(fonts, k).c_str());
        std::string id = p.attribute("id").value();
        // emplace keeps the first id when two definitions have the same key.
        if (!id.empty())
            ids.emplace(k, id);
        if (id.rfind("text-", 0) == 0)
            next = std::max(next, std::atoi(id.c_str() + 5) + 1);
    }

    std::vector<pugi::xml_node> texts;
    collect(svg, "text", texts);
    for (pugi::xml_node t : texts) {
        if (t.child("tspan"))
            throw Failure{"<tspan> is not supported; split the text into one <text> per line"};
        RunKey k = keyOf(t, t.text().get());
        auto it = ids.find(k);
        if (it == ids.end()) {
            // Created only when a definition is needed, and after a <title> so that the title
            // stays first. The handle is kept for the texts that follow.
            if (!defs)
                defs = svg.child("title") ? svg.insert_child_after("defs", svg.child("title"))
                                          : svg.prepend_child("defs");
            std::string id = "text-" + std::to_string(next++);
            pugi::xml_node p = defs.append_child("path");
            p.append_attribute("id") = id.c_str();
            p.append_attribute("data-text") = k.text.c_str();
            // Written out even when the text inherited them, because under <defs> the path is no
            // longer inside the groups that supplied them.
            p.append_attribute("font-family") = k.family.c_str();
            p.append_attribute("font-weight") = k.weight.c_str();
            if (k.style != "normal")
                p.append_attribute("font-style") = k.style.c_str();
            p.append_attribute("font-size") = k.size.c_str();
            p.append_attribute("text-anchor") = k.anchor.c_str();
            if (!k.spacing.empty())
                p.append_attribute("letter-spacing") = k.spacing.c_str();
            if (!k.x.empty())
                p.append_attribute("data-x") = k.x.c_str();
            if (!k.y.empty())
                p.append_attribute("data-y") = k.y.c_str();
            p.append_attribute("d") = outline(fonts, k).c_str();
            it = ids.emplace(k, id).first;
        }
        // The paint stays where the text stood; the font attributes live on the definition.
        t.set_name("use");
        t.remove_children();
        for (const char* a : kFontAttrs)
            t.remove_attribute(a);
        // The outline already includes the origin, and x or y on a <use> would move it again: a
        // label at x = 100 would land at 200.
        t.remove_attribute("x");
        t.remove_attribute("y");
        t.prepend_attribute("xlink:href") = ("#" + it->second).c_str();
        if (!svg.attribute("xmlns:xlink"))
            svg.append_attribute("xmlns:xlink") = "http://www.w3.org/1999/xlink";
    }

    std::ostringstream after;
    doc.save(after, "", pugi::format_raw | pugi::format_no_declaration);
    if (after.str() == before.str())
        return false;
    if (!doc.save_file(file.c_str(), "", pugi::format_raw | pugi::format_no_declaration))
        throw Failure{"cannot be written"};
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Given last, without a directory, --font-dir falls through to the usage message.
        if (a == "--font-dir" && i + 1 < argc)
            fontDir = argv[++i];
        else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: svgtext [--font-dir DIR] FILE.svg...\n");
            return 2;
        } else
            files.push_back(a);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: svgtext [--font-dir DIR] FILE.svg...\n");
        return 2;
    }
    int failed = 0, changed = 0;
    try {
        Fonts fonts(fontDir);
        for (const std::string& f : files) {
            try {
                changed += convert(fonts, f) ? 1 : 0;
            } catch (const Failure& e) {
                std::fprintf(stderr, "svgtext: %s: %s\n", f.c_str(), e.what.c_str());
                ++failed;
            }
        }
    } catch (const Failure& e) {
        // Reached when FreeType does not start; failures of single files are caught inside the
        // loop.
        std::fprintf(stderr, "svgtext: %s\n", e.what.c_str());
        return 1;
    }
    std::printf("svgtext: %d file(s) rewritten, %d failed\n", changed, failed);
    return failed ? 1 : 0;
}
