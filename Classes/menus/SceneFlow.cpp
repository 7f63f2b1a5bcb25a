#include "menus/SceneFlow.h"

#include <cstdio>

#include "Common/Utils.h"
#include "battle/GameScene.h"
#include "menus/MenuMapLayer.h"
#include "progress/GameData.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Transition.h"

using namespace engine;

namespace SceneFlow {

Scene* gameScene()
{
    if (Scene* scene = GameScene::create()) return scene;
    // A level that cannot be set up (logged by the scene) sends the player back to the map.
    return mapScene();
}

Scene* hangarScene()
{
    // The hangar is its own screen still to come; until then its way leads to the level map.
    GAME_ERROR("SceneFlow: the hangar is not built yet; the level map stands in for it");
    return mapScene();
}

Scene* mapScene() { return MenuMapLayer::scene(); }

void replaceWith(Scene* scene, float fade)
{
    if (!scene) return;
    Director* director = Director::getInstance();
    if (fade > 0)
        director->replaceScene(TransitionCrossFade::create(fade, scene));
    else
        director->replaceScene(scene);
}

}  // namespace SceneFlow
