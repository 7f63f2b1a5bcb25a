#include "scene/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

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

SDL_Surface* TextureCache::decodeImage(const std::vector<unsigned char>& bytes)
{
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SDL_Surface* loaded = IMG_Load_RW(rw, 1);
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (converted) SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_BLEND);
    return converted;
}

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

void TextureCache::addTexture(const std::string& key, Texture2D* texture)
{
    if (texture) _textures[keyFor(key)] = texture;
}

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
        if (it->second->getReferenceCount() == 1)
            it = _textures.erase(it);
        else
            ++it;
    }
}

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
    if (!_textures.count(key))
        decode = [request] { request->surface = decodeImage(FileUtils::getInstance()->getDataFromFile(request->key)); };
    _loader.post(std::move(decode), [this, request] { complete(*request); });
}

void TextureCache::complete(Request& r)
{
    _inFlight.erase(r.key);
    Texture2D* texture = nullptr;
    auto cached = _textures.find(r.key);
    if (cached != _textures.end()) {
        texture = cached->second.get();
    } else if (r.surface) {
        texture = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), r.surface, r.file);
        if (texture) _textures[r.key] = texture;
    } else {
        ENGINE_LOG("TextureCache: cannot load image %s", r.file.c_str());
    }
    for (auto& cb : r.callbacks)
        if (cb) cb(texture);
}

void TextureCache::waitIdle() { _loader.waitIdle(); }

void TextureCache::shutdown()
{
    _loader.shutdown();
    _inFlight.clear();
}

}  // namespace engine
