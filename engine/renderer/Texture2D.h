#pragma once

#include <cmath>

#include <string>

#include "base/Ref.h"
#include "base/Types.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Renderer;

// A picture uploaded to the renderer. Without a renderer (logic-only runs) it keeps its size only.
class Texture2D : public Ref {
public:
    // Takes ownership of nothing: the surface is copied into a texture of `renderer`.
    static Texture2D* createWithSurface(Renderer* renderer, SDL_Surface* surface, const std::string& name);
    static Texture2D* createSizeOnly(int width, int height, const std::string& name);
    // A texture the renderer can draw into.
    static Texture2D* createRenderTarget(Renderer* renderer, int width, int height);

    // The texture coordinate of the texel edge `texel` across `size` texels: the least float whose
    // product with `size` is not below `texel`, so a renderer that turns it back into a texel
    // (SDL's software copy truncates u * size) lands on that edge, whatever the size.
    static float texelEdge(float texel, float size)
    {
        float u = texel / size;
        while (u * size < texel) u = std::nextafter(u, 2.0f);
        return u;
    }

    SDL_Texture* getSDLTexture() const { return _texture; }
    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::string& getName() const { return _name; }
    // Whether drawing samples the pixels with linear filtering (true) or nearest (false).
    void setAntiAlias(bool on);

    // The renderer that owns the texture is going away.
    void detachFromRenderer();
    // Last blend mode given to SDL for this texture, to skip redundant calls.
    int cachedBlend = -1;

protected:
    Texture2D() = default;
    // Wraps a texture just made on `renderer` (null: logged, nothing made).
    static Texture2D* adopt(Renderer* renderer, SDL_Texture* texture, int width, int height, const std::string& name);

public:
    ~Texture2D() override;

protected:

    SDL_Texture* _texture = nullptr;
    Renderer* _renderer = nullptr;
    int _width = 0, _height = 0;
    std::string _name;
};

}  // namespace engine
