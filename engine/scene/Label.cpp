#include "scene/Label.h"

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"
#include "base/Macros.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "scene/TextureCache.h"

namespace engine {

// BMFontConfiguration --------------------------------------------------------------------------

namespace {
std::unordered_map<std::string, RefPtr<BMFontConfiguration>>& fontCache()
{
    static std::unordered_map<std::string, RefPtr<BMFontConfiguration>> cache;
    return cache;
}

// Fields are separated by spaces or tabs (tools differ).
const char kSeparators[] = " \t";

// Reads key=value pairs of one .fnt line; values may be quoted.
std::map<std::string, std::string> fields(const std::string& line)
{
    std::map<std::string, std::string> out;
    std::size_t i = line.find_first_of(kSeparators);
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t eq = line.find('=', i);
        if (eq == std::string::npos) break;
        std::string key = line.substr(i, eq - i);
        std::size_t v = eq + 1;
        std::string value;
        if (v < line.size() && line[v] == '"') {
            std::size_t close = line.find('"', v + 1);
            if (close == std::string::npos) close = line.size();
            value = line.substr(v + 1, close - v - 1);
            i = close + 1;
        } else {
            std::size_t end = line.find_first_of(kSeparators, v);
            value = line.substr(v, end == std::string::npos ? std::string::npos : end - v);
            i = end;
        }
        out[key] = value;
    }
    return out;
}

// A decimal field clamped into [-limit, limit]; absent or not a number reads as 0.
int num(const std::map<std::string, std::string>& f, const char* key, long limit = INT_MAX)
{
    auto it = f.find(key);
    if (it == f.end()) return 0;
    return static_cast<int>(std::clamp(std::strtol(it->second.c_str(), nullptr, 10), -limit, limit));
}

// A page whose picture has no alpha channel while the font keeps its glyphs in alpha (an 8-bit page
// from BMFont, say) holds the glyphs in its one channel: it becomes the alpha, and each colour channel
// is what the font says it is (4: one, 3: zero, else the glyph). Null when the page is not such a one.
Texture2D* loadOneChannelPage(const std::string& page, const int channels[4])
{
    if (channels[0] != 0) return nullptr;
    std::string full = FileUtils::getInstance()->fullPathForFilename(page);
    const std::string key = (full.empty() ? page : full) + "#glyphs-in-alpha";
    if (Texture2D* done = TextureCache::getInstance()->getTextureForKey(key)) return done;
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(page);
    if (bytes.empty()) return nullptr;
    SDL_Surface* image = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!image) return nullptr;
    bool hasAlpha = image->format->Amask != 0 || SDL_ISPIXELFORMAT_ALPHA(image->format->format) ||
                    (image->format->palette && SDL_HasColorKey(image));
    SDL_Surface* rgba = hasAlpha ? nullptr : SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(image);
    if (!rgba) return nullptr;
    auto level = [&](int channel, Uint8 glyph) -> Uint8 { return channel == 4 ? 255 : channel == 3 ? 0 : glyph; };
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        Uint8* row = static_cast<Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            Uint8* px = row + 4 * x;  // R G B A in memory
            Uint8 glyph = px[0];
            px[0] = level(channels[1], glyph);
            px[1] = level(channels[2], glyph);
            px[2] = level(channels[3], glyph);
            px[3] = glyph;
        }
    }
    SDL_UnlockSurface(rgba);
    Texture2D* texture = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), rgba, key);
    SDL_FreeSurface(rgba);
    if (texture) TextureCache::getInstance()->addTexture(key, texture);
    return texture;
}

// Sizes, offsets, advances and kernings are pixels. No real font comes near this, and keeping them
// below it keeps every sum of them (and a line height times the line count) far inside int's range.
constexpr long kMaxMetric = 1 << 16;
}  // namespace

