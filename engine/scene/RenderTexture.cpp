#include "scene/RenderTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"
#include "base/Macros.h"
#include "core/Director.h"
#include "renderer/Renderer.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) { return initAndAutorelease(new RenderTexture, width, height); }

bool RenderTexture::init(int width, int height)
{
    if (width <= 0 || height <= 0) {
        ENGINE_LOG("RenderTexture: bad size %dx%d", width, height);
        return false;
    }
    Renderer* renderer = Director::getInstance()->getRenderer();
    _texture = renderer ? Texture2D::createRenderTarget(renderer, width, height)
                        : Texture2D::createSizeOnly(width, height, "<render target>");
    if (!_texture) return false;
    _sprite = Sprite::createWithTexture(_texture.get());
    _sprite->setAnchorPoint(Vec2::ZERO);
    setContentSize(_texture->getContentSize());
    return true;
}

void RenderTexture::begin()
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !_texture->getSDLTexture()) return;
    renderer->beginTarget(_texture.get(), nullptr);
    _began = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !_texture->getSDLTexture()) return;
    Color4B clear(Color4F(r, g, b, a));
    renderer->beginTarget(_texture.get(), &clear);
    _began = true;
}

void RenderTexture::drawNode(Node* node)
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!_began || !renderer || !node) return;
    // Place the node as in its parent, as on screen.
    AffineTransform parentToWorld =
        node->getParent() ? node->getParent()->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    node->visit(renderer, renderer->getViewTransform().concat(parentToWorld), FLAGS_TRANSFORM_DIRTY);
    Director::getInstance()->invalidateTransforms();
}

void RenderTexture::end()
{
    if (!_began) return;
    _began = false;
    if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->endTarget();
}

SDL_Surface* RenderTexture::newSurface() const
{
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!renderer || !renderer->getSDLRenderer() || !_texture->getSDLTexture()) return nullptr;
    SDL_Renderer* sdl = renderer->getSDLRenderer();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, _texture->getPixelsWide(), _texture->getPixelsHigh(), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(sdl);
    SDL_SetRenderTarget(sdl, _texture->getSDLTexture());
    int rc = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch);
    SDL_SetRenderTarget(sdl, previous);
    if (rc != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

bool RenderTexture::saveToFile(const std::string& path) const
{
    SDL_Surface* s = newSurface();
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) ENGINE_LOG("RenderTexture: cannot write %s", path.c_str());
    return ok;
}

void RenderTexture::collectOwnedNodes(std::vector<Node*>& out) const
{
    if (_sprite) out.push_back(_sprite.get());
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // The sprite is ours, not a child: draw it with this node's transform, opacity and colour.
    _sprite->setOpacity(_displayedOpacity);
    _sprite->setColor(_displayedColor);
    _sprite->visit(renderer, _modelView, flags);
    drawSelfAndChildren(renderer, flags);
}

}  // namespace engine
