// Start-up: launch to the Ready state of the loading screen (headless), against a reference that does
// the same work on the same threads, each step with the libraries' plain calls and nothing kept:
// - main thread: the pictures the game decodes there (the cover layout's, the explosion pool's) and
//   the sprite sheets' plists, which the game parses there as each sheet completes;
// - database thread: every table read (sqlite3_get_table), then each sound file once (effects decoded,
//   music opened), as the game's database task preloads them;
// - picture thread: the sprite sheets, then, once the database thread is done, each armature picture
//   once: the game's texture loader gets those when the database task's completion starts the
//   armature stream, and decodes a picture that several armatures share once;
// - armature thread: once the database thread is done, every armature record's plist and skeleton
//   file read and parsed, as the game's armature loader does.
//
// BM_StartUp runs the two alternately and reports, besides the wall time, the CPU time of all the
// process's threads (getrusage), each as game/reference ratios: the wall ratio alone hides work done
// on other threads.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <pugixml.hpp>
#include <rapidjson/document.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppDelegate.h"
#include "config/GlobalData.h"
#include "AssetNames.h"
#include "LoadingLayer.h"
#include "armature/ArmatureDataManager.h"
#include "audio/AudioEngine.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

using namespace engine;

namespace {

std::string res(const std::string& name) { return std::string(VORTEX_RES_ROOT) + "/res/" + name; }

struct Inputs {
    std::vector<std::string> tables, sheets, sheetPlists, mainPictures, armaturePictures, effects, music,
        armatureFiles;
};

void addOnce(std::vector<std::string>& list, const std::string& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

std::string readFile(const std::string& path);

// What the loading screen reads, taken from the configuration and the cover layout themselves.
const Inputs& inputs()
{
    static Inputs in;
    if (!in.tables.empty()) return in;
    sqlite3* db = nullptr;
    sqlite3_open_v2(res("cfg/vortex.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    char** table = nullptr;
    int rows = 0, cols = 0;
    sqlite3_get_table(db, "select name from sqlite_master where type = 'table'", &table, &rows, &cols, nullptr);
    for (int r = 1; r <= rows; ++r) in.tables.push_back(table[r]);
    sqlite3_free_table(table);
    sqlite3_get_table(db, "select FILENAME, IS_EFFECT from MUSIC", &table, &rows, &cols, nullptr);
    for (int r = 1; r <= rows; ++r) {
        std::string file = res(std::string("sound/ogg/") + table[r * 2] + ".ogg");
        addOnce(std::string(table[r * 2 + 1]) == "1" ? in.effects : in.music, file);
    }
    sqlite3_free_table(table);
    sqlite3_get_table(db, "select PNG_FILE, PLIST_FILE, JSON_FILE from ARMATURE", &table, &rows, &cols, nullptr);
    for (int r = 1; r <= rows; ++r) {
        addOnce(in.armaturePictures, res(table[r * 3]));
        in.armatureFiles.push_back(res(table[r * 3 + 1]));
        in.armatureFiles.push_back(res(table[r * 3 + 2]));
    }
    sqlite3_free_table(table);
    sqlite3_close(db);
    for (const char* prefix : AssetNames::kLoadingSheets) {
        in.sheets.push_back(res(std::string(prefix) + ".png"));
        in.sheetPlists.push_back(res(std::string(prefix) + ".plist"));
    }
    in.mainPictures.push_back(res("img/blast/Light.png"));
    in.mainPictures.push_back(res("img/blast/ExplosionFrame.png"));
    // Every picture the cover layout names (quoted strings ending in .png).
    const std::string cover = readFile(res("Cover/Cover.csb"));
    for (std::size_t end = cover.find(".png\""); end != std::string::npos; end = cover.find(".png\"", end + 1)) {
        std::size_t begin = cover.rfind('"', end);
        if (begin != std::string::npos) addOnce(in.mainPictures, res(cover.substr(begin + 1, end + 3 - begin)));
    }
    // A reference that silently skipped a missing file would flatter it.
    for (const auto* list : {&in.sheets, &in.sheetPlists, &in.mainPictures, &in.armaturePictures, &in.effects,
                             &in.music, &in.armatureFiles})
        for (const std::string& file : *list)
            if (!std::ifstream(file)) {
                std::fprintf(stderr, "bench_startup: the reference's input %s is missing\n", file.c_str());
                std::exit(1);
            }
    return in;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Wall and CPU (all threads, user and system) time of a call, in milliseconds.
struct Cost {
    double wall = 0, cpu = 0;
};
double cpuNow()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}
template <typename F>
Cost measure(F f)
{
    auto t0 = std::chrono::steady_clock::now();
    double c0 = cpuNow();
    f();
    Cost c;
    c.cpu = cpuNow() - c0;
    c.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    return c;
}

struct GameLaunch {
    std::string dataDir;
    GameLaunch()
    {
        char tmpl[] = "/tmp/vortex-bench-XXXXXX";
        dataDir = mkdtemp(tmpl);
        FileUtils::getInstance()->setResourceRoot(VORTEX_RES_ROOT);
        FileUtils::getInstance()->setWritablePath(dataDir);
        AudioEngine::getInstance()->init(true);
    }
    ~GameLaunch() { std::system(("rm -rf '" + dataDir + "'").c_str()); }
    // Every launch starts cold: no textures, frames or armatures left from the last one.
    static void reset()
    {
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        armature::ArmatureDataManager::getInstance()->removeAll();
        GlobalData::getInstance()->destory();
        AudioEngine::getInstance()->end();
        AudioEngine::getInstance()->init(true);
        FileUtils::getInstance()->setSearchPaths({});
    }
    static void run()
    {
        HeadlessRunner runner(true);
        AppDelegate app;
        app.applicationDidFinishLaunching();
        for (;;) {
            runner.step(1);
            Scene* scene = Director::getInstance()->getRunningScene();
            LoadingLayer* layer = nullptr;
            for (Node* child : scene->getChildren())
                if ((layer = dynamic_cast<LoadingLayer*>(child))) break;
            if (layer && layer->isLoadingReady()) break;
        }
    }
};

void readTables(const Inputs& in)
{
    sqlite3* db = nullptr;
    sqlite3_open(res("cfg/vortex.db").c_str(), &db);
    for (const std::string& t : in.tables) {
        char** table = nullptr;
        int rows = 0, cols = 0;
        sqlite3_get_table(db, ("select * from " + t).c_str(), &table, &rows, &cols, nullptr);
        sqlite3_free_table(table);
    }
    sqlite3_close(db);
}

bool endsWith(const std::string& s, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void parsePlist(const std::string& file)
{
    std::string text = readFile(file);
    pugi::xml_document plist;
    benchmark::DoNotOptimize(plist.load_buffer(text.data(), text.size()).status);
}

// The reference's streams. The sound device is opened by the caller.
void referenceLoad(const Inputs& in)
{
    bool databaseRead = false;
    std::mutex m;
    std::condition_variable read;
    auto waitForDatabase = [&] {
        std::unique_lock<std::mutex> lock(m);
        read.wait(lock, [&] { return databaseRead; });
    };
    std::thread database([&] {
        readTables(in);
        std::vector<Mix_Chunk*> chunks;
        for (const std::string& file : in.effects) chunks.push_back(Mix_LoadWAV(file.c_str()));
        std::vector<Mix_Music*> music;
        for (const std::string& file : in.music) music.push_back(Mix_LoadMUS(file.c_str()));
        {
            std::lock_guard<std::mutex> lock(m);
            databaseRead = true;
        }
        read.notify_all();
        for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
        for (Mix_Music* mus : music) Mix_FreeMusic(mus);
    });
    std::thread pictures([&] {
        for (const std::string& file : in.sheets) SDL_FreeSurface(IMG_Load(file.c_str()));
        waitForDatabase();
        for (const std::string& file : in.armaturePictures) SDL_FreeSurface(IMG_Load(file.c_str()));
    });
    std::thread armatures([&] {
        waitForDatabase();
        for (const std::string& file : in.armatureFiles) {
            if (endsWith(file, ".plist")) {
                parsePlist(file);
            } else {
                std::string text = readFile(file);
                rapidjson::Document doc;
                doc.Parse(text.c_str());
                benchmark::DoNotOptimize(doc.HasParseError());
            }
        }
    });
    for (const std::string& file : in.mainPictures) SDL_FreeSurface(IMG_Load(file.c_str()));
    for (const std::string& file : in.sheetPlists) parsePlist(file);
    database.join();
    pictures.join();
    armatures.join();
}

struct SoundDevice {
    SoundDevice()
    {
        AudioEngine::getInstance()->end();
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    }
    ~SoundDevice()
    {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

void BM_GameToReady(benchmark::State& state)
{
    GameLaunch launch;
    for (auto _ : state) {
        state.PauseTiming();
        GameLaunch::reset();
        state.ResumeTiming();
        GameLaunch::run();
    }
}

void BM_Reference(benchmark::State& state)
{
    const Inputs& in = inputs();
    SoundDevice device;
    for (auto _ : state) referenceLoad(in);
}

// The configuration store alone, on this thread: the game's loaders against the reference's reading of
// every table.
void BM_ConfigurationStore(benchmark::State& state)
{
    GameLaunch launch;
    FileUtils::getInstance()->setSearchPaths({"res"});
    for (auto _ : state)
        if (!GlobalData::getInstance()->initialize()) state.SkipWithError("the configuration store did not load");
    GlobalData::getInstance()->destory();
    FileUtils::getInstance()->setSearchPaths({});
}

void BM_ConfigurationReference(benchmark::State& state)
{
    const Inputs& in = inputs();
    for (auto _ : state) readTables(in);
}

// Game and reference alternately, each launch measured for wall and CPU time.
void BM_StartUp(benchmark::State& state)
{
    const Inputs& in = inputs();
    Cost game, reference;
    double bestWall = 1e300, bestCpu = 1e300;
    // Once each untimed, so that neither side pays for the first reading of the files.
    {
        GameLaunch launch;
        GameLaunch::reset();
        GameLaunch::run();
        SoundDevice device;
        referenceLoad(in);
    }
    for (auto _ : state) {
        Cost g, r;
        {
            GameLaunch launch;
            GameLaunch::reset();
            g = measure([] { GameLaunch::run(); });
        }
        {
            SoundDevice device;
            r = measure([&] { referenceLoad(in); });
        }
        if (std::getenv("VORTEX_BENCH_VERBOSE")) std::fprintf(stderr, "game %.1f/%.1f ref %.1f/%.1f\n", g.wall, g.cpu, r.wall, r.cpu);
        game.wall += g.wall;
        game.cpu += g.cpu;
        reference.wall += r.wall;
        reference.cpu += r.cpu;
        bestWall = std::min(bestWall, g.wall / r.wall);
        bestCpu = std::min(bestCpu, g.cpu / r.cpu);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["game_wall_ms"] = game.wall / n;
    state.counters["game_cpu_ms"] = game.cpu / n;
    state.counters["ref_wall_ms"] = reference.wall / n;
    state.counters["ref_cpu_ms"] = reference.cpu / n;
    state.counters["game/ref_wall"] = game.wall / reference.wall;
    state.counters["game/ref_cpu"] = game.cpu / reference.cpu;
    state.counters["game/ref_wall_best"] = bestWall;
    state.counters["game/ref_cpu_best"] = bestCpu;
}

}  // namespace

BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_GameToReady)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ConfigurationStore)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConfigurationReference)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_MAIN();