BMFontConfiguration* BMFontConfiguration::getOrLoad(const std::string& fntFile)
{
    auto& cache = fontCache();
    auto it = cache.find(fntFile);
    if (it != cache.end()) return it->second.get();
    std::string text = FileUtils::getInstance()->getStringFromFile(fntFile);
    if (text.empty()) {
        ENGINE_LOG("Label: cannot read font %s", fntFile.c_str());
        return nullptr;
    }
    std::size_t slash = fntFile.rfind('/');
    std::string dir = slash == std::string::npos ? "" : fntFile.substr(0, slash + 1);
    auto* config = new BMFontConfiguration;
    std::string error;
    if (!config->parse(text, dir, error)) {
        ENGINE_LOG("Label: font %s does not parse: %s", fntFile.c_str(), error.c_str());
        delete config;
        return nullptr;
    }
    for (const std::string& page : config->pageFiles) {
        if (!FileUtils::getInstance()->isResourcePath(page, fntFile)) {
            delete config;
            return nullptr;
        }
        Texture2D* tex = loadOneChannelPage(page, config->channels);
        if (!tex) tex = TextureCache::getInstance()->addImage(page);
        if (!tex) {
            ENGINE_LOG("Label: font %s names the page %s, which cannot be loaded", fntFile.c_str(), page.c_str());
            delete config;
            return nullptr;
        }
        config->pages.pushBack(tex);
    }
    config->file = fntFile;
    config->autorelease();
    cache[fntFile] = config;
    return config;
}

void BMFontConfiguration::purgeCache() { fontCache().clear(); }

bool BMFontConfiguration::parse(const std::string& text, const std::string& dir, std::string& error)
{
    std::istringstream in(text);
    std::string line;
    bool sawCommon = false;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string tag = line.substr(0, line.find_first_of(kSeparators));
        auto f = fields(line);
        if (tag == "info") {
            // "up,right,down,left": the margin each glyph's picture carries round it.
            int pad[4] = {0, 0, 0, 0};
            if (f.count("padding") &&
                std::sscanf(f["padding"].c_str(), "%d,%d,%d,%d", &pad[0], &pad[1], &pad[2], &pad[3]) == 4) {
                for (int i = 0; i < 4; ++i) padding[i] = std::clamp(pad[i], 0, static_cast<int>(kMaxMetric));
            }
        } else if (tag == "common") {
            lineHeight = num(f, "lineHeight", kMaxMetric);
            base = num(f, "base", kMaxMetric);
            const char* const names[4] = {"alphaChnl", "redChnl", "greenChnl", "blueChnl"};
            for (int c = 0; c < 4; ++c)
                channels[c] = f.count(names[c]) ? static_cast<int>(std::clamp(num(f, names[c]), 0, 4)) : -1;
            sawCommon = true;
        } else if (tag == "page") {
            int id = num(f, "id");
            if (id < 0 || id > 64) {
                error = "line " + std::to_string(lineNo) + ": bad page id";
                return false;
            }
            if (static_cast<int>(pageFiles.size()) <= id) pageFiles.resize(static_cast<std::size_t>(id) + 1);
            pageFiles[static_cast<std::size_t>(id)] = dir + f["file"];
        } else if (tag == "char") {
            Glyph g;
            g.x = num(f, "x", kMaxMetric);
            g.y = num(f, "y", kMaxMetric);
            g.width = num(f, "width", kMaxMetric);
            g.height = num(f, "height", kMaxMetric);
            g.xoffset = num(f, "xoffset", kMaxMetric);
            g.yoffset = num(f, "yoffset", kMaxMetric);
            g.xadvance = num(f, "xadvance", kMaxMetric);
            g.page = num(f, "page");
            if (g.width < 0 || g.height < 0 || g.page < 0) {
                error = "line " + std::to_string(lineNo) + ": bad glyph";
                return false;
            }
            glyphs[static_cast<uint32_t>(num(f, "id"))] = g;
        } else if (tag == "kerning") {
            kernings[{static_cast<uint32_t>(num(f, "first")), static_cast<uint32_t>(num(f, "second"))}] =
                num(f, "amount", kMaxMetric);
        }
    }
    if (!sawCommon || lineHeight <= 0) {
        error = "no common line with a line height";
        return false;
    }
    if (pageFiles.empty() || std::any_of(pageFiles.begin(), pageFiles.end(), [&](const std::string& p) { return p == dir; })) {
        error = "missing page file";
        return false;
    }
    for (auto& kv : glyphs) {
        if (kv.second.page >= static_cast<int>(pageFiles.size())) {
            error = "glyph " + std::to_string(kv.first) + " on a page that does not exist";
            return false;
        }
    }
    return true;
}

