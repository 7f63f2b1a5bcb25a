#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "AppDelegate.h"
#include "Common/Utils.h"
#include "DemoScene.h"
#include "battle/StateTrace.h"
#include "base/Log.h"
#include "core/Director.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/GLViewDesktop.h"

namespace {

const char* kUsage =
    "usage: vortex [--data-dir DIR] [--res-dir DIR] [--fullscreen] [--headless] [--frames N]\n"
    "              [--input FILE] [--screenshot FILE] [--seed N] [--trace FILE] [--demo] [--version] [--help]\n";

class DemoApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override
    {
        engine::Director* director = engine::Director::getInstance();
        if (!director->getOpenGLView()) {
            engine::GLViewDesktop* view = engine::GLViewDesktop::create("Vortex", 432, 720);
            if (!view) return false;
            director->setOpenGLView(view);
        }
        director->setDesignResolutionSize(480, 800);
        engine::FileUtils::getInstance()->addSearchPath("res");
        director->runWithScene(createDemoScene());
        return true;
    }
};

bool parseLong(const char* text, long& out)
{
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!text[0] || *end) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    engine::LaunchOptions options;
    bool demo = false;
    long seed = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vortex: %s needs a value\n%s", name, kUsage);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("vortex %s\n", VORTEX_VERSION);
            return 0;
        } else if (arg == "--data-dir") {
            options.dataDir = value("--data-dir");
        } else if (arg == "--res-dir") {
            options.resourceRoot = value("--res-dir");
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--frames") {
            if (!parseLong(value("--frames"), options.frames) || options.frames < 0) {
                std::fprintf(stderr, "vortex: --frames needs a whole number\n");
                return 2;
            }
        } else if (arg == "--input") {
            options.inputScript = value("--input");
        } else if (arg == "--screenshot") {
            options.screenshot = value("--screenshot");
        } else if (arg == "--seed") {
            if (!parseLong(value("--seed"), seed) || seed < 0) {
                std::fprintf(stderr, "vortex: --seed needs a whole number\n");
                return 2;
            }
        } else if (arg == "--trace") {
            if (!StateTrace::getInstance()->open(value("--trace"))) return 2;
        } else if (arg == "--demo") {
            demo = true;
        } else {
            std::fprintf(stderr, "vortex: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (options.headless && options.frames < 0) options.frames = 600;
    if (seed >= 0) setRandomSeed(static_cast<uint32_t>(seed));
    engine::GLViewDesktop::setFullscreenRequested(options.fullscreen);
    if (demo) {
        DemoApp app;
        return app.run(options);
    }
    // The native entry's one line, before the application exists.
    std::fprintf(stderr, "main: native entry, starting Vortex %s\n", VORTEX_VERSION);
    AppDelegate app;
    int status = app.run(options);
    StateTrace::getInstance()->close();
    return status;
}
