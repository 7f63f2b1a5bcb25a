// Start-up: launch to the Ready state of the loading screen (headless), against a reference that
// opens the same database and reads the same tables, decodes the same images and loads the same
// sounds, one after the other, with nothing else around it.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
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
    std::vector<std::string> tables, images, effects, music;
};

// What the loading screen reads, taken from the loaded configuration itself.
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
        (std::string(table[r * 2 + 1]) == "1" ? in.effects : in.music).push_back(file);
    }
    sqlite3_free_table(table);
    sqlite3_get_table(db, "select PNG_FILE from ARMATURE", &table, &rows, &cols, nullptr);
    for (int r = 1; r <= rows; ++r) in.images.push_back(res(table[r]));
    sqlite3_free_table(table);
    sqlite3_close(db);
    for (const char* prefix : AssetNames::kLoadingSheets) in.images.push_back(res(std::string(prefix) + ".png"));
    in.images.push_back(res("img/blast/ExplosionFrame.png"));
    in.images.push_back(res("img/blast/Light.png"));
    return in;
}

void BM_GameToReady(benchmark::State& state)
{
    char tmpl[] = "/tmp/vortex-bench-XXXXXX";
    std::string dataDir = mkdtemp(tmpl);
    FileUtils::getInstance()->setResourceRoot(VORTEX_RES_ROOT);
    FileUtils::getInstance()->setWritablePath(dataDir);
    AudioEngine::getInstance()->init(true);
    for (auto _ : state) {
        state.PauseTiming();
        // Every launch starts cold: no textures, frames or armatures left from the last one.
        TextureCache::getInstance()->removeAllTextures();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        armature::ArmatureDataManager::getInstance()->removeAll();
        GlobalData::getInstance()->destory();
        AudioEngine::getInstance()->end();
        AudioEngine::getInstance()->init(true);
        FileUtils::getInstance()->setSearchPaths({});
        state.ResumeTiming();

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
    std::system(("rm -rf '" + dataDir + "'").c_str());
}

void BM_Reference(benchmark::State& state)
{
    const Inputs& in = inputs();
    AudioEngine::getInstance()->end();
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024);
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(res("cfg/vortex.db").c_str(), &db);
        for (const std::string& t : in.tables) {
            char** table = nullptr;
            int rows = 0, cols = 0;
            sqlite3_get_table(db, ("select * from " + t).c_str(), &table, &rows, &cols, nullptr);
            sqlite3_free_table(table);
        }
        sqlite3_close(db);
        for (const std::string& file : in.images) SDL_FreeSurface(IMG_Load(file.c_str()));
        std::vector<Mix_Chunk*> chunks;
        for (const std::string& file : in.effects) chunks.push_back(Mix_LoadWAV(file.c_str()));
        std::vector<Mix_Music*> music;
        for (const std::string& file : in.music) music.push_back(Mix_LoadMUS(file.c_str()));
        for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
        for (Mix_Music* m : music) Mix_FreeMusic(m);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

BENCHMARK(BM_GameToReady)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
