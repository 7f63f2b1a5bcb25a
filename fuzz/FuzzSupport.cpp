/*
 * Gives the fuzz targets an engine without a window and files to feed it. setUp does its work
 * once, and the scratch functions call it themselves, so they may be used before any explicit
 * setUp. After each input finishInput empties the autorelease pool; tearDown comes last, because
 * setUp does not build the runner a second time.
 */
#include "FuzzSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Common/Utils.h"
#include "base/Log.h"
#include "base/Ref.h"
#include "platform/BackgroundWork.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"

namespace fuzz {

namespace {

void discard(const char*) {}

std::string makeScratch()
{
    // Memory-backed when the machine has one: every input writes files, and saves flush them.
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string tmpl = base + "/vortex-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that ends in a
    // null character.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) fail("cannot create a scratch folder");
    return std::string(name.data()) + "/";
}

// Removed at exit, so that long runs leave nothing behind.
struct Scratch {
    std::string path = makeScratch();
    ~Scratch()
    {
        // With an error code remove_all reports failure instead of throwing, which must not happen
        // in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

engine::HeadlessRunner* g_runner = nullptr;

}  // namespace

const std::string& setUp()
{
    static Scratch scratch;
    static bool ready = false;
    if (ready) return scratch.path;
    ready = true;
    // VORTEX_FUZZ_LOG=1 keeps the log, to see what an input did.
    const char* log = std::getenv("VORTEX_FUZZ_LOG");
    if (!log || std::string(log) != "1") {
        engine::setLogSink(&discard);
        setGameLogSink(&discard);
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(scratch.path);
    files->setWritablePath(scratch.path);
    if (const char* res = std::getenv("VORTEX_FUZZ_RES")) files->addSearchPath(res);
    // Textures need a renderer; the runner lives for the whole run.
    g_runner = new engine::HeadlessRunner(true, 64, 64);
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!page) fail("cannot make the page picture");
    // All bits set gives opaque white whatever the order of the channels.
    SDL_FillRect(page, nullptr, 0xffffffffu);
    if (IMG_SavePNG(page, (scratch.path + "page.png").c_str()) != 0) fail("cannot write the page picture");
    SDL_FreeSurface(page);
    return scratch.path;
}

void writeScratch(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = setUp() + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // Folders are made only after a failed open, so the usual write costs no extra file system
    // calls. For "a/b.json" the first open fails, "a" is created and the second open succeeds.
    if (!f) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        f = std::fopen(path.c_str(), "wb");
    }
    if (!f) fail("cannot write to the scratch folder");
    // A size of zero skips fwrite and leaves an empty file, so data may then be null.
    if (size && std::fwrite(data, 1, size, f) != size) fail("cannot write to the scratch folder");
    std::fclose(f);
}

void writeScratch(const std::string& name, const std::string& text)
{
    writeScratch(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void removeScratch(const std::string& name) { std::remove((setUp() + name).c_str()); }

void finishInput() { engine::AutoreleasePool::getInstance()->clear(); }

void tearDown()
{
    // Pooled objects go first, while the runner that their textures depend on still exists.
    finishInput();
    delete g_runner;
    g_runner = nullptr;
    engine::BackgroundWork::shutdownAll();
}

void fail(const char* what)
{
    // Goes to stderr directly, since setUp may have silenced the engine's log.
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace fuzz
