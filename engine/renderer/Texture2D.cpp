#include "renderer/Texture2D.h"

#include <SDL.h>

#include "base/Log.h"
#include "renderer/Renderer.h"

namespace engine {

Texture2D* Texture2D::createWithSurface(Renderer* renderer, SDL_Surface* surface, const std::string& name)
{
    if (!surface) return nullptr;
    auto* t = new Texture2D;
    t->_width = surface->w;
    t->_height = surface->h;
    t->_name = name;
    if (renderer && renderer->getSDLRenderer()) {
        t->_texture = SDL_CreateTextureFromSurface(renderer->getSDLRenderer(), surface);
        if (!t->_texture) {
            ENGINE_LOG("Texture2D: cannot upload %s: %s", name.c_str(), SDL_GetError());
            delete t;
            return nullptr;
        }
        SDL_SetTextureBlendMode(t->_texture, SDL_BLENDMODE_BLEND);
        t->_renderer = renderer;
        renderer->registerTexture(t);
    }
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createSizeOnly(int width, int height, const std::string& name)
{
    auto* t = new Texture2D;
    t->_width = width;
    t->_height = height;
    t->_name = name;
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createRenderTarget(Renderer* renderer, int width, int height)
{
    auto* t = new Texture2D;
    t->_width = width;
    t->_height = height;
    t->_name = "<render target>";
    if (renderer && renderer->getSDLRenderer()) {
        t->_texture = SDL_CreateTexture(renderer->getSDLRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                        width, height);
        if (!t->_texture) {
            ENGINE_LOG("Texture2D: cannot create a %dx%d render target: %s", width, height, SDL_GetError());
            delete t;
            return nullptr;
        }
        SDL_SetTextureBlendMode(t->_texture, SDL_BLENDMODE_BLEND);
        t->_renderer = renderer;
        renderer->registerTexture(t);
    }
    t->autorelease();
    return t;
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
