#pragma once

#include "platform/Application.h"

// The game's application: sets up the view, the design resolution and the frame rate, runs the
// loading scene and starts the outside services (the crash reporter before anything else).
class AppDelegate : public engine::Application {
public:
    void applicationWillLaunch() override;
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidLoseFocus() override;

    // What the game asks of the rendering context: 8-bit colour channels, 24-bit depth, 8-bit stencil.
    struct ContextAttrs {
        int red, green, blue, alpha, depth, stencil;
    };
    static ContextAttrs contextAttrs();
    // The view (a window unless one is attached already), the 480 x 800 design area, the frame
    // rate and the resource search path; the designers' viewers start the same way.
    static bool prepareDirector();
};
