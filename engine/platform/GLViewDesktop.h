#pragma once

#include <map>
#include <string>

#include "platform/GLView.h"
#include "platform/WindowPlacement.h"

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

// A resizable SDL window drawn with SDL_Renderer. The design area keeps its shape in any window
// (letterbox); the mouse is one finger, mapped through the same letterbox. Keys and game controllers
// (plugged in at any time) go to the director's GameInput; F11 and Alt+Enter toggle full screen.
// The window's size and place are kept in the data folder (WindowPlacement) when the run ends.
class GLViewDesktop : public GLView {
public:
    static GLViewDesktop* create(const std::string& title, int width, int height, bool fullscreen = false);
    Size getFrameSize() const override;
    bool pollEvents() override;
    void present() override;
    bool isHeadless() const override { return false; }
    bool isMinimised() const override { return _minimised; }
    bool takeFocusLost() override
    {
        bool lost = _focusLost;
        _focusLost = false;
        return lost;
    }
    // The next window created opens full screen (the game's own creation call stays unchanged).
    static void setFullscreenRequested(bool on);
    // The next window created opens at this size (pixels), over the size it asks for and the one kept
    // from the last run; 0 x 0 takes those back.
    static void setSizeRequested(int width, int height);
    // The whole window as the player sees it, frame included.
    SDL_Surface* readPixels() const override;
    SDL_Window* getWindow() const { return _window; }

    void setFullscreen(bool on);
    bool isFullscreen() const;
    void setCursorVisible(bool visible) override;
    // The window's icon from an image file found through FileUtils. False (and a log line) when it
    // cannot be read.
    bool setIcon(const std::string& file);
    // Writes the window's placement to the data folder.
    void end() override;
    WindowPlacement getPlacement() const;

private:
    GLViewDesktop() = default;
public:
    ~GLViewDesktop() override;

private:
    bool init(const std::string& title, int width, int height, bool fullscreen);
    void handleKey(int sym, int scancode, int mod, bool pressed, bool repeat);
    void notePlacement();
    void openController(int deviceIndex);
    void closeController(int instanceId);

    SDL_Window* _window = nullptr;
    bool _minimised = false;
    bool _focusLost = false;
    WindowPlacement _windowed;  // the plain window's last size and place
    std::map<int, _SDL_GameController*> _controllers;  // by joystick instance id
    bool _controllersReady = false;
};

}  // namespace engine
