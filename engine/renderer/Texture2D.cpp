#include "renderer/Texture2D.h"

#include <SDL.h>

#include "base/Log.h"
#include "renderer/Renderer.h"

namespace engine {

Texture2D* Texture2D::createSizeOnly(int width, int height, const std::string& name)
{
    auto* t = new Texture2D;
    t->_width = width;
    t->_height = height;
    t->_name = name;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::adopt(Renderer* renderer, SDL_Texture* texture, int width, int height, const std::string& name)
{
    if (!texture) {
        ENGINE_LOG("Texture2D: cannot create %s (%dx%d): %s", name.c_str(), width, height, SDL_GetError());
        return nullptr;
    }
    Texture2D* t = createSizeOnly(width, height, name);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    t->_texture = texture;
    t->_renderer = renderer;
    renderer->registerTexture(t);
    return t;
}

Texture2D* Texture2D::createWithSurface(Renderer* renderer, SDL_Surface* surface, const std::string& name)
{
    if (!surface) return nullptr;
    if (!renderer || !renderer->getSDLRenderer()) return createSizeOnly(surface->w, surface->h, name);
    return adopt(renderer, SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), surface), surface->w, surface->h,
                 name);
}

Texture2D* Texture2D::createRenderTarget(Renderer* renderer, int width, int height)
{
    const char* name = "<render target>";
    if (!renderer || !renderer->getSDLRenderer()) return createSizeOnly(width, height, name);
    SDL_Texture* texture = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    return adopt(renderer, texture, width, height, name);
}

void Texture2D::setAntiAlias(bool on)
{
    if (_texture) SDL_SetTextureScaleMode(_texture, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void Texture2D::detachFromRenderer()
{
    _texture = nullptr;
    _renderer = nullptr;
}

Texture2D::~Texture2D()
{
    if (_renderer) {
        _renderer->unregisterTexture(this);
        if (_texture) SDL_DestroyTexture(_texture);
    }
}

}  // namespace engine