// Label ------------------------------------------------------------------------------------------

std::vector<uint32_t> Label::decodeUtf8(const std::string& s)
{
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            extra = 2;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            ++i;  // not a lead byte
            out.push_back(0xfffd);
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
        }
        if (!ok) {
            out.push_back(0xfffd);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               int maxLineWidth)
{
    return initAndAutorelease(new Label, fntFile, text, alignment, maxLineWidth);
}

bool Label::init(const std::string& fntFile, const std::string& text, TextHAlignment alignment, int maxLineWidth)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _alignment = alignment;
    _maxLineWidth = static_cast<float>(maxLineWidth);
    _text = text;
    setBMFontFilePath(fntFile);
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile)
{
    _fontFile = fntFile;
    _font = BMFontConfiguration::getOrLoad(fntFile);
    layout();
    return _font != nullptr;
}

void Label::setString(const std::string& text)
{
    if (text == _text) return;
    _text = text;
    layout();
}

void Label::setMaxLineWidth(float width)
{
    _maxLineWidth = width;
    layout();
}

void Label::setAlignment(TextHAlignment a)
{
    _alignment = a;
    layout();
}

void Label::layout()
{
    _quads.clear();
    _lines = 0;
    if (!_font) {
        setContentSize(Size::ZERO);
        return;
    }
    const BMFontConfiguration& font = *_font;
    std::vector<uint32_t> cps = decodeUtf8(_text);

    auto advanceOf = [&](uint32_t cp, uint32_t prev) {
        auto it = font.glyphs.find(cp);
        int adv = it == font.glyphs.end() ? 0 : it->second.xadvance;
        auto k = font.kernings.find({prev, cp});
        if (k != font.kernings.end()) adv += k->second;
        return adv;
    };

    // Break into lines: hard breaks, then word wrap at the maximum width.
    std::vector<std::vector<uint32_t>> lines(1);
    std::vector<uint32_t> word;
    float lineWidth = 0, wordWidth = 0;
    auto flushWord = [&]() {
        if (word.empty()) return;
        if (_maxLineWidth > 0 && lineWidth + wordWidth > _maxLineWidth && !lines.back().empty()) {
            while (!lines.back().empty() && lines.back().back() == ' ') lines.back().pop_back();
            lines.emplace_back();
            lineWidth = 0;
        }
        // A word longer than the line breaks between characters.
        for (uint32_t cp : word) {
            float adv = static_cast<float>(advanceOf(cp, lines.back().empty() ? 0 : lines.back().back()));
            if (_maxLineWidth > 0 && lineWidth + adv > _maxLineWidth && !lines.back().empty()) {
                lines.emplace_back();
                lineWidth = 0;
            }
            lines.back().push_back(cp);
            lineWidth += adv;
        }
        word.clear();
        wordWidth = 0;
    };
    for (uint32_t cp : cps) {
        if (cp == '\n') {
            flushWord();
            lines.emplace_back();
            lineWidth = 0;
        } else if (cp == ' ') {
            flushWord();
            if (!lines.back().empty()) {
                lines.back().push_back(cp);
                lineWidth += static_cast<float>(advanceOf(cp, 0));
            }
        } else {
            word.push_back(cp);
            wordWidth += static_cast<float>(advanceOf(cp, word.size() > 1 ? word[word.size() - 2] : 0));
        }
    }
    flushWord();

    std::vector<float> widths;
    float maxWidth = 0;
    for (auto& line : lines) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        float w = 0;
        uint32_t prev = 0;
        for (uint32_t cp : line) {
            w += static_cast<float>(advanceOf(cp, prev));
            prev = cp;
        }
        widths.push_back(w);
        maxWidth = std::max(maxWidth, w);
    }
    _lines = static_cast<int>(lines.size());
    float height = static_cast<float>(font.lineHeight) * static_cast<float>(_lines);
    setContentSize(Size(maxWidth, height));

    for (std::size_t li = 0; li < lines.size(); ++li) {
        float x = 0;
        if (_alignment == TextHAlignment::CENTER) x = (maxWidth - widths[li]) * 0.5f;
        if (_alignment == TextHAlignment::RIGHT) x = maxWidth - widths[li];
        float top = height - static_cast<float>(li) * static_cast<float>(font.lineHeight);
        uint32_t prev = 0;
        for (uint32_t cp : lines[li]) {
            auto it = font.glyphs.find(cp);
            if (it == font.glyphs.end()) {
                if (_font->missingReported.insert(cp).second)
                    ENGINE_LOG("Label: font %s has no glyph for U+%04X; it is left out", font.file.c_str(),
                               static_cast<unsigned>(cp));
                prev = cp;
                continue;
            }
            const BMFontConfiguration::Glyph& g = it->second;
            auto k = font.kernings.find({prev, cp});
            if (k != font.kernings.end()) x += static_cast<float>(k->second);
            if (g.width > 0 && g.height > 0) {
                Texture2D* page = font.pages[static_cast<std::size_t>(g.page)];
                float gx = x + static_cast<float>(g.xoffset);
                float gtop = top - static_cast<float>(g.yoffset);
                addQuad(page, Rect(static_cast<float>(g.x), static_cast<float>(g.y), static_cast<float>(g.width),
                                   static_cast<float>(g.height)),
                        Rect(gx, gtop - static_cast<float>(g.height), static_cast<float>(g.width),
                             static_cast<float>(g.height)));
            }
            x += static_cast<float>(g.xadvance);
            prev = cp;
        }
    }
}

