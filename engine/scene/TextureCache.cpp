#include "scene/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "base/Log.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "platform/BackgroundWork.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"

namespace engine {

TextureCache* TextureCache::getInstance()
{
    static TextureCache* cache = new TextureCache;
    return cache;
}

TextureCache::~TextureCache() { shutdown(); }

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

std::size_t TextureCache::pendingAsyncCount() const { return _inFlight.size(); }

void TextureCache::addImageAsync(const std::string& file, const std::function<void(Texture2D*)>& callback)
{
    std::string key = keyFor(file);
    for (Request* r : _inFlight) {
        if (r->key == key) {
            r->callbacks.push_back(callback);
            return;
        }
    }
    auto* request = new Request;
    request->key = key;
    request->file = file;
    request->frame = Director::getInstance()->getTotalFrames();
    request->callbacks.push_back(callback);
    _inFlight.push_back(request);
    if (_textures.count(key)) {
        std::lock_guard<std::mutex> lock(_mutex);
        request->decoded = true;
    } else {
        std::lock_guard<std::mutex> lock(_mutex);
        _toDecode.push_back(request);
        _stopping = false;
        if (!_loader.joinable()) {
            _loader = std::thread(&TextureCache::loaderMain, this);
            BackgroundWork::registerWaiter(this, [this] { waitIdle(); });
            BackgroundWork::registerShutdown(this, [this] { shutdown(); });
        }
        _wake.notify_one();
    }
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled("TextureCache.pump", this))
        scheduler->schedule([this](float dt) { pump(dt); }, this, 0, Scheduler::kRepeatForever, 0, false,
                            "TextureCache.pump");
}

void TextureCache::loaderMain()
{
    for (;;) {
        Request* request = nullptr;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_toDecode.empty(); });
            if (_stopping) break;
            request = _toDecode.front();
            _toDecode.pop_front();
            ++_decoding;
        }
        std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(request->key);
        SDL_Surface* surface = decodeImage(bytes);
        {
            std::lock_guard<std::mutex> lock(_mutex);
            request->surface = surface;
            request->decoded = true;
            --_decoding;
        }
        _idle.notify_all();
    }
    // SDL keeps per-thread error state; free it before the thread ends.
    SDL_TLSCleanup();
}

void TextureCache::pump(float)
{
    unsigned long now = Director::getInstance()->getTotalFrames();
    std::vector<Request*> done;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        for (auto it = _inFlight.begin(); it != _inFlight.end();) {
            if ((*it)->decoded && (*it)->frame < now) {
                done.push_back(*it);
                it = _inFlight.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Request* r : done) {
        Texture2D* texture = nullptr;
        auto cached = _textures.find(r->key);
        if (cached != _textures.end()) {
            texture = cached->second.get();
        } else if (r->surface) {
            texture = Texture2D::createWithSurface(Director::getInstance()->getRenderer(), r->surface, r->file);
            if (texture) _textures[r->key] = texture;
        } else {
            ENGINE_LOG("TextureCache: cannot load image %s", r->file.c_str());
        }
        if (r->surface) SDL_FreeSurface(r->surface);
        for (auto& cb : r->callbacks)
            if (cb) cb(texture);
        delete r;
    }
    if (_inFlight.empty()) Director::getInstance()->getScheduler()->unschedule("TextureCache.pump", this);
}

void TextureCache::waitIdle()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [this] { return _stopping || (_toDecode.empty() && _decoding == 0); });
}

void TextureCache::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _wake.notify_all();
    }
    if (_loader.joinable()) _loader.join();
    std::lock_guard<std::mutex> lock(_mutex);
    for (Request* r : _inFlight) {
        if (r->surface) SDL_FreeSurface(r->surface);
        delete r;
    }
    _inFlight.clear();
    _toDecode.clear();
}

}  // namespace engine
