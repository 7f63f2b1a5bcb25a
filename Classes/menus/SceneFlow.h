#pragma once

#include "scene/Scene.h"

// The one place that says which scene each screen leads to, so a screen that is still to come
// (the game scene, the hangar) is swapped in here alone. Every way between these screens replaces
// the running scene: a round trip never leaves a scene behind on the stack.
namespace SceneFlow {

// A new game scene playing the level in the progress key "level".
engine::Scene* gameScene();
// A new hangar scene.
engine::Scene* hangarScene();
// A new level map scene.
engine::Scene* mapScene();

// A new scene holding one new layer of type T at z-order 1 (the scene stays empty if T's init fails).
template <typename T>
engine::Scene* sceneWith()
{
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = T::create()) scene->addChild(layer, 1);
    return scene;
}

// Replaces the running scene with `scene`, through a cross-fade of `fade` seconds when `fade` > 0.
void replaceWith(engine::Scene* scene, float fade);

// The cross-fade of the menus' ways.
constexpr float kFade = 0.5f;

}  // namespace SceneFlow
