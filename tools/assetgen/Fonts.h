// Bitmap fonts (AngelCode BMFont, text format) and LabelAtlas digit strips, drawn with FreeType from
// recipes (assets/fonts/*.font, JSON; format in README.md).
#pragma once

#include "Common.h"
#include "Image.h"

#include <string>

namespace assetgen {

struct FontRecipe {
    enum class Kind { BMFont, Digits };
    Kind kind = Kind::BMFont;
    std::string face;               // a file of the font folder, "DejaVuSans-Bold.ttf"
    int size = 0;                   // pixel size of the em; 0 = largest that fits the cell (digits)
    std::u32string chars;           // BMFont glyphs; digits are always "0".."9"
    Rgba fillTop, fillBottom;       // equal for a flat fill
    int outline = 0;                // outline width in pixels
    Rgba outlineColor{0, 0, 0, 255};
    bool shadow = false;
    int shadowX = 0, shadowY = 0;   // pixels, y down
    Rgba shadowColor{0, 0, 0, 160};
    int spacing = 0;                // extra advance between glyphs
    int cellW = 0, cellH = 0;       // digits: size of one cell
};

// Throws Error naming the file on bad JSON, unknown keys or out-of-range values.
FontRecipe parseFontRecipe(const fs::path& file);
FontRecipe parseFontRecipeText(const std::string& json, const std::string& source);

struct BMFont {
    std::string fnt;  // the .fnt text
    Image page;
};

// `pageFile` is the page's name as the .fnt refers to it (relative to the .fnt).
BMFont makeBMFont(const FontRecipe& recipe, const fs::path& fontDir, const std::string& pageFile,
                  const std::string& source);

// Ten cells of cellW x cellH side by side, "0" to "9", each digit centred in its cell.
Image makeDigitStrip(const FontRecipe& recipe, const fs::path& fontDir, const std::string& source);

}  // namespace assetgen
