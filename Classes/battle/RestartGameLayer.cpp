/*
 * Asks the restart question over a picture of the game and turns the answer into a command on
 * PlaneLayer's static queue, which outlives the dialog.
 */
#include "battle/RestartGameLayer.h"

#include "Sound.h"
#include "actions/InstantActions.h"
#include "battle/PlaneLayer.h"
#include "core/Director.h"
#include "scene/Scene.h"

using namespace engine;

Scene* RestartGameLayer::scene(Texture2D* picture)
{
    RestartGameLayer* layer = RestartGameLayer::create();
    if (!layer) return nullptr;
    // Made only after the layer has succeeded, so a failed layout leaves no scene behind. The
    // layer's z-order 1 puts it above the picture at 0.
    Scene* scene = sceneOverPicture(picture);
    scene->addChild(layer, 1);
    return scene;
}

bool RestartGameLayer::doInit()
{
    return bindAnswers(openLayout(kLayout), buttons, [this] { btnOkTouchListener(); },
                       [this] { btnCancelTouchListener(); });
}

void RestartGameLayer::btnOkTouchListener()
{
    Sound::playSound(105, false);
    PlaneLayer::pushCommand(COMMAND_RESTART);
    Director::getInstance()->popScene();
}

void RestartGameLayer::btnCancelTouchListener()
{
    Sound::playSound(105, false);
    PlaneLayer::pushCommand(COMMAND_BACK_TO_MENU);
    Director::getInstance()->popScene();
}
