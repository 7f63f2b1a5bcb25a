#include "platform/GLViewDesktop.h"

#include <SDL.h>

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {
bool g_fullscreenRequested = false;
}

void GLViewDesktop::setFullscreenRequested(bool on) { g_fullscreenRequested = on; }

GLViewDesktop* GLViewDesktop::create(const std::string& title, int width, int height, bool fullscreen)
{
    auto* view = new GLViewDesktop;
    if (!view->init(title, width, height, fullscreen)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GLViewDesktop::init(const std::string& title, int width, int height, bool fullscreen)
{
    // The game hears touches only: the mouse becomes a finger, real fingers make no mouse events.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENGINE_LOG("GLViewDesktop: SDL video init failed: %s", SDL_GetError());
        return false;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen || g_fullscreenRequested) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    _window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!_window) {
        ENGINE_LOG("GLViewDesktop: cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_Renderer* sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                            SDL_RENDERER_TARGETTEXTURE);
    if (!sdl) {
        ENGINE_LOG("GLViewDesktop: no accelerated renderer (%s); using the software renderer", SDL_GetError());
        sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        ENGINE_LOG("GLViewDesktop: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    _renderer = std::make_unique<Renderer>(sdl);
    _renderer->setDesignSize(_design);
    return true;
}

GLViewDesktop::~GLViewDesktop()
{
    SDL_Renderer* sdl = _renderer ? _renderer->getSDLRenderer() : nullptr;
    _renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (_window) SDL_DestroyWindow(_window);
}

Size GLViewDesktop::getFrameSize() const
{
    int w = 0, h = 0;
    if (_renderer && _renderer->getSDLRenderer())
        SDL_GetRendererOutputSize(_renderer->getSDLRenderer(), &w, &h);
    else if (_window)
        SDL_GetWindowSize(_window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

namespace {
KeyCode mapKey(SDL_Keycode k)
{
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_MENU: return KeyCode::Menu;
    case SDLK_RETURN: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_p: return KeyCode::P;
    default: return KeyCode::Unknown;
    }
}
}  // namespace

bool GLViewDesktop::pollEvents()
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: open = false; break;
        case SDL_APP_WILLENTERBACKGROUND: _minimised = true; break;
        case SDL_APP_DIDENTERFOREGROUND: _minimised = false; break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come normalised to the window, so the stretch is just the design size.
            Vec2 p(e.tfinger.x * _design.width, (1.0f - e.tfinger.y) * _design.height);
            int id = static_cast<int>(e.tfinger.fingerId);
            TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
            dispatcher->handleTouch(phase, id, p);
            break;
        }
        case SDL_KEYDOWN:
            if (!e.key.repeat) dispatcher->handleKey(mapKey(e.key.keysym.sym), true);
            break;
        case SDL_KEYUP: dispatcher->handleKey(mapKey(e.key.keysym.sym), false); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) _minimised = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) _minimised = false;
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                _renderer->updateOutputSize();
                Director::getInstance()->invalidateTransforms();
            }
            break;
        default: break;
        }
    }
    return open;
}

void GLViewDesktop::present()
{
    if (_renderer && _renderer->getSDLRenderer()) SDL_RenderPresent(_renderer->getSDLRenderer());
}

SDL_Surface* GLViewDesktop::readPixels() const
{
    if (!_renderer || !_renderer->getSDLRenderer()) return nullptr;
    Size s = getFrameSize();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(s.width), static_cast<int>(s.height), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    if (SDL_RenderReadPixels(_renderer->getSDLRenderer(), nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) !=
        0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

}  // namespace engine
