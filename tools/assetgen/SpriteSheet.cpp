/*
 * Turns named pictures into one texture and the plist text that describes it, in memory; no file
 * is written here. buildSheet sorts the frames, trims each to its visible pixels, and lets pack
 * choose the sheet and positions. One loop then copies each trimmed picture into the texture and
 * writes its plist entry. The frame, trim, cropped image, size and placement of one picture share
 * an index, so the sort has to come first.
 */
#include "SpriteSheet.h"

#include <algorithm>
#include <sstream>

namespace assetgen {

Trim trimOf(const Image& img)
{
    Trim t;
    t.rect = opaqueBounds(img);
    // A zero-sized rectangle would make pack refuse the whole sheet.
    if (t.rect.w == 0)
        t.rect = {img.width / 2, img.height / 2, 1, 1};
    // Dividing by 2.0 keeps half pixels. In a 100 x 80 picture, a rectangle at 10, 10 of 30 x 41
    // gives offsetX 25 - 50 = -25 and offsetY 40 - 30.5 = 9.5, positive because it sits above the
    // centre.
    t.offsetX = (t.rect.x + t.rect.w / 2.0) - img.width / 2.0;
    t.offsetY = img.height / 2.0 - (t.rect.y + t.rect.h / 2.0);
    return t;
}

// Works one character at a time, so the ampersands it adds are not escaped again. Other bytes,
// including UTF-8 sequences, pass through unchanged.
std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

namespace {

// Brace strings for the plist: rc nests two pairs, as in {{1,2},{3,4}}.
std::string pt(double x, double y) { return "{" + formatNumber(x) + "," + formatNumber(y) + "}"; }
std::string rc(int x, int y, int w, int h) { return "{" + pt(x, y) + "," + pt(w, h) + "}"; }

}  // namespace

Sheet buildSheet(std::vector<NamedImage> frames, const std::string& textureFileName, const std::string& source,
                 const std::string& stamp, const PackOptions& options)
{
    // Names compare byte by byte, so "hero-10.png" comes before "hero-2.png". With distinct names
    // this also makes packing independent of the caller's order, since pack breaks ties by input
    // position.
    std::sort(frames.begin(), frames.end(), [](const NamedImage& a, const NamedImage& b) { return a.name < b.name; });

    std::vector<Trim> trims;
    std::vector<Image> trimmed;
    std::vector<PackSize> sizes;
    for (const NamedImage& f : frames) {
        trims.push_back(trimOf(f.image));
        trimmed.push_back(crop(f.image, trims.back().rect));
        sizes.push_back({trims.back().rect.w, trims.back().rect.h});
    }

    const auto packed = pack(sizes, options);
    if (!packed)
        throw Error(source, "frames do not fit in one " + std::to_string(options.maxWidth) + " x " +
                                std::to_string(options.maxHeight) + " sheet, even rotated");

    Sheet sheet;
    // Starts fully transparent, so gaps between frames stay clear.
    sheet.texture = Image(packed->width, packed->height);
    std::ostringstream p;
    p << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple Computer//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n"
         "    <dict>\n"
         "        <key>frames</key>\n"
         "        <dict>\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Placement& pl = packed->places[i];
        const Trim& t = trims[i];
        // A turned frame covers h x w in the texture, yet textureRect below keeps the unturned
        // size: a 30 x 10 frame stored as 10 x 30 is written with {30,10} and textureRotated true.
        blit(sheet.texture, pl.rotated ? rotateClockwise(trimmed[i]) : trimmed[i], pl.x, pl.y);
        p << "            <key>" << xmlEscape(frames[i].name) << "</key>\n"
          << "            <dict>\n"
          << "                <key>aliases</key>\n"
          << "                <array/>\n"
          << "                <key>spriteColorRect</key>\n"
          << "                <string>" << rc(t.rect.x, t.rect.y, t.rect.w, t.rect.h) << "</string>\n"
          << "                <key>spriteOffset</key>\n"
          << "                <string>" << pt(t.offsetX, t.offsetY) << "</string>\n"
          << "                <key>spriteSize</key>\n"
          << "                <string>" << pt(t.rect.w, t.rect.h) << "</string>\n"
          << "                <key>spriteSourceSize</key>\n"
          << "                <string>" << pt(frames[i].image.width, frames[i].image.height) << "</string>\n"
          << "                <key>spriteTrimmed</key>\n"
          << "                " << (t.rect.w != frames[i].image.width || t.rect.h != frames[i].image.height ? "<true/>" : "<false/>") << "\n"
          << "                <key>textureRect</key>\n"
          << "                <string>" << rc(pl.x, pl.y, t.rect.w, t.rect.h) << "</string>\n"
          << "                <key>textureRotated</key>\n"
          << "                " << (pl.rotated ? "<true/>" : "<false/>") << "\n"
          << "            </dict>\n";
    }
    // The false under premultiplyAlpha agrees with encodePng, which writes straight alpha.
    p << "        </dict>\n"
         "        <key>metadata</key>\n"
         "        <dict>\n"
         "            <key>format</key>\n"
         "            <integer>3</integer>\n"
         "            <key>pixelFormat</key>\n"
         "            <string>RGBA8888</string>\n"
         "            <key>premultiplyAlpha</key>\n"
         "            <false/>\n"
         "            <key>realTextureFileName</key>\n"
      << "            <string>" << xmlEscape(textureFileName) << "</string>\n"
      << "            <key>size</key>\n"
      << "            <string>" << pt(packed->width, packed->height) << "</string>\n"
      << "            <key>smartupdate</key>\n"
      << "            <string>$TexturePacker:SmartUpdate:" << stamp << "$</string>\n"
      << "            <key>textureFileName</key>\n"
      << "            <string>" << xmlEscape(textureFileName) << "</string>\n"
      << "        </dict>\n"
         "    </dict>\n"
         "</plist>\n";
    sheet.plist = p.str();
    return sheet;
}

}  // namespace assetgen
