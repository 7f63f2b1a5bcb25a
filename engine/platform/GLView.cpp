#include "platform/GLView.h"

#include <SDL.h>
#include <SDL_image.h>

#include "base/Log.h"
#include "renderer/Renderer.h"

namespace engine {

GLView::GLView() = default;

GLView::~GLView() = default;

void GLView::setDesignResolutionSize(float width, float height)
{
    _design = Size(width, height);
    if (_renderer) _renderer->setDesignSize(_design);
}

Vec2 GLView::frameToDesign(float px, float py) const
{
    Size frame = getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return Vec2(px, py);
    return Vec2(px * _design.width / frame.width, _design.height - py * _design.height / frame.height);
}

bool GLView::saveFrame(const std::string& path) const
{
    SDL_Surface* s = readPixels();
    if (!s) {
        ENGINE_LOG("GLView: no frame to save to %s", path.c_str());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        ENGINE_LOG("GLView: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

GLViewHeadless* GLViewHeadless::create(int width, int height)
{
    auto* view = new GLViewHeadless;
    if (!view->init(width, height)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GLViewHeadless::init(int width, int height)
{
    _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!_surface) {
        ENGINE_LOG("GLViewHeadless: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return false;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(_surface);
    if (!sdl) {
        ENGINE_LOG("GLViewHeadless: cannot create the software renderer: %s", SDL_GetError());
        return false;
    }
    _renderer = std::make_unique<Renderer>(sdl);
    _renderer->setDesignSize(_design);
    return true;
}

GLViewHeadless::~GLViewHeadless()
{
    SDL_Renderer* sdl = _renderer ? _renderer->getSDLRenderer() : nullptr;
    _renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (_surface) SDL_FreeSurface(_surface);
}

Size GLViewHeadless::getFrameSize() const
{
    return _surface ? Size(static_cast<float>(_surface->w), static_cast<float>(_surface->h)) : _design;
}

SDL_Surface* GLViewHeadless::readPixels() const
{
    if (!_surface) return nullptr;
    return SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_ARGB8888, 0);
}

}  // namespace engine
