#pragma once

#include <string>

#include "platform/InputScript.h"

namespace engine {

// How the program was started.
struct LaunchOptions {
    bool headless = false;
    bool fullscreen = false;
    int width = 0, height = 0;  // the window's (or headless frame's) size in pixels; 0: the default
    long frames = -1;          // logic steps to run (-1: until the director ends)
    std::string inputScript;   // timed touches and keys, see InputScript::parse
    std::string screenshot;    // PNG of the last frame (a window's: the whole window)
    std::string resourceRoot;  // folder holding res/
    std::string dataDir;       // writable folder
};

// The application the game subclasses. run() owns the frame loop: on the desktop fixed 1/60 s logic
// steps with one render per displayed frame; headless exactly one step per frame. Scripted input is
// injected before the step of its frame in both. Exit status: 0, 1 when the game or a screenshot
// fails, 2 when the input script cannot be used.
class Application {
public:
    static Application* getInstance() { return s_instance; }
    Application();
    virtual ~Application();

    // Runs first, once the resource root and the writable folder are set and before any window, sound
    // or thread exists: the place to start a crash reporter.
    virtual void applicationWillLaunch() {}
    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The window lost the focus while the game runs on (the game pauses itself, as on a phone call).
    virtual void applicationDidLoseFocus() {}

    // Returns the process exit status.
    int run(const LaunchOptions& options);
    const LaunchOptions& getOptions() const { return _options; }

private:
    int runDesktop();
    int runHeadless();
    LaunchOptions _options;
    std::vector<InputScript::Event> _script;
    static Application* s_instance;
};

}  // namespace engine
