/*
 * Keeps textures under their resolved file paths and loads missing ones, either within the call or
 * through a loader thread. Both ways decode with decodeImage, which tries libpng first and
 * SDL_image second, then make a texture from the surface and store it in _textures. An
 * asynchronous load lives as a Request in _inFlight: the loader thread fills in its surface, and
 * complete turns that into a texture and calls the waiting callbacks. The decoding step touches
 * only its own Request, so the two maps need no lock as long as they stay on the main thread.
 */
#include "scene/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "base/Log.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"

namespace engine {

TextureCache* TextureCache::getInstance()
{
    static TextureCache* cache = new TextureCache;
    return cache;
}

namespace {

struct PngBytes {
    const unsigned char* data;
    std::size_t size, at;
};

// Hands libpng the next n bytes from memory. `at` never passes `size`, so the subtraction cannot
// wrap: with size 100 and at 96, a request for 8 exceeds the 4 left and fails. png_error does not
// return; it jumps to the setjmp in decodePng.
void readPng(png_structp png, png_bytep out, png_size_t n)
{
    auto* in = static_cast<PngBytes*>(png_get_io_ptr(png));
    if (n > in->size - in->at) png_error(png, "truncated");
    std::memcpy(out, in->data + in->at, n);
    in->at += n;
}

// A PNG decoded by libpng straight into an ARGB8888 surface: palette, grey, 16-bit and transparency
// chunks come out as SDL_image and a conversion to ARGB8888 would give them, without the second copy
// (and a grey picture with a transparent grey comes out right, which that path did not).
// Null when libpng refuses the bytes (the caller then tries SDL_image).
SDL_Surface* decodePng(const std::vector<unsigned char>& bytes)
{
    // The signature check reads 8 bytes, so shorter input has to be turned away first.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return nullptr;
    // Quiet: a failure falls back to SDL_image, and the caller logs the file that neither could read.
    png_structp png = png_create_read_struct(
        PNG_LIBPNG_VER_STRING, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
        [](png_structp, png_const_charp) {});
    if (!png) return nullptr;
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_IGNORE_ADLER32)
    // Each IDAT chunk's CRC already checks the compressed bytes; zlib's second checksum, over the
    // inflated ones, was a tenth of the decoding time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_infop info = png_create_info_struct(png);
    // Nothing with a destructor lives across the jump back here.
    SDL_Surface* volatile surface = nullptr;
    // setjmp gives 0 when first called and 1 when a libpng error jumps back, so every later
    // failure in this function is cleaned up here. The surface pointer is volatile because it is
    // assigned after setjmp and must still be readable after the jump.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (surface) SDL_FreeSurface(surface);
        return nullptr;
    }
    PngBytes in{bytes.data(), bytes.size(), 0};
    png_set_read_fn(png, &in, readPng);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // The limit also keeps the int casts and row offsets below in range: 16384 rows of 16384 * 4
    // bytes come to 1 GiB.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) png_error(png, "size");
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, transparency chunks to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    png_set_bgr(png);  // ARGB8888 is B, G, R, A in memory
    // Only pictures without alpha get the opaque filler byte; existing alpha is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_add_alpha(png, 0xff, PNG_FILLER_BEFORE);
    png_set_swap_alpha(png);
#endif
    // Gives 7 for an interlaced picture and 1 otherwise. It has to be called before
    // png_read_update_info, which settles the row layout.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are written straight into the surface, so they must be exactly four bytes a pixel: a
    // width of 100 needs 400. Any other layout could overrun a row.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(w) * 4) png_error(png, "layout");
    surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(w), static_cast<int>(h), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) png_error(png, "no memory");
    auto* pixels = static_cast<png_bytep>(surface->pixels);
    // Each pass goes over the same rows again, adding its pixels to those of earlier passes. Rows
    // are found by pitch, which may be larger than the width in bytes.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels + static_cast<std::size_t>(y) * surface->pitch, nullptr);
    // Reads on to the end of the file, so a PNG cut off after its pixels still fails and its
    // surface is freed above.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return surface;
}

}  // namespace

// Uses no cache state, which lets addImageAsync run it on the loader thread while addImage runs it
// in place.
SDL_Surface* TextureCache::decodeImage(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty()) return nullptr;
    if (SDL_Surface* png = decodePng(bytes)) {
        SDL_SetSurfaceBlendMode(png, SDL_BLENDMODE_BLEND);
        return png;
    }
    // The stream reads from `bytes` without copying, so the vector must outlive the load. The 1
    // passed to IMG_Load_RW makes it close the stream, even on failure.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (converted) SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
    return converted;
}

