// Sprite sheets: trimmed frames packed into one texture, described by a TexturePacker plist (format 3).
#pragma once

#include "Image.h"
#include "Packer.h"

#include <string>
#include <vector>

namespace assetgen {

// Where a frame's visible pixels sit in its source picture. The offset is the visible rectangle's
// centre minus the source centre, y up (TexturePacker's convention).
struct Trim {
    Rect rect;
    double offsetX = 0, offsetY = 0;
};
// A blank picture keeps one transparent pixel at its centre.
Trim trimOf(const Image& img);

struct NamedImage {
    std::string name;  // frame name, "hero-1.png"
    Image image;       // the full, untrimmed picture
};

struct Sheet {
    Image texture;
    std::string plist;
};

// Packs the frames (any order; written sorted by name) into the smallest sheet up to the limits of
// `options`. `textureFileName` is what the plist names ("p01-1.png"); `stamp` goes into smartupdate.
// Throws Error(source, ...) when the frames do not fit.
Sheet buildSheet(std::vector<NamedImage> frames, const std::string& textureFileName, const std::string& source,
                 const std::string& stamp, const PackOptions& options = {});

std::string xmlEscape(const std::string& s);

}  // namespace assetgen
