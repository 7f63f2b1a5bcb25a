#pragma once

#include <memory>
#include <string>

#include "base/Ref.h"
#include "base/Types.h"

struct SDL_Surface;

namespace engine {

class Renderer;

// Where frames go: a desktop window or an off-screen surface.
class GLView : public Ref {
public:
    virtual Size getFrameSize() const = 0;
    virtual void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return _design; }
    Renderer* getRenderer() const { return _renderer.get(); }
    // Feeds pending platform input to the event dispatcher. Returns false when the user closed the view.
    virtual bool pollEvents() { return true; }
    virtual void present() {}
    virtual bool isHeadless() const = 0;
    // The window is minimised or the app is in the background.
    virtual bool isMinimised() const { return false; }
    // True once after the window lost the keyboard focus (another window came to the front).
    virtual bool takeFocusLost() { return false; }
    // The last presented frame as a new surface (caller frees it), or null.
    virtual SDL_Surface* readPixels() const = 0;
    // Writes the last presented frame as PNG.
    bool saveFrame(const std::string& path) const;

    // Show-all (the default) scales the design area evenly to fit the frame and centres it, with a dark
    // frame around it; exact fit stretches each axis on its own, which suits only a screen of the
    // design area's shape.
    enum class ResolutionPolicy { ShowAll, ExactFit };
    void setResolutionPolicy(ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    // Where the design area lies in the frame (pixels, y down).
    Rect getViewportRect() const;
    // Converts a position in the frame (pixels, y down) to design points (y up) and back, through the
    // same viewport the picture is drawn in: a point on the frame around it lies outside the design area.
    Vec2 frameToDesign(float px, float py) const;
    Vec2 designToFrame(const Vec2& p) const;

    // The pointer's arrow (views without one only keep the wish). Hidden while a level plays.
    virtual void setCursorVisible(bool visible) { _cursorVisible = visible; }
    bool isCursorVisible() const { return _cursorVisible; }
    // The frame loop has ended: a view keeps what should outlive the run (the desktop window its place).
    virtual void end() {}

protected:
    GLView();
public:
    ~GLView() override;

protected:
    // Subclasses call this once their renderer exists.
    void attachRenderer(std::unique_ptr<Renderer> renderer);

    Size _design{480, 800};
    ResolutionPolicy _policy = ResolutionPolicy::ShowAll;
    bool _cursorVisible = true;
    std::unique_ptr<Renderer> _renderer;
};

// Draws with SDL's software renderer into memory: no window, no audio device.
class GLViewHeadless : public GLView {
public:
    static GLViewHeadless* create(int width = 480, int height = 800);
    Size getFrameSize() const override;
    bool isHeadless() const override { return true; }
    SDL_Surface* readPixels() const override;
    SDL_Surface* getSurface() const { return _surface; }

private:
    GLViewHeadless() = default;
public:
    ~GLViewHeadless() override;

private:
    bool init(int width, int height);
    SDL_Surface* _surface = nullptr;
};

}  // namespace engine
