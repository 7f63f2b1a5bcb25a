// boss-sheet: pictures of every boss armature the database names (bases and their mk II / mk III
// variants), drawn by the engine as the game draws them, one PNG per armature, to look at.
//
//   boss-sheet --res build/<preset> --out DIR [--action idle] [--frames 12]
//
// Each picture is 480 x 800 (the playfield), the armature at its centre over a neutral sky, after
// `--frames` steps of `--action`.
#include <SDL_image.h>

#include <cstdio>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "core/Director.h"
#include "platform/FileUtils.h"
#include "platform/HeadlessRunner.h"
#include "scene/LayerColor.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// Draws boss armatures through the engine and saves one picture of each. The rows read from the
// SQLite database drive two passes in main: the first registers the data files with
// ArmatureDataManager, the second gives each row a scene of its own, plays the action, steps the
// runner and takes a screenshot. The resource root and search paths are set before either pass. An
// armature that fails is reported and counted while the others go on, and the count decides the
// exit status.
struct Row {
    std::string name, png, plist, json;
};

// Gives one row per armature even when several bosses share it, because BOSS is tested in a
// subquery and not joined; the lowest boss ID sets the order. A database that does not open, a
// query that does not prepare and a table without bosses all end as an empty vector, which main
// reports with one message.
std::vector<Row> bossArmatures(const std::string& db)
{
    std::vector<Row> out;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return out;
    sqlite3_stmt* st = nullptr;
    const char* sql = "select a.NAME, a.PNG_FILE, a.PLIST_FILE, a.JSON_FILE from ARMATURE a"
                      " where a.ID in (select ARMATURE_ID from BOSS) order by (select min(ID) from BOSS b where b.ARMATURE_ID = a.ID)";
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            auto text = [&](int i) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))); };
            out.push_back({text(0), text(1), text(2), text(3)});
        }
    // A failed prepare leaves st null, which finalize accepts. It has to run before the close,
    // since sqlite3_close refuses a connection that still has statements.
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string res, out, action = "idle";
    int frames = 12;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--res") res = argv[i + 1];
        else if (a == "--out") out = argv[i + 1];
        else if (a == "--action") action = argv[i + 1];
        else if (a == "--frames") frames = std::atoi(argv[i + 1]);
    }
    if (res.empty() || out.empty()) {
        std::fprintf(stderr, "usage: boss-sheet --res DIR --out DIR [--action NAME] [--frames N]\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(res);
    files->setSearchPaths({"res"});
    const std::vector<Row> rows = bossArmatures(res + "/res/cfg/vortex.db");
    if (rows.empty()) {
        std::fprintf(stderr, "boss-sheet: no boss armatures in %s/res/cfg/vortex.db\n", res.c_str());
        return 1;
    }
    int failed = 0;
    {
        HeadlessRunner runner;
        std::set<std::string> loaded;
        // Rows may name the same JSON file: insert().second is true only the first time, so each
        // file is registered once and a bad one is counted once.
        for (const Row& r : rows)
            if (loaded.insert(r.json).second &&
                !armature::ArmatureDataManager::getInstance()->addArmatureFileInfo(r.png, r.plist, r.json)) {
                std::fprintf(stderr, "boss-sheet: %s does not load\n", r.json.c_str());
                ++failed;
            }
        for (const Row& r : rows) {
            Scene* scene = Scene::create();
            scene->addChild(LayerColor::create(Color4B(126, 150, 180, 255)));
            Director::getInstance()->runWithScene(scene);
            runner.step(1);
            armature::Armature* a = armature::Armature::create(r.name);
            if (!a) {
                std::fprintf(stderr, "boss-sheet: no armature %s\n", r.name.c_str());
                ++failed;
                continue;
            }
            // 240 is half the 480 width; 420 is 20 off the middle of the 800 height.
            a->setPosition(240, 420);
            scene->addChild(a);
            a->getAnimation()->play(action);
            runner.step(frames);
            runner.render();
            const std::string file = out + "/" + r.name + ".png";
            if (!runner.saveScreenshot(file)) {
                std::fprintf(stderr, "boss-sheet: cannot write %s\n", file.c_str());
                ++failed;
            } else {
                std::printf("%s\n", file.c_str());
            }
            Director::getInstance()->reset();
        }
    }
    return failed ? 1 : 0;
}