// Different spellings that resolve to one path share one entry. A name that resolves to nothing is
// its own key, so a texture added under an invented name can be found again.
std::string TextureCache::keyFor(const std::string& file) const
{
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    return full.empty() ? file : full;
}

Texture2D* TextureCache::getTextureForKey(const std::string& file) const
{
    auto it = _textures.find(keyFor(file));
    return it == _textures.end() ? nullptr : it->second.get();
}

// A failed load leaves no entry, so the next call tries the file again. Requests in flight are not
// consulted: if one exists for this key, the file is decoded here as well, and complete later uses
// the texture stored here.
Texture2D* TextureCache::addImage(const std::string& file)
{
    std::string key = keyFor(file);
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(key);
    if (bytes.empty()) {
        ENGINE_LOG("TextureCache: cannot read image %s", file.c_str());
        return nullptr;
    }
    SDL_Surface* surface = decodeImage(bytes);
    if (!surface) {
        ENGINE_LOG("TextureCache: %s is not a readable image: %s", file.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), surface, file);
    SDL_FreeSurface(surface);
    if (texture) _textures[key] = texture;
    return texture;
}

// An entry already under the key is replaced, and the cache lets go of its old texture.
void TextureCache::addTexture(const std::string& key, Texture2D* texture)
{
    if (texture) _textures[keyFor(key)] = texture;
}

// Searches by value, as the texture does not know its key. Only the first match goes, so a texture
// stored under two keys keeps the other entry.
void TextureCache::removeTexture(Texture2D* texture)
{
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second.get() == texture) {
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& file) { _textures.erase(keyFor(file)); }

void TextureCache::removeAllTextures() { _textures.clear(); }

void TextureCache::removeUnusedTextures()
{
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference. erase returns the next entry, so the loop
        // advances itself only when it keeps one.
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

// One asynchronous load, shared by _inFlight and the closures given to the loader. It owns the
// decoded surface, so a request dropped before completion still frees its pixels.
struct TextureCache::Request {
    std::string key;
    std::string file;
    SDL_Surface* surface = nullptr;  // written by the loader thread before the completion runs
    std::vector<std::function<void(Texture2D*)>> callbacks;
    ~Request()
    {
        if (surface) SDL_FreeSurface(surface);
    }
};

std::size_t TextureCache::pendingAsyncCount() const { return _inFlight.size(); }

void TextureCache::addImageAsync(const std::string& file, const std::function<void(Texture2D*)>& callback)
{
    std::string key = keyFor(file);
    auto joined = _inFlight.find(key);
    // A second request for a file only adds its callback: the file is decoded once, and the
    // callbacks run in the order they were added.
    if (joined != _inFlight.end()) {
        joined->second->callbacks.push_back(callback);
        return;
    }
    auto request = std::make_shared<Request>();
    request->key = key;
    request->file = file;
    request->callbacks.push_back(callback);
    _inFlight.emplace(key, request);
    std::function<void()> decode;
    // For a texture already cached, decode stays empty and only the completion has work to do. The
    // callback thus arrives by the same route as after a real load, not inside this call.
    if (!_textures.count(key))
        decode = [request] { request->surface = decodeImage(FileUtils::getInstance()->getDataFromFile(request->key)); };
    _loader.post(std::move(decode), [this, request] { complete(*request); });
}

void TextureCache::complete(Request& r)
{
    // Taken out before the callbacks run: one that asks for the same file again then starts a new
    // request instead of growing the list being walked below. The completion's own pointer keeps r
    // alive.
    _inFlight.erase(r.key);
    Texture2D* texture = nullptr;
    // The texture may have been added while the file was being decoded. It then wins, and the
    // decoded surface is freed with the request.
    auto cached = _textures.find(r.key);
    if (cached != _textures.end()) {
        texture = cached->second.get();
    } else if (r.surface) {
        texture = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), r.surface, r.file);
        if (texture) _textures[r.key] = texture;
    } else {
        ENGINE_LOG("TextureCache: cannot load image %s", r.file.c_str());
    }
    // After a failure the callbacks still run, with null.
    for (auto& cb : r.callbacks)
        if (cb) cb(texture);
}

void TextureCache::waitIdle() { _loader.waitIdle(); }

// Requests still in the map are let go without their callbacks being called.
void TextureCache::shutdown()
{
    _loader.shutdown();
    _inFlight.clear();
}

}  // namespace engine
