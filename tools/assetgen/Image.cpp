/*
 * Renders SVG files into 32-bit premultiplied ARGB pixels, offers small pixel operations on them,
 * and encodes the result in memory as PNG or JPEG. Cairo draws straight into the Image's own
 * buffer, so its pixel layout is the one the other functions rely on. PNG stores straight alpha,
 * so that path goes through straightRgba first, while JPEG drops alpha and uses the premultiplied
 * colour directly. Both encoders turn the C library's longjmp errors into exceptions.
 */
#include "Image.h"

#include <algorithm>
#include <cairo.h>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <librsvg/rsvg.h>
#include <png.h>

namespace assetgen {

namespace {

// Owns the error a GLib call may set, so it is freed on a throw as well. message() returns a copy,
// which outlives the guard.
struct GErrorGuard {
    GError* error = nullptr;
    ~GErrorGuard()
    {
        if (error)
            g_error_free(error);
    }
    std::string message() const { return error && error->message ? error->message : "unknown error"; }
};

// librsvg reports lengths with units; the fallback for files with only a viewBox.
bool viewBoxSize(RsvgHandle* handle, double& w, double& h)
{
    gboolean hasW = FALSE, hasH = FALSE, hasViewBox = FALSE;
    RsvgLength lw, lh;
    RsvgRectangle vb;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasW, &lw, &hasH, &lh, &hasViewBox, &vb);
    // Without a viewBox, w and h are left untouched and the caller reports the file.
    if (!hasViewBox)
        return false;
    w = vb.width;
    h = vb.height;
    return true;
}

}  // namespace

// Zero for both sides means the SVG's own size.
Image rasteriseSvg(const fs::path& file) { return rasteriseSvg(file, 0, 0); }

Image rasteriseSvg(const fs::path& file, int width, int height)
{
    GErrorGuard err;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &err.error);
    if (!handle)
        throw Error(file.string(), "SVG does not parse: " + err.message());
    // Set before the size is asked for, since it decides how physical units convert: 1in becomes
    // 96 pixels.
    rsvg_handle_set_dpi(handle, 96.0);

    double w = 0, h = 0;
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) && !viewBoxSize(handle, w, h)) {
        g_object_unref(handle);
        throw Error(file.string(), "SVG has neither width/height nor a viewBox");
    }
    // Both sides must be given; with just one, the natural size stays.
    if (width > 0 && height > 0) {
        w = width;
        h = height;
    }
    // Rounds up so a fractional edge is not cut off, while the small allowance absorbs
    // floating-point noise: 32.2 gives 33, but 32.0000004 stays 32.
    const int iw = static_cast<int>(std::ceil(w - 1e-6));
    const int ih = static_cast<int>(std::ceil(h - 1e-6));
    // Rejects empty and oversized drawings before the pixel buffer is allocated.
    if (iw <= 0 || ih <= 0 || iw > 8192 || ih > 8192) {
        g_object_unref(handle);
        throw Error(file.string(), "SVG size " + formatNumber(w) + " x " + formatNumber(h) + " is not usable");
    }

    Image img(iw, ih);
    // Cairo borrows img's pixels and does not own them, so img must stay put until the surface is
    // destroyed. The stride is iw * 4 because rows are packed with no padding.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(img.pixels.data()), CAIRO_FORMAT_ARGB32, iw, ih, iw * 4);
    cairo_t* cr = cairo_create(surface);
    // Uses the size before rounding, so a drawing 32.2 wide is not stretched to fill its 33
    // columns.
    RsvgRectangle viewport{0, 0, w, h};
    const gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &err.error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    // Tested after the clean-up, so the Cairo and librsvg objects are released on failure too.
    if (!ok)
        throw Error(file.string(), "SVG does not render: " + err.message());
    return img;
}

// Smallest rectangle around the pixels with non-zero alpha, so faint edges count as well.
Rect opaqueBounds(const Image& img)
{
    // The minima start past the far edge and the maxima at -1, so the first visible pixel sets all
    // four. maxX still at -1 means nothing was visible.
    int minX = img.width, minY = img.height, maxX = -1, maxY = -1;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if (Image::alpha(img.at(x, y)) == 0)
                continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            if (y > maxY) maxY = y;
        }
    }
    if (maxX < 0)
        return {};
    // The maxima are inclusive, hence the + 1: columns 3 to 7 give a width of 5.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// r must lie within img, as the copy does not clip.
Image crop(const Image& img, const Rect& r)
{
    Image out(r.w, r.h);
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            out.at(x, y) = img.at(r.x + x, r.y + y);
    return out;
}

Image rotateClockwise(const Image& img)
{
    // Source (x, y) lands at (h - 1 - y, x): the top row becomes the right column.
    Image out(img.height, img.width);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            out.at(img.height - 1 - y, x) = img.at(x, y);
    return out;
}

// Overwrites without blending, so transparent source pixels replace what was in dst. src must fit
// at (x, y).
void blit(Image& dst, const Image& src, int x, int y)
{
    for (int row = 0; row < src.height; ++row)
        for (int col = 0; col < src.width; ++col)
            dst.at(x + col, y + row) = src.at(col, row);
}

