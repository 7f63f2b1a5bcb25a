#include "menus/SceneFlow.h"

#include "Common/Utils.h"
#include "battle/GameScene.h"
#include "core/Director.h"
#include "menus/MenuMapLayer.h"
#include "scene/Transition.h"

using namespace engine;

namespace SceneFlow {

Scene* gameScene()
{
    // A level that cannot be set up stays on the screen it was started from.
    return GameScene::create();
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
