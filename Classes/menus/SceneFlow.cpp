#include "menus/SceneFlow.h"

#include "Common/Utils.h"
#include "battle/GameScene.h"
#include "core/Director.h"
#include "menus/MenuMapLayer.h"
#include "menus/MenuPlaneLayer.h"
#include "scene/Transition.h"

using namespace engine;

namespace SceneFlow {

Scene* gameScene()
{
    // A level that cannot be set up stays on the screen it was started from.
    return GameScene::create();
}

Scene* hangarScene() { return MenuPlaneLayer::scene(); }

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
