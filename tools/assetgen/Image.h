// Pixel buffers, SVG rasterising and PNG/JPEG writing.
#pragma once

#include "Common.h"

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// Premultiplied ARGB32 in native byte order, cairo's layout, so cairo can draw into it directly.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Image() = default;
    Image(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), 0u) {}
    std::uint32_t& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    static std::uint8_t alpha(std::uint32_t p) { return std::uint8_t(p >> 24); }
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Renders the SVG at its own width and height (1 px = 1 design point). Throws Error on a file
// that does not parse or has no usable size.
Image rasteriseSvg(const fs::path& file);
// Renders the whole SVG scaled to width x height (icons drawn once, made in many sizes).
Image rasteriseSvg(const fs::path& file, int width, int height);

// The smallest rectangle holding every pixel with non-zero alpha; {0,0,0,0} for a blank image.
Rect opaqueBounds(const Image& img);

Image crop(const Image& img, const Rect& r);
Image rotateClockwise(const Image& img);           // 90 degrees; w x h becomes h x w
void blit(Image& dst, const Image& src, int x, int y);  // plain copy, no blending

// Straight (un-premultiplied) RGBA bytes; fully transparent pixels take the colour of their visible
// neighbours (a few pixels deep) so filtering at sprite edges does not darken them.
std::vector<std::uint8_t> straightRgba(const Image& img);

// PNG, 8-bit RGBA, straight alpha. Same pixels give the same bytes.
std::string encodePng(const Image& img);
// Baseline JPEG of the image over black (for opaque backgrounds named .jpg).
std::string encodeJpeg(const Image& img, int quality);

}  // namespace assetgen
