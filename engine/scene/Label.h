#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "base/Vector.h"
#include "scene/QuadListNode.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

// An AngelCode BMFont (text format) with its page textures.
class BMFontConfiguration : public Ref {
public:
    struct Glyph {
        int x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
    };
    // Cached per file; null (logged with the file name) when the font cannot be read.
    static BMFontConfiguration* getOrLoad(const std::string& fntFile);
    static void purgeCache();
    // Parses .fnt text; `dir` is where page files are found. False with a reason in `error`.
    bool parse(const std::string& text, const std::string& dir, std::string& error);

    int lineHeight = 0;
    int base = 0;
    // The common line's channel fields (alphaChnl, redChnl, greenChnl, blueChnl): 0 glyph, 1 outline,
    // 2 both, 3 zero, 4 one; -1 when absent.
    int channels[4] = {-1, -1, -1, -1};  // alpha, red, green, blue
    // The info line's `padding` (up, right, down, left): the margin round each glyph's picture. The
    // glyphs' rectangles and offsets already include it, so the glyphs are drawn as written; a label's
    // ink extent is its layout box less this margin.
    int padding[4] = {0, 0, 0, 0};
    std::vector<std::string> pageFiles;
    Vector<Texture2D*> pages;
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::map<std::pair<uint32_t, uint32_t>, int> kernings;
    // The font's file, and the characters a label asked for that it lacks (each logged once).
    std::string file;
    std::set<uint32_t> missingReported;

private:
    BMFontConfiguration() = default;
};

// Text drawn with a bitmap font: UTF-8, line breaks, word wrap at a maximum line width, alignment.
// With an unreadable font the label stays empty and the log names the file.
class Label : public QuadListNode {
public:
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    bool init(const std::string& fntFile, const std::string& text, TextHAlignment alignment, int maxLineWidth);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment a);
    TextHAlignment getAlignment() const { return _alignment; }
    bool setBMFontFilePath(const std::string& fntFile);
    const std::string& getBMFontFilePath() const { return _fontFile; }
    BMFontConfiguration* getFontConfiguration() const { return _font.get(); }
    int getStringNumLines() const { return _lines; }

    static std::vector<uint32_t> decodeUtf8(const std::string& text);

protected:
    Label() = default;
    void layout();

    RefPtr<BMFontConfiguration> _font;
    std::string _fontFile;
    std::string _text;
    float _maxLineWidth = 0;
    TextHAlignment _alignment = TextHAlignment::LEFT;
    int _lines = 0;
};

// Digits (or any run of characters) from one glyph sheet of fixed-size cells, starting at `startChar`.
class LabelAtlas : public QuadListNode {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);
    bool init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight, int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }

protected:
    LabelAtlas() = default;
    void layout();
    RefPtr<Texture2D> _texture;
    std::string _text;
    int _itemWidth = 0, _itemHeight = 0, _startChar = '0';
};

}  // namespace engine
