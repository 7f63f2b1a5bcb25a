#include "battle/BackToMainMenuLayer.h"

#include "Sound.h"
#include "actions/InstantActions.h"
#include "battle/PlaneLayer.h"
#include "core/Director.h"
#include "scene/Scene.h"

using namespace engine;

bool BackToMainMenuLayer::doInit()
{
    return bindAnswers(openLayout(kLayout), buttons, [this] { btnOkTouchListener(); },
                       [this] { btnCancelTouchListener(); });
}

void BackToMainMenuLayer::btnOkTouchListener()
{
    Sound::playSound(105, false);
    PlaneLayer::pushCommand(COMMAND_BACK_TO_MENU);
    Director::getInstance()->popScene();
}

void BackToMainMenuLayer::btnCancelTouchListener()
{
    Sound::playSound(105, false);
    // Gone at the next step: the button that asked is still handling its touch.
    runAction(RemoveSelf::create(true));
}