// Undoes the premultiplication and returns R, G, B, A bytes. Transparent pixels near the drawing
// get a colour, so texture filtering across an edge does not blend in black.
std::vector<std::uint8_t> straightRgba(const Image& img)
{
    const int w = img.width, h = img.height;
    std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
    // Marks the pixels whose colour may be passed on to neighbours.
    std::vector<std::uint8_t> filled(std::size_t(w) * h);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const std::uint32_t p = img.pixels[i];
        const unsigned a = p >> 24;
        std::uint8_t* o = &out[i * 4];
        if (a == 0) {
            o[0] = o[1] = o[2] = o[3] = 0;
            continue;
        }
        const unsigned r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        // Divides by alpha with rounding: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        // The cap covers colour above alpha: 129 at 128 would give 257.
        o[0] = std::uint8_t(std::min(255u, (r * 255 + a / 2) / a));
        o[1] = std::uint8_t(std::min(255u, (g * 255 + a / 2) / a));
        o[2] = std::uint8_t(std::min(255u, (b * 255 + a / 2) / a));
        o[3] = std::uint8_t(a);
        filled[i] = 1;
    }

    // Alpha bleeding: each pass gives unfilled transparent pixels the mean colour of their filled
    // neighbours from the previous pass; alpha stays 0.
    constexpr int kPasses = 3;
    std::vector<std::size_t> frontier;
    for (int pass = 0; pass < kPasses; ++pass) {
        frontier.clear();
        std::vector<std::uint8_t> rgb;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                if (filled[i])
                    continue;
                unsigned sr = 0, sg = 0, sb = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h)
                            continue;
                        const std::size_t j = std::size_t(ny) * w + nx;
                        if (!filled[j])
                            continue;
                        sr += out[j * 4];
                        sg += out[j * 4 + 1];
                        sb += out[j * 4 + 2];
                        ++n;
                    }
                }
                if (n == 0)
                    continue;
                // New colours wait until the scan is over. Written at once, they would feed the
                // next pixels of the same pass and smear along the scan direction.
                frontier.push_back(i);
                // Adding n / 2 rounds to nearest: neighbours 10 and 13 give (23 + 1) / 2 = 12.
                rgb.push_back(std::uint8_t((sr + n / 2) / n));
                rgb.push_back(std::uint8_t((sg + n / 2) / n));
                rgb.push_back(std::uint8_t((sb + n / 2) / n));
            }
        }
        // Stops early when nothing is left to fill, or when the image is fully transparent and has
        // no colour to spread.
        if (frontier.empty())
            break;
        for (std::size_t k = 0; k < frontier.size(); ++k) {
            const std::size_t i = frontier[k];
            out[i * 4] = rgb[k * 3];
            out[i * 4 + 1] = rgb[k * 3 + 1];
            out[i * 4 + 2] = rgb[k * 3 + 2];
            filled[i] = 1;
        }
    }
    return out;
}

namespace {

// Called by libpng with each piece of output; the io pointer is the string given to
// png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but passing null would make libpng use its own flush, which expects
// a FILE.
void pngFlush(png_structp) {}

}  // namespace

std::string encodePng(const Image& img)
{
    std::vector<std::uint8_t> rgba = straightRgba(img);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        throw std::runtime_error("libpng: out of memory");
    png_infop info = png_create_info_struct(png);
    // libpng errors jump back to this line. A jump skips destructors, so rgba and out are created
    // above it, and no object with a destructor should be added between here and the last libpng
    // call.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: cannot encode image");
    }
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height; ++y)
        png_write_row(png, &rgba[std::size_t(y) * img.width * 4]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// base must stay the first member: jpegError gets a pointer to it and casts that to the whole
// struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Replaces libjpeg's default handler, which ends the process. It must not return, so it jumps back
// into encodeJpeg.
void jpegError(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

}  // namespace

std::string encodeJpeg(const Image& img, int quality)
{
    // Premultiplied colour is already the picture over black.
    std::vector<std::uint8_t> rgb(std::size_t(img.width) * img.height * 3);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        const std::uint32_t p = img.pixels[i];
        // The casts keep the low 8 bits, which drops alpha: 0x80404040 gives 64, 64, 64.
        rgb[i * 3] = std::uint8_t(p >> 16);
        rgb[i * 3 + 1] = std::uint8_t(p >> 8);
        rgb[i * 3 + 2] = std::uint8_t(p);
    }

    jpeg_compress_struct cinfo;
    JpegErrorManager jerr;
    cinfo.err = jpeg_std_error(&jerr.base);
    jerr.base.error_exit = jpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // As in encodePng, the vector exists before the jump point so that the throw frees it.
    if (setjmp(jerr.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        throw std::runtime_error("libjpeg: cannot encode image");
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer libjpeg allocates the memory itself and leaves freeing it to the caller.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(img.width);
    cinfo.image_height = JDIMENSION(img.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set before, and resets the options, so quality and
    // optimize_coding come after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = &rgb[std::size_t(cinfo.next_scanline) * img.width * 3];
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Buffer and size are final only after jpeg_finish_compress. The bytes are copied out before
    // the buffer is freed.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace assetgen
