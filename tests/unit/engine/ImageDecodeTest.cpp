// Pictures are decoded straight into the textures' pixel format; every kind of PNG must come out as
// SDL_image plus a conversion to that format would have made it, and bad bytes must fail cleanly.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/TextureCache.h"

using namespace engine;

namespace {

// One row of the test table: how the PNG is stored and which form of transparency chunk it gets.
// Colour names a single transparent colour, Palette gives alphas to palette entries.
struct PngKind {
    const char* name;
    int colorType, bitDepth;
    bool interlaced;
    enum Trns { None, Colour, Palette } trns;
};

// Write callback for libpng. The io pointer is the output vector handed to png_set_write_fn, so
// the file grows in memory and nothing touches the disk.
void appendBytes(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A 37 x 23 picture of the given kind with varied samples (every value of a small depth appears).
std::vector<unsigned char> writePng(const PngKind& k)
{
    const int w = 37, h = 23;
    std::vector<unsigned char> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The write struct is then released and an empty
    // vector returned, which the main test asserts against before it decodes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, w, h, k.bitDepth, k.colorType, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A palette has 2^bitDepth colours, 16 at 4 bits; zero for the other types, so this also
    // serves as the test for "has a palette" below.
    const int entries = k.colorType == PNG_COLOR_TYPE_PALETTE ? 1 << k.bitDepth : 0;
    std::vector<png_color> palette;
    // The products are cut to a byte and wrap round: entry 7 has red 7 * 37 = 259, stored as 3.
    for (int i = 0; i < entries; ++i)
        palette.push_back(png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                    static_cast<png_byte>(i * 91)});
    if (entries) png_set_PLTE(png, info, palette.data(), entries);
    std::vector<png_byte> alphas;
    png_color_16 key{};
    if (k.trns == PngKind::Palette) {
        // Only the first half of the palette gets alphas; entries beyond the end of the chunk are
        // opaque. With 4 colours the alphas are 0 and 127, and colours 2 and 3 stay solid.
        for (int i = 0; i < entries / 2; ++i) alphas.push_back(static_cast<png_byte>(i * 255 / (entries / 2)));
        png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else if (k.trns == PngKind::Colour) {
        // Must agree with the samples 3, 5 and 7 written further down for keyed pixels, or no
        // pixel would match on purpose.
        key.red = key.gray = 3;
        key.green = 5;
        key.blue = 7;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Samples per pixel as stored in the file; a palette index and a plain grey are both one
    // sample.
    const int channels = k.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : k.colorType == PNG_COLOR_TYPE_RGB ? 3
                         : k.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    const int maxSample = (1 << k.bitDepth) - 1;
    // Rows are padded to whole bytes: 37 grey pixels of 2 bits are 74 bits, and (74 + 7) / 8 gives
    // 10 bytes.
    const std::size_t rowBytes = (static_cast<std::size_t>(w) * channels * k.bitDepth + 7) / 8;
    std::vector<png_byte> row(rowBytes);
    // Seven passes for an Adam7 picture, otherwise one. The complete rows are handed over in each
    // pass and libpng picks out the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < h; ++y) {
            // Small samples are merged in with OR, so bits left from the previous row would spoil
            // them.
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < channels; ++c) {
                    // The keyed colour appears on every fifth pixel.
                    int v = (x * 7 + y * 13 + c * 29) % (maxSample + 1);
                    // Red or grey 3, green 5 and blue 7: the colour named in the transparency
                    // chunk.
                    if (k.trns == PngKind::Colour && (x + y) % 5 == 0) v = c == 0 ? 3 : c == 1 ? (channels == 1 ? 3 : 5) : 7;
                    if (entries) v %= entries;
                    // Where the sample starts, counted in bits from the start of the row. For
                    // 2-bit grey, pixel 5 starts at bit 10, so it goes into byte 1 with a shift of
                    // 8 - 2 - 2 = 4.
                    const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * k.bitDepth;
                    if (k.bitDepth == 16) {
                        // PNG stores 16-bit samples high byte first. The formula above reaches at
                        // most 252 + 286 + 87 = 625, so the high byte is not always zero.
                        row[bit / 8] = static_cast<png_byte>(v >> 8);
                        row[bit / 8 + 1] = static_cast<png_byte>(v & 0xff);
                    } else {
                        // The leftmost pixel takes the highest bits of a byte; at 8 bits the shift
                        // is 0 and the sample fills it.
                        row[bit / 8] |= static_cast<png_byte>(v << (8 - k.bitDepth - bit % 8));
                    }
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the textures used to get: SDL_image's surface converted to ARGB8888.
SDL_Surface* decodeTheOldWay(const std::vector<unsigned char>& bytes)
{
    // The final 1 makes SDL_image close the stream, also when loading fails, so only the surface
    // needs freeing.
    SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!loaded) return nullptr;
    // The conversion returns a new surface, so the loaded one is freed here and the caller frees
    // the result.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

// Compares the decoder pixel by pixel with the SDL_image route over colour types, depths,
// interlacing and transparency. The two surfaces are separate, so both are freed for each kind.
TEST(ImageDecodeTest, EveryKindOfPngDecodesAsBefore)
{
    const PngKind kinds[] = {
        {"RGBA 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PngKind::None},
        {"RGBA 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true, PngKind::None},
        {"RGBA 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, PngKind::None},
        {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, PngKind::None},
        {"RGB 8 keyed colour", PNG_COLOR_TYPE_RGB, 8, false, PngKind::Colour},
        {"palette 8 with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, PngKind::Palette},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, false, PngKind::None},
        {"palette 2 with alphas", PNG_COLOR_TYPE_PALETTE, 2, false, PngKind::Palette},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, PngKind::None},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2, false, PngKind::None},
        {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, PngKind::None},
    };
    for (const PngKind& k : kinds) {
        SCOPED_TRACE(k.name);
        std::vector<unsigned char> bytes = writePng(k);
        ASSERT_FALSE(bytes.empty());
        SDL_Surface* now = TextureCache::decodeImage(bytes);
        SDL_Surface* before = decodeTheOldWay(bytes);
        ASSERT_NE(now, nullptr);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(now->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_EQ(now->w, before->w);
        ASSERT_EQ(now->h, before->h);
        int differing = 0;
        for (int y = 0; y < now->h; ++y)
            for (int x = 0; x < now->w; ++x) {
                // The pitch is in bytes and may include padding, so each surface uses its own,
                // divided by 4 for 32-bit pixels.
                auto px = [&](SDL_Surface* s) { return static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x]; };
                // The counter only goes up on a difference, and only the first one is printed, so
                // a wholly wrong picture gives one message and a total.
                if (px(now) != px(before) && differing++ == 0)
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": " << std::hex << px(now) << " against "
                                  << px(before);
            }
        EXPECT_EQ(differing, 0);
        SDL_FreeSurface(now);
        SDL_FreeSurface(before);
    }
}

// The expected pixels are worked out from writePng's own formula with c = 0 instead of being
// compared with SDL_image.
TEST(ImageDecodeTest, AGreyPictureWithATransparentGreyKeepsItsGreys)
{
    // SDL_image and a conversion gave wrong colours here; each grey is its own value, the keyed one clear.
    std::vector<unsigned char> bytes = writePng({"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, false, PngKind::Colour});
    SDL_Surface* s = TextureCache::decodeImage(bytes);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const uint32_t px = static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
            const uint32_t grey = (x + y) % 5 == 0 ? 3u : static_cast<uint32_t>((x * 7 + y * 13) % 256);
            // Transparency goes by value, not by position. Pixel (24, 7) is not on a keyed place,
            // yet 168 + 91 = 259 wraps to 3, so it must be clear too.
            const uint32_t alpha = grey == 3 ? 0 : 255;
            ASSERT_EQ(px, alpha << 24 | grey << 16 | grey << 8 | grey) << x << "," << y;
        }
    SDL_FreeSurface(s);
}

TEST(ImageDecodeTest, BadBytesFailAndOtherFormatsStillDecode)
{
    std::vector<unsigned char> good = writePng({"RGBA", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, PngKind::None});
    struct Bad {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<unsigned char> corrupt = good;
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so starting at 40 leaves the header
    // whole. XOR with a non-zero value changes each byte it touches.
    for (std::size_t i = 40; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5a;
    const Bad bad[] = {
        {"empty", {}},
        {"signature only", std::vector<unsigned char>(good.begin(), good.begin() + 8)},
        {"cut in the pixels", std::vector<unsigned char>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))},
        {"corrupt pixels", corrupt},
        {"not a picture", std::vector<unsigned char>(100, 'x')},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        SDL_Surface* s = TextureCache::decodeImage(b.bytes);
        EXPECT_EQ(s, nullptr);
        // Reached with a surface only when the expectation above has failed; freeing it keeps the
        // failure from leaking too.
        if (s) SDL_FreeSurface(s);
    }

    // A JPEG goes through SDL_image as before.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 200, 40, 40, 255));
    // A memory stream cannot grow, so the buffer must hold the whole JPEG from the start; 64 KB is
    // ample for 16 x 16 pixels.
    std::vector<unsigned char> jpeg(1 << 16);
    SDL_RWops* rw = SDL_RWFromMem(jpeg.data(), static_cast<int>(jpeg.size()));
    // The 0 leaves the stream open after saving, because its position is read next to learn how
    // many bytes were written.
    ASSERT_EQ(IMG_SaveJPG_RW(src, rw, 0, 90), 0);
    jpeg.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(src);
    SDL_Surface* decoded = TextureCache::decodeImage(jpeg);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<const uint32_t*>(decoded->pixels)[8 * (decoded->pitch / 4) + 8], decoded->format, &r, &g, &b, &a);
    // JPEG is lossy, so the colours in the middle of the plain square may drift a little; alpha is
    // exact, as JPEG carries none and the pixel must be opaque.
    EXPECT_NEAR(r, 200, 8);
    EXPECT_NEAR(g, 40, 8);
    EXPECT_EQ(a, 255);
    SDL_FreeSurface(decoded);
}

}  // namespace
