/*
 * Keeps the design area and the frame's pixels in step, saves frames as PNG and supplies the view
 * that draws into memory. The design size and policy live in the view and are passed on when a
 * renderer is attached, so they can be set before or after that. Both position conversions work
 * the viewport out afresh, so they follow the current frame size.
 */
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

// Takes ownership of a non-null renderer and hands it the settings made so far, which the setters
// could not pass on while there was none.
void GLView::attachRenderer(std::unique_ptr<Renderer> renderer)
{
    _renderer = std::move(renderer);
    _renderer->setDesignSize(_design);
    _renderer->setKeepAspect(_policy == ResolutionPolicy::ShowAll);
}

void GLView::setResolutionPolicy(ResolutionPolicy policy)
{
    _policy = policy;
    if (_renderer) _renderer->setKeepAspect(policy == ResolutionPolicy::ShowAll);
}

Rect GLView::getViewportRect() const
{
    SDL_Rect r = Renderer::viewportFor(_design, getFrameSize(), _policy == ResolutionPolicy::ShowAll);
    return Rect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h));
}

Vec2 GLView::frameToDesign(float px, float py) const
{
    Rect vp = getViewportRect();
    // An empty viewport would mean dividing by zero, so the position comes back unconverted.
    if (vp.size.width <= 0 || vp.size.height <= 0) return Vec2(px, py);
    // With a 480x800 design filling a 960x1600 frame, pixel (240, 400) gives x = 240 * 480 / 960 =
    // 120 and y = 800 - 400 * 800 / 1600 = 600.
    return Vec2((px - vp.origin.x) * _design.width / vp.size.width,
                _design.height - (py - vp.origin.y) * _design.height / vp.size.height);
}

Vec2 GLView::designToFrame(const Vec2& p) const
{
    Rect vp = getViewportRect();
    return Vec2(vp.origin.x + p.x * vp.size.width / _design.width,
                vp.origin.y + (_design.height - p.y) * vp.size.height / _design.height);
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
    attachRenderer(std::make_unique<Renderer>(sdl));
    return true;
}

// Also runs after a failed init, so each part may be null. The order matters: the wrapper goes
// first, then the SDL renderer it was built on, then the surface that renderer draws into.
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
    // A copy, so the caller can free it and later drawing does not change it.
    return SDL_ConvertSurfaceFormat(_surface, SDL_PIXELFORMAT_ARGB8888, 0);
}

}  // namespace engine
