#include <unistd.h>

#include <climits>
#include <csignal>
#include <ctime>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "CommandLine.h"
#include "Common/Utils.h"
#include "DemoScene.h"
#include "Replay.h"
#include "GameResources.h"
#include "base/Digest.h"
#include "battle/StateTrace.h"
#include "core/InputFeed.h"
#include "pilot/Autoplay.h"
#include "progress/GameData.h"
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

// SIGINT and SIGTERM end a recorded, replayed or piloted run at its next step, as a finished run.
volatile std::sig_atomic_t g_stopAsked = 0;
void askStop(int) { g_stopAsked = 1; }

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

// Reads a recording and checks it was made with this program and these data; makes the data folder it
// starts from (a fresh one, so a replay never touches the player's own save). 0, or the exit status.
int prepareReplay(const std::string& path, engine::LaunchOptions& options, Replay::Recording& recording,
                  std::string& dataDir)
{
    std::string error;
    if (!Replay::load(path, recording, error)) {
        std::fprintf(stderr, "vortex: --replay %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    const Replay::Header& h = recording.header;
    if (h.version != VORTEX_VERSION) {
        std::fprintf(stderr, "vortex: --replay %s was recorded by vortex %s, this is %s: it would play a different game (docs/replay.md: re-recording)\n",
                     path.c_str(), h.version.c_str(), VORTEX_VERSION);
        return 2;
    }
    std::string config = Replay::configDigest(options.resourceRoot, error);
    if (config.empty()) {
        std::fprintf(stderr, "vortex: --replay: %s\n", error.c_str());
        return 2;
    }
    if (config != h.config) {
        std::fprintf(stderr, "vortex: --replay %s was recorded with other configuration data (digest %s, these data %s): it would play a different game (docs/replay.md: re-recording)\n",
                     path.c_str(), h.config.c_str(), config.c_str());
        return 2;
    }
    if (Replay::filesDigest(h.files) != h.save) {
        std::fprintf(stderr, "vortex: --replay %s: its starting save does not match its digest %s (the file was changed)\n",
                     path.c_str(), h.save.c_str());
        return 2;
    }
    std::string folder = (std::filesystem::temp_directory_path() / "vortex-replay-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "vortex: --replay: no temporary folder for its data\n");
        return 2;
    }
    for (const auto& f : h.files) {
        std::FILE* out = std::fopen((std::filesystem::path(folder) / f.first).c_str(), "wb");
        bool ok = out && std::fwrite(f.second.data(), 1, f.second.size(), out) == f.second.size();
        if (out && std::fclose(out) != 0) ok = false;
        if (!ok) {
            std::fprintf(stderr, "vortex: --replay: its starting file %s cannot be written\n", f.first.c_str());
            return 2;
        }
    }
    dataDir = folder;
    options.dataDir = folder;
    if (recording.ended && options.frames < 0) options.frames = static_cast<long>(recording.frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    engine::LaunchOptions options;
    bool demo = false, help = false, version = false;
    long seed = -1;
    std::string trace, record, replay;
    bool autoplay = false, untilOver = false;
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
        {"--record", "FILE", "write the run to FILE to be replayed: data digests, seed, level, plane, every input (docs/replay.md)",
         [&](const std::string& v) { record = absolutePath(v); return ""; }},
        {"--replay", "FILE", "play the run recorded in FILE again, from its own copy of the starting save (exit 2 when it was recorded with other data, 3 when it plays differently)",
         [&](const std::string& v) { replay = absolutePath(v); return ""; }},
        {"--autoplay", "", "the pilot flies the plane (level 1 unless --level); a level over leads to the next (docs/pilot.md)",
         [&](const std::string&) { autoplay = true; return ""; }},
        {"--until-over", "", "end the program once the level is won or its last life is lost",
         [&](const std::string&) { untilOver = true; return ""; }},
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
    // A replay brings its own seed, level, starting files and length.
    Replay::Recording recording;
    std::string replayData;
    if (!replay.empty()) {
        const char* clash = !record.empty() ? "--record" : autoplay ? "--autoplay" : !options.inputScript.empty() ? "--input"
                          : !options.dataDir.empty() ? "--data-dir" : viewer || demo ? "a viewer" : nullptr;
        if (clash) {
            std::fprintf(stderr, "vortex: --replay plays its recording alone; %s cannot come with it\n", clash);
            return 2;
        }
        int status = prepareReplay(replay, options, recording, replayData);
        if (status) return status;
        seed = recording.header.seed;
        if (recording.header.level > 0) {
            viewer = findViewer("--level");
            viewerId = recording.header.level;
        }
    }
    if (autoplay && !viewer && !demo && replay.empty()) {
        viewer = findViewer("--level");
        viewerId = 1;
    }
    if (options.headless && options.frames < 0) options.frames = 600;
    if (!record.empty() && seed < 0) seed = static_cast<long>(std::time(nullptr) & 0x7fffffff);
    if (seed >= 0) setRandomSeed(static_cast<uint32_t>(seed));
    engine::GLViewDesktop::setFullscreenRequested(options.fullscreen);
    engine::GLViewDesktop::setSizeRequested(options.width, options.height);
    if (files.wanted()) return runFileViewer(files, options);
    if (!trace.empty() && !StateTrace::getInstance()->open(trace)) {
        std::fprintf(stderr, "vortex: --trace %s: the file cannot be written\n", trace.c_str());
        return 2;
    }

    Replay::Recorder recorder;
    std::string configDigest;
    if (!record.empty()) {
        configDigest = Replay::configDigest(options.resourceRoot, error);
        if (configDigest.empty()) {
            std::fprintf(stderr, "vortex: --record: %s\n", error.c_str());
            return 2;
        }
        if (!recorder.open(record)) {
            std::fprintf(stderr, "vortex: --record %s: the file cannot be written\n", record.c_str());
            return 2;
        }
    }
    std::unique_ptr<Replay::Player> player;
    std::unique_ptr<Autoplay> pilot;
    engine::InputFeed* feed = engine::InputFeed::getInstance();
    bool sequence = autoplay && !untilOver;
    if (!replay.empty()) {
        player = std::make_unique<Replay::Player>(recording.events);
        sequence = recording.header.sequence;
        if (sequence) pilot = std::make_unique<Autoplay>(Autoplay::Options{false, true, false}, 1u);
        feed->setPlatformMuted(true);
    } else if (autoplay || untilOver) {
        pilot = std::make_unique<Autoplay>(Autoplay::Options{autoplay, sequence, untilOver},
                                          static_cast<unsigned>(seed < 0 ? 1 : seed + 1));
        if (autoplay) feed->setPlatformMuted(true);
    }
    const bool levelRun = viewer && std::string(viewer->flag) == "--level";
    if (!record.empty() || player || pilot) {
        StateTrace::getInstance()->startDigest();
        if (!record.empty()) feed->setRecorder([&recorder](const engine::InputEvent& e) { recorder.event(e); });
        feed->setSource([&](unsigned long frame) {
            if (!record.empty() && !recorder.hasHeader()) {
                // Written at the first step: by then the data folder is known and a level run's save is read.
                Replay::Header h;
                h.version = VORTEX_VERSION;
                h.config = configDigest;
                h.files = Replay::startingFiles(engine::FileUtils::getInstance()->getWritablePath());
                h.save = Replay::filesDigest(h.files);
                h.seed = seed;
                h.level = levelRun ? static_cast<int>(viewerId) : 0;
                h.plane = levelRun ? GameData::getInstance()->getValueToInt("player", -1) : -1;
                h.sequence = sequence;
                recorder.writeHeader(h);
            }
            if (player) player->feedDue(frame);
            if (pilot) pilot->beforeStep();
            if (g_stopAsked) engine::Director::getInstance()->end();
        });
        std::signal(SIGINT, askStop);
        std::signal(SIGTERM, askStop);
    }

    int status;
    if (viewer) {
        status = runViewer(*viewer, static_cast<int>(viewerId), options);
    } else if (demo) {
        DemoApp app;
        status = app.run(options);
    } else {
        // The native entry's one line, before the application exists.
        std::fprintf(stderr, "main: native entry, starting Vortex %s\n", VORTEX_VERSION);
        AppDelegate app;
        status = app.run(options);
    }
    StateTrace::getInstance()->close();
    std::string digest = engine::digestText(StateTrace::getInstance()->digest());
    if (!record.empty()) recorder.finish(feed->frame(), digest);
    if (!replay.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(replayData, ec);
        if (status == 0 && recording.ended) {
            if (feed->frame() == recording.frames && digest == recording.digest) {
                std::printf("vortex: the replay matches its recording (%lu frames, run digest %s)\n", feed->frame(), digest.c_str());
            } else {
                std::printf("vortex: the replay differs from its recording: %lu frames, run digest %s; recorded %lu frames, %s\n",
                            feed->frame(), digest.c_str(), recording.frames, recording.digest.c_str());
                status = 3;
            }
        }
    }
    feed->reset();
    return status;
}