// LabelAtlas -------------------------------------------------------------------------------------

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startChar)
{
    return initAndAutorelease(new LabelAtlas, text, charMapFile, itemWidth, itemHeight, startChar);
}

bool LabelAtlas::init(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                      int startChar)
{
    _texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!_texture) ENGINE_LOG("LabelAtlas: cannot load the glyph sheet %s", charMapFile.c_str());
    _itemWidth = std::max(1, itemWidth);
    _itemHeight = std::max(1, itemHeight);
    _startChar = startChar;
    _text = text;
    layout();
    return true;
}

void LabelAtlas::setString(const std::string& text)
{
    if (text == _text) return;
    _text = text;
    layout();
}

void LabelAtlas::layout()
{
    _quads.clear();
    setContentSize(Size(static_cast<float>(_itemWidth * static_cast<int>(_text.size())), static_cast<float>(_itemHeight)));
    if (!_texture) return;
    int columns = std::max(1, _texture->getPixelsWide() / _itemWidth);
    int rows = std::max(1, _texture->getPixelsHigh() / _itemHeight);
    for (std::size_t i = 0; i < _text.size(); ++i) {
        int index = static_cast<unsigned char>(_text[i]) - _startChar;
        if (index < 0 || index >= columns * rows) continue;  // a character the sheet does not have
        int col = index % columns, row = index / columns;
        addQuad(_texture.get(),
                Rect(static_cast<float>(col * _itemWidth), static_cast<float>(row * _itemHeight),
                     static_cast<float>(_itemWidth), static_cast<float>(_itemHeight)),
                Rect(static_cast<float>(static_cast<int>(i) * _itemWidth), 0, static_cast<float>(_itemWidth),
                     static_cast<float>(_itemHeight)));
    }
}

}  // namespace engine
