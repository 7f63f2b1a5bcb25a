#pragma once

#include <string>

namespace engine {

// How the program was started.
struct LaunchOptions {
    bool headless = false;
    bool fullscreen = false;
    long frames = -1;          // headless: steps to run (-1: until the director ends)
    std::string inputScript;   // headless: timed touches, see HeadlessRunner::parseScript
    std::string screenshot;    // PNG of the last frame
    std::string resourceRoot;  // folder holding res/
    std::string dataDir;       // writable folder
};

// The application the game subclasses. run() owns the frame loop: on the desktop fixed 1/60 s logic
// steps with one render per displayed frame; headless exactly one step per frame.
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

    // Returns the process exit status.
    int run(const LaunchOptions& options);
    const LaunchOptions& getOptions() const { return _options; }

private:
    int runDesktop();
    int runHeadless();
    LaunchOptions _options;
    static Application* s_instance;
};

}  // namespace engine
