#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/Utils.h"
#include "DemoScene.h"
#include "GameResources.h"
#include "battle/StateTrace.h"
#include "viewers/Viewer.h"
#include "core/Director.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/GLViewDesktop.h"

namespace {

const char* kAbout = "Vortex, a vertical-scrolling shoot-'em-up. Mouse, keyboard or game controller; see vortex(6).";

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

// "WxH", each side at least the window's minimum.
std::string parseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
        return "needs a size WIDTHxHEIGHT, e.g. 1280x720";
    if (w < engine::WindowPlacement::kMinWidth || h < engine::WindowPlacement::kMinHeight || w > 16384 || h > 16384)
        return "each side must be from " + std::to_string(engine::WindowPlacement::kMinWidth) + " to 16384 pixels";
    width = w;
    height = h;
    return "";
}

// A viewer's help line, "--weapon ID   what it shows ..." over several lines, as one line.
std::string viewerHelp(const Viewer& v, const std::string& value)
{
    std::string usage = v.usage, out;
    std::size_t start = usage.find_first_not_of(' ', std::string(v.flag).size() + 1 + value.size());
    bool space = false;
    for (std::size_t i = start == std::string::npos ? usage.size() : start; i < usage.size(); ++i) {
        bool blank = usage[i] == ' ' || usage[i] == '\n';
        if (blank && !space) out += ' ';
        if (!blank) out += usage[i];
        space = blank;
    }
    return out;
}

bool parseWhole(const std::string& text, long& out)
{
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0) return false;
    out = v;
    return true;
}

// A screenshot must be writable before the run starts, not found unwritable after it.
std::string screenshotProblem(const std::string& path)
{
    std::error_code ec;
    std::filesystem::path file(path);
    if (std::filesystem::is_directory(file, ec)) return path + " is a folder";
    std::filesystem::path folder = file.parent_path();
    if (!std::filesystem::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    if (::access(folder.c_str(), W_OK) != 0) return "the folder " + folder.string() + " cannot be written";
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    engine::LaunchOptions options;
    bool demo = false, help = false, version = false;
    long seed = -1;
    std::string trace;
    const Viewer* viewer = nullptr;
    long viewerId = 0;
    std::vector<Flag> flags = {
        {"--data-dir", "DIR", "keep the save file and the other files the game writes in DIR (default: the per-user data folder)",
         [&](const std::string& v) { options.dataDir = absolutePath(v); return ""; }},
        {"--res-dir", "DIR", "read the game's resources from DIR, a folder holding res/ (default: beside the program or installed)",
         [&](const std::string& v) { options.resourceRoot = absolutePath(v); return ""; }},
        {"--fullscreen", "", "open the window full screen (F11 or Alt+Enter switches while playing)",
         [&](const std::string&) { options.fullscreen = true; return ""; }},
        {"--size", "WxH", "open the window (or the headless frame) at W x H pixels, e.g. 1280x720",
         [&](const std::string& v) { return parseSize(v, options.width, options.height); }},
        {"--headless", "", "run without a window or sound device, one 1/60 s step per frame (600 frames unless --frames)",
         [&](const std::string&) { options.headless = true; return ""; }},
        {"--frames", "N", "stop after N steps of 1/60 s",
         [&](const std::string& v) { return parseWhole(v, options.frames) ? "" : "needs a whole number"; }},
        {"--input", "FILE", "feed the timed touches and keys of FILE, one a line, frames in order (docs/input.md)",
         [&](const std::string& v) { options.inputScript = absolutePath(v); return ""; }},
        {"--screenshot", "FILE", "write the last frame to FILE as PNG (a window: the whole window)",
         [&](const std::string& v) { options.screenshot = absolutePath(v); return ""; }},
        {"--seed", "N", "make the game's random draws repeatable",
         [&](const std::string& v) { return parseWhole(v, seed) ? "" : "needs a whole number"; }},
        {"--trace", "FILE", "write one JSON line per frame of a level's battle to FILE (docs/trace.md)",
         [&](const std::string& v) { trace = absolutePath(v); return ""; }},
        {"--demo", "", "show the engine's demo scene instead of the game",
         [&](const std::string&) { demo = true; return ""; }},
        {"--version", "", "print the version and exit", [&](const std::string&) { version = true; return ""; }},
        {"--help", "", "print this help and exit", [&](const std::string&) { help = true; return ""; }},
    };
    // The designers' viewers, each showing one piece of the game's data (with --headless --frames N
    // --screenshot FILE for a picture).
    for (const Viewer* v : allViewers())
        flags.push_back({v->flag, "ID", viewerHelp(*v, "ID"), [&, v](const std::string& id) {
                             viewer = v;
                             bool whole = parseWhole(id, viewerId) && viewerId <= INT_MAX;
                             return whole ? "" : "needs a whole-number id";
                         }});

    FileViewerRequest files;
    for (Flag& f : fileViewerFlags(files)) flags.push_back(std::move(f));

    std::string error;
    if (!parseFlags(argc, argv, flags, error) || !(error = fileViewerProblem(files)).empty()) {
        std::fprintf(stderr, "vortex: %s\n(vortex --help lists the options)\n", error.c_str());
        return 2;
    }
    if (help) {
        std::fputs(usageText("vortex", kAbout, flags).c_str(), stdout);
        return 0;
    }
    if (version) {
        std::printf("vortex %s\n", VORTEX_VERSION);
        return 0;
    }
    options.resourceRoot = GameResources::locate(options.resourceRoot, error);
    if (options.resourceRoot.empty()) {
        std::fprintf(stderr, "vortex: %s\n", error.c_str());
        return 2;
    }
    if (!options.screenshot.empty()) {
        std::string problem = screenshotProblem(options.screenshot);
        if (!problem.empty()) {
            std::fprintf(stderr, "vortex: --screenshot %s: %s\n", options.screenshot.c_str(), problem.c_str());
            return 2;
        }
    }
    if (options.headless && options.frames < 0) options.frames = 600;
    if (seed >= 0) setRandomSeed(static_cast<uint32_t>(seed));
    engine::GLViewDesktop::setFullscreenRequested(options.fullscreen);
    engine::GLViewDesktop::setSizeRequested(options.width, options.height);
    if (files.wanted()) return runFileViewer(files, options);
    if (!trace.empty() && !StateTrace::getInstance()->open(trace)) {
        std::fprintf(stderr, "vortex: --trace %s: the file cannot be written\n", trace.c_str());
        return 2;
    }
    if (viewer) {
        int status = runViewer(*viewer, static_cast<int>(viewerId), options);
        StateTrace::getInstance()->close();
        return status;
    }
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
