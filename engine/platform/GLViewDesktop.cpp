/*
 * Runs the game in an SDL window and turns window, touch, keyboard and controller events into
 * calls on the event dispatcher and the game input. Wishes for full screen or a size wait in
 * file-level variables that init reads, so they must be set before the view is created. Creation
 * loads the saved placement, opens the window and attaches a renderer; polling and full-screen
 * switches keep the windowed size and place current, and end() writes them to disk. When the
 * window's size changes, the renderer's output size and the Director's transforms are refreshed
 * together.
 */
#include "platform/GLViewDesktop.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <vector>

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"

namespace engine {

namespace {
bool g_fullscreenRequested = false;
// Both must be above zero to count; otherwise the saved size, or the one given to create(),
// applies.
int g_widthRequested = 0, g_heightRequested = 0;
// A non-zero & with this mask means full screen of either kind.
constexpr Uint32 kFullscreen = SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP;

// Plain joining works because getWritablePath() ends with "/".
std::string placementFile() { return FileUtils::getInstance()->getWritablePath() + WindowPlacement::kFileName; }

// Gives a default placement when the file is missing or does not parse. It asks SDL for the
// displays, so the video subsystem must be up before it is called.
WindowPlacement loadPlacement()
{
    WindowPlacement p;
    std::string path = placementFile();
    if (!FileUtils::getInstance()->isFileExist(path)) return p;
    std::string error;
    if (!WindowPlacement::parse(FileUtils::getInstance()->getStringFromFile(path), p, error)) {
        ENGINE_LOG("GLViewDesktop: %s: %s; the window opens at its default size", path.c_str(), error.c_str());
        // A fresh object, not p, which the failed parse was given to fill.
        return WindowPlacement();
    }
    std::vector<Rect> displays;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r;
        // Usable bounds leave out areas the system keeps for itself, such as a taskbar. A display
        // that cannot be queried is left out of the list.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0)
            displays.emplace_back(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                                  static_cast<float>(r.h));
    }
    return p.fittedTo(displays);
}

// Only SDL's own stand-ins: they draw where nobody sees.
bool isUnseenDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// The position test comes first and wins: on a French keyboard the key labelled Z sits where W is
// on a US one, and gives W. The remaining keys go by their label, and one without a match gives
// Unknown.
KeyCode mapKey(SDL_Keycode k, SDL_Scancode scancode)
{
    // WASD by position, so other layouts steer with the same four keys.
    switch (scancode) {
    case SDL_SCANCODE_W: return KeyCode::W;
    case SDL_SCANCODE_A: return KeyCode::A;
    case SDL_SCANCODE_S: return KeyCode::S;
    case SDL_SCANCODE_D: return KeyCode::D;
    default: break;
    }
    switch (k) {
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_MENU: return KeyCode::Menu;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_p: return KeyCode::P;
    case SDLK_k: return KeyCode::K;
    case SDLK_l: return KeyCode::L;
    default: return KeyCode::Unknown;
    }
}

// Buttons without a case, such as the shoulder buttons, become Unknown; pollEvents still passes
// them on.
GamepadButton mapButton(Uint8 b)
{
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
    default: return GamepadButton::Unknown;
    }
}

// The range of Sint16 is lopsided, so each side has its own divisor: -32768 / 32768 is exactly -1
// and 32767 / 32767 exactly 1. One shared divisor would overshoot or fall short at one end.
float axisValue(Sint16 v) { return v < 0 ? v / 32768.0f : v / 32767.0f; }
}  // namespace

void GLViewDesktop::setFullscreenRequested(bool on) { g_fullscreenRequested = on; }

void GLViewDesktop::setSizeRequested(int width, int height)
{
    g_widthRequested = width;
    g_heightRequested = height;
}

// On failure the view is deleted directly, and its destructor closes a window that init had
// already opened. Only a view that is ready goes to the autorelease pool.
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

