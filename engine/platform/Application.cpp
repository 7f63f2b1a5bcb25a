#include "platform/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "core/Director.h"
#include "platform/BackgroundWork.h"
#include "platform/FileUtils.h"
#include "platform/GLView.h"
#include "platform/HeadlessRunner.h"
#include "scene/TextureCache.h"

namespace engine {

Application* Application::s_instance = nullptr;

Application::Application() { s_instance = this; }

Application::~Application()
{
    if (s_instance == this) s_instance = nullptr;
}

int Application::run(const LaunchOptions& options)
{
    _options = options;
    FileUtils* files = FileUtils::getInstance();
    if (!options.resourceRoot.empty()) {
        files->setResourceRoot(options.resourceRoot);
    } else if (char* base = SDL_GetBasePath()) {
        files->setResourceRoot(base);
        SDL_free(base);
    }
    if (!options.dataDir.empty()) files->setWritablePath(options.dataDir);
    applicationWillLaunch();
    // A process killed in the middle of a save leaves its temporary file; nothing else would remove it.
    files->removeStaleTemporaries(files->getWritablePath());
    _script.clear();
    if (!options.inputScript.empty()) {
        std::string error;
        if (!InputScript::load(options.inputScript, _script, error)) {
            ENGINE_LOG("input script %s: %s", options.inputScript.c_str(), error.c_str());
            return 2;
        }
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    AudioEngine::getInstance()->init(options.headless);
    initGLContextAttrs();
    int status = options.headless ? runHeadless() : runDesktop();
    Director::getInstance()->reset();
    BackgroundWork::shutdownAll();
    AudioEngine::getInstance()->end();
    return status;
}

int Application::runHeadless()
{
    HeadlessRunner runner(true, _options.width > 0 ? _options.width : 480, _options.height > 0 ? _options.height : 800);
    if (!runner.getView()) return 1;
    runner.setScript(_script);
    if (!applicationDidFinishLaunching()) return 1;
    Director* director = Director::getInstance();
    long frames = _options.frames;
    while (!director->isEnding() && (frames < 0 || static_cast<long>(runner.frame()) < frames)) runner.step(1);
    if (!_options.screenshot.empty() && !runner.saveScreenshot(_options.screenshot)) return 1;
    return 0;
}

int Application::runDesktop()
{
    if (!applicationDidFinishLaunching()) return 1;
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        ENGINE_LOG("Application: the game created no view");
        return 1;
    }
    InputScript script;
    script.setEvents(_script);
    const double step = director->getAnimationInterval();
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    double pending = 0;
    bool background = false;
    long steps = 0;
    while (!director->isEnding() && (_options.frames < 0 || steps < _options.frames)) {
        if (!view->pollEvents()) break;
        if (view->takeFocusLost()) applicationDidLoseFocus();
        bool hidden = view->isMinimised();
        if (hidden != background) {
            background = hidden;
            if (background)
                applicationDidEnterBackground();
            else
                applicationWillEnterForeground();
        }
        Uint64 now = SDL_GetPerformanceCounter();
        pending += static_cast<double>(now - last) / static_cast<double>(frequency);
        last = now;
        if (!director->isAnimating()) {
            pending = 0;
            SDL_Delay(16);
            continue;
        }
        // Catch up a few steps at most; after a long stall, drop the backlog rather than race.
        int stepsNow = 0;
        while (pending >= step && stepsNow < 4) {
            script.injectDue(static_cast<unsigned long>(steps));
            director->stepLogic(static_cast<float>(step));
            pending -= step;
            ++stepsNow;
            ++steps;
        }
        if (pending > step * 4) pending = 0;
        director->render();
        if (stepsNow == 0) SDL_Delay(1);
    }
    int status = 0;
    if (!_options.screenshot.empty()) {
        director->render(false);
        if (!view->saveFrame(_options.screenshot)) status = 1;
    }
    view->end();
    return status;
}

}  // namespace engine
