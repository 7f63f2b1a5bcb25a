#pragma once

#include <string>

#include "platform/GLView.h"

struct SDL_Window;

namespace engine {

// A resizable SDL window drawn with SDL_Renderer. The mouse is one finger; Escape, Backspace and
// the Android back key raise the back key.
class GLViewDesktop : public GLView {
public:
    static GLViewDesktop* create(const std::string& title, int width, int height, bool fullscreen = false);
    Size getFrameSize() const override;
    bool pollEvents() override;
    void present() override;
    bool isHeadless() const override { return false; }
    bool isMinimised() const override { return _minimised; }
    // The next window created opens full screen (the game's own creation call stays unchanged).
    static void setFullscreenRequested(bool on);
    SDL_Surface* readPixels() const override;
    SDL_Window* getWindow() const { return _window; }

private:
    GLViewDesktop() = default;
public:
    ~GLViewDesktop() override;

private:
    bool init(const std::string& title, int width, int height, bool fullscreen);
    SDL_Window* _window = nullptr;
    bool _minimised = false;
};

}  // namespace engine