// The size comes from setSizeRequested first, then the saved placement, then the arguments. With
// arguments 480x800 and a saved 600x1000 the window opens at 600x1000; a request for 720x1280
// beats both and also ignores the saved full-screen and maximised states, though the saved
// position still counts.
bool GLViewDesktop::init(const std::string& title, int width, int height, bool fullscreen)
{
    // The game hears touches only: the mouse becomes a finger, real fingers make no mouse events.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL reads this hint when a texture is created, so it has to be set before the first one is
    // made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Must be read before the init below, after which it would be true in any case. When video was
    // already up, the driver check is skipped.
    bool videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ENGINE_LOG("GLViewDesktop: SDL video init failed: %s", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back to drawing off screen: a window nobody sees, running at full
    // speed. Only a run that asked for that driver by name gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // The hint may hold a comma-separated list, hence the substring search: "x11,offscreen" counts
    // as asking for "offscreen". A null driver fails isUnseenDriver, so strstr is not reached with
    // it.
    if (!videoWasUp && isUnseenDriver(driver) && !(asked && std::strstr(asked, driver))) {
        ENGINE_LOG("GLViewDesktop: no display can be opened (SDL found only its \"%s\" video driver); "
                   "start with --headless to run without a window",
                   driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // A window drawn off screen (asked for by name) is nobody's to play with.
    if (!isUnseenDriver(driver)) {
        // The result is kept so that the destructor shuts down this subsystem only if it was
        // started here. Pads already plugged in are announced as added events, so pollEvents opens
        // them like later ones.
        _controllersReady = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!_controllersReady) ENGINE_LOG("GLViewDesktop: no game controller support: %s", SDL_GetError());
    }

    WindowPlacement saved = loadPlacement();
    bool sized = g_widthRequested > 0 && g_heightRequested > 0;  // a plain window of that size
    if (sized) {
        width = g_widthRequested;
        height = g_heightRequested;
    } else if (saved.width > 0) {
        width = saved.width;
        height = saved.height;
    }
    int x = saved.positioned ? saved.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    int y = saved.positioned ? saved.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    // With high DPI allowed, the window's size and its pixel count can differ, which is why
    // getFrameSize asks the renderer first.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    // A requested size overrides the saved full-screen state, but not the argument or
    // setFullscreenRequested.
    if (fullscreen || g_fullscreenRequested || (saved.fullscreen && !sized)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (saved.maximised && !sized) flags |= SDL_WINDOW_MAXIMIZED;
    _window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
    if (!_window) {
        ENGINE_LOG("GLViewDesktop: cannot open a window: %s", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(_window, WindowPlacement::kMinWidth, WindowPlacement::kMinHeight);
    // If the window opens full screen or maximised, notePlacement measures nothing, and these
    // values remain as the size and place to return to.
    _windowed = saved;
    _windowed.width = width;
    _windowed.height = height;
    notePlacement();

    SDL_Renderer* sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC |
                                                            SDL_RENDERER_TARGETTEXTURE);
    // The accelerated renderer is a preference: init gives up only when the software one is
    // refused too.
    if (!sdl) {
        ENGINE_LOG("GLViewDesktop: no accelerated renderer (%s); using the software renderer", SDL_GetError());
        sdl = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdl) {
        ENGINE_LOG("GLViewDesktop: cannot create a renderer: %s", SDL_GetError());
        return false;
    }
    attachRenderer(std::make_unique<Renderer>(sdl));
    return true;
}

// Pads are closed before their subsystem quits. The SDL renderer's pointer is fetched before the
// wrapper that holds it is released, and the renderer goes before its window.
GLViewDesktop::~GLViewDesktop()
{
    for (auto& kv : _controllers) SDL_GameControllerClose(kv.second);
    _controllers.clear();
    SDL_Renderer* sdl = _renderer ? _renderer->getSDLRenderer() : nullptr;
    _renderer.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (_window) SDL_DestroyWindow(_window);
    if (_controllersReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Gives pixels once a renderer exists: a 480x800 window on a display with scale 2 reports
// 960x1600. Before that it falls back to the window's own units, and to 0x0 without a window.
Size GLViewDesktop::getFrameSize() const
{
    int w = 0, h = 0;
    if (_renderer && _renderer->getSDLRenderer())
        SDL_GetRendererOutputSize(_renderer->getSDLRenderer(), &w, &h);
    else if (_window)
        SDL_GetWindowSize(_window, &w, &h);
    return Size(static_cast<float>(w), static_cast<float>(h));
}

// Records size and place only while the window is in its plain state. A 480x800 window that is
// then maximised keeps 480x800 here, so that is what gets saved and restored.
void GLViewDesktop::notePlacement()
{
    if (!_window || (SDL_GetWindowFlags(_window) & (kFullscreen | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)))
        return;
    SDL_GetWindowPosition(_window, &_windowed.x, &_windowed.y);
    SDL_GetWindowSize(_window, &_windowed.width, &_windowed.height);
    _windowed.positioned = true;
}

// Combines two sources: size and place are the last plain-window values, while the full-screen and
// maximised states are read from the window as it is now.
WindowPlacement GLViewDesktop::getPlacement() const
{
    WindowPlacement p = _windowed;
    if (_window) {
        Uint32 flags = SDL_GetWindowFlags(_window);
        p.fullscreen = flags & kFullscreen;
        p.maximised = flags & SDL_WINDOW_MAXIMIZED;
    }
    return p;
}

void GLViewDesktop::end()
{
    notePlacement();
    FileUtils::getInstance()->writeStringToFile(getPlacement().toJson(), placementFile());
}

// Does nothing when the window is already in the wanted state. The placement must be noted before
// the switch, because once the window is full screen notePlacement skips it.
void GLViewDesktop::setFullscreen(bool on)
{
    if (!_window || on == isFullscreen()) return;
    notePlacement();
    if (SDL_SetWindowFullscreen(_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        ENGINE_LOG("GLViewDesktop: cannot %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
    // Back in a window, its own size and place at once: the window system's answer may come late,
    // after sizes of the full screen still queued.
    if (!on && _windowed.width > 0 && !(SDL_GetWindowFlags(_window) & SDL_WINDOW_MAXIMIZED)) {
        SDL_SetWindowSize(_window, _windowed.width, _windowed.height);
        if (_windowed.positioned) SDL_SetWindowPosition(_window, _windowed.x, _windowed.y);
    }
    // Done at once, without waiting for the size event, so that the next drawing and touch
    // conversion use the new size.
    _renderer->updateOutputSize();
    Director::getInstance()->invalidateTransforms();
}

bool GLViewDesktop::isFullscreen() const { return _window && (SDL_GetWindowFlags(_window) & kFullscreen); }

void GLViewDesktop::setCursorVisible(bool visible)
{
    // The base class keeps the wish, which isCursorVisible() reports.
    GLView::setCursorVisible(visible);
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool GLViewDesktop::setIcon(const std::string& file)
{
    // The stream below reads straight from this buffer, so it must stay alive until the image is
    // decoded. The final 1 makes IMG_Load_RW close the stream itself.
    std::vector<unsigned char> bytes = FileUtils::getInstance()->getDataFromFile(file);
    SDL_Surface* icon = bytes.empty() ? nullptr
                                      : IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!icon) {
        ENGINE_LOG("GLViewDesktop: cannot read the window icon %s", file.c_str());
        return false;
    }
    SDL_SetWindowIcon(_window, icon);
    // SDL keeps its own copy of the icon, so the surface can go.
    SDL_FreeSurface(icon);
    return true;
}

// A device index holds only for the moment of the announcement, while the instance id stays with
// the pad until it is unplugged. Later events carry the instance id, so the map is keyed by it.
void GLViewDesktop::openController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        ENGINE_LOG("GLViewDesktop: cannot open game controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (_controllers.count(id)) {
        // SDL counts opens of the same pad, so this close drops just the extra one.
        SDL_GameControllerClose(pad);  // announced twice; the first open stands
        return;
    }
    _controllers[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    ENGINE_LOG("GLViewDesktop: game controller connected: %s", name ? name : "(unnamed)");
}

void GLViewDesktop::closeController(int instanceId)
{
    auto it = _controllers.find(instanceId);
    // A removal may name a device that was not opened, such as a joystick SDL has no controller
    // mapping for.
    if (it == _controllers.end()) return;
    SDL_GameControllerClose(it->second);
    _controllers.erase(it);
    Director::getInstance()->getGameInput()->padRemoved(instanceId);
    ENGINE_LOG("GLViewDesktop: game controller disconnected");
}

// F11 and Alt+Enter switch full screen and are kept from the game, release included. Ignoring
// repeats there stops a held key from flipping the window back and forth; for other keys the game
// hears one press and one release.
void GLViewDesktop::handleKey(int sym, int scancode, int mod, bool pressed, bool repeat)
{
    bool toggle = sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT));
    if (toggle) {
        if (pressed && !repeat) setFullscreen(!isFullscreen());
        return;
    }
    if (repeat) return;
    KeyCode key = mapKey(sym, static_cast<SDL_Scancode>(scancode));
    Director::getInstance()->getGameInput()->keyChanged(key, pressed);
}

// Empties the whole queue on each call. A quit event only clears the result, so events queued
// behind it are still handled.
bool GLViewDesktop::pollEvents()
{
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    GameInput* input = Director::getInstance()->getGameInput();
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
            // Finger positions come normalised to the window; the letterbox maps them to the design area.
            Size frame = getFrameSize();
            // Scaled to pixels first: in a 960x1600 frame filled by a 480x800 design, a finger at
            // (0.5, 0.25) is at pixel (480, 400), which becomes design point (240, 600).
            Vec2 p = frameToDesign(e.tfinger.x * frame.width, e.tfinger.y * frame.height);
            int id = static_cast<int>(e.tfinger.fingerId);
            TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
            dispatcher->handleTouch(phase, id, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            handleKey(e.key.keysym.sym, e.key.keysym.scancode, e.key.keysym.mod, e.type == SDL_KEYDOWN, e.key.repeat != 0);
            break;
        // The field `which` is a device index here but an instance id in the removal event,
        // matching what the two methods take.
        case SDL_CONTROLLERDEVICEADDED: openController(e.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: closeController(e.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Events for a pad that is not open, for instance ones still queued after its removal,
            // are dropped.
            if (_controllers.count(e.cbutton.which))
                input->buttonChanged(e.cbutton.which, mapButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            auto it = _controllers.find(e.caxis.which);
            if (it == _controllers.end()) break;
            if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
            // An event reports one axis, but the game wants the stick as a whole, so both are read
            // from the pad. Pushed fully up, the raw y of -32768 becomes -1 and is sent as 1.
            float x = axisValue(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTX));
            float y = axisValue(SDL_GameControllerGetAxis(it->second, SDL_CONTROLLER_AXIS_LEFTY));
            input->stickMoved(e.caxis.which, Vec2(x, -y));  // SDL's y grows downwards
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) _minimised = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) _focusLost = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) _minimised = false;
            if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) notePlacement();
            // SDL sends this for changes made by the program as well as by the user, so one branch
            // covers both.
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

// The caller owns the returned surface; null means there is no renderer or the read failed.
SDL_Surface* GLViewDesktop::readPixels() const
{
    if (!_renderer || !_renderer->getSDLRenderer()) return nullptr;
    SDL_Renderer* sdl = _renderer->getSDLRenderer();
    Size s = getFrameSize();
    // Must match the renderer's output size, because the read below fills that many pixels and is
    // told only the row length, not the buffer's height.
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(s.width), static_cast<int>(s.height), 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    // Reads cover the viewport; the whole window is wanted. The next frame sets the viewport again.
    SDL_RenderSetViewport(sdl, nullptr);
    if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

}  // namespace engine
