#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "platform/WorkerThread.h"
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
    std::string keyFor(const std::string& file) const;

    struct Request;
    void complete(Request& request);

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // Main thread only: asynchronous loads not yet called back, by key (a second request for the
    // same file joins the first).
    std::unordered_map<std::string, std::shared_ptr<Request>> _inFlight;
    WorkerThread _loader{"TextureCache"};
};

}  // namespace engine
