// `vortex --level N`: level N from its Ready-Go, for players and testers; the menus come later.

#include <string>

#include "Viewer.h"
#include "battle/GameScene.h"
#include "config/GlobalData.h"
#include "progress/GameData.h"

engine::Scene* levelScene(int id, std::string& error)
{
    GlobalData* config = GlobalData::getInstance();
    if (!config->getLevelData(id)) {
        int last = config->levelList.empty() ? 0 : config->levelList.back()->id;
        error = "there is no level " + std::to_string(id) + " (the levels are 1 to " + std::to_string(last) + ")";
        return nullptr;
    }
    GameData::getInstance()->setValue("level", id);
    GameScene* scene = GameScene::create();
    if (!scene) error = "the level could not be set up (see the lines above)";
    return scene;
}
