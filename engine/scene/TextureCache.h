#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "renderer/Texture2D.h"

struct SDL_Surface;

namespace engine {

// Textures by resolved file path. Asynchronous loads decode on a loader thread and upload on the
// main thread; their callbacks run on the main thread in a later frame.
class TextureCache {
public:
    static TextureCache* getInstance();

    // Null (logged with the file name) when the file is missing or not an image.
    Texture2D* addImage(const std::string& file);
    void addImageAsync(const std::string& file, const std::function<void(Texture2D*)>& callback);
    Texture2D* getTextureForKey(const std::string& file) const;
    void addTexture(const std::string& key, Texture2D* texture);
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& file);
    void removeAllTextures();
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    std::size_t getTextureCount() const { return _textures.size(); }
    std::size_t pendingAsyncCount() const;

    // Decodes PNG/JPEG bytes to an ARGB8888 surface (caller frees); null on failure.
    static SDL_Surface* decodeImage(const std::vector<unsigned char>& bytes);
    // Stops the loader thread; pending requests are dropped.
    void shutdown();
    // Blocks until the loader thread has decoded everything it was given.
    void waitIdle();

private:
    TextureCache() = default;
    ~TextureCache();
    std::string keyFor(const std::string& file) const;
    void loaderMain();
    void pump(float);

    struct Request {
        std::string key;
        std::string file;
        unsigned long frame;
        SDL_Surface* surface = nullptr;
        bool decoded = false;
        std::vector<std::function<void(Texture2D*)>> callbacks;
    };

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
    int _decoding = 0;
    std::deque<Request*> _toDecode;
    std::vector<Request*> _inFlight;  // main thread only: every request not yet completed
    std::thread _loader;
    bool _stopping = false;
    bool _pumpScheduled = false;
};

}  // namespace engine
