/*
 * Builds the pause dialog over a picture of the game, pauses the sounds and binds the buttons.
 * Resuming replaces the dialog's scene with the count-down, while the way to the main menu lays a
 * question over the dialog and leaves it in place. The sound setting is kept in the progress
 * store, and the two sound buttons are shown or hidden from that value, so they follow it after
 * each switch.
 */
#include "battle/PauseLayer.h"

#include "Common/ScreenUtils.h"
#include "Common/Utils.h"
#include "Sound.h"
#include "base/Macros.h"
#include "battle/BackToMainMenuLayer.h"
#include "battle/CountDownLayer.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "progress/GameData.h"
#include "scene/Scene.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

using namespace engine;

Scene* PauseLayer::scene(IHubBattle* planeLayer, Texture2D* picture)
{
    Scene* scene = sceneOverPicture(picture);
    if (PauseLayer* layer = PauseLayer::create(planeLayer)) scene->addChild(layer, 1);
    return scene;
}

PauseLayer* PauseLayer::create(IHubBattle* planeLayer)
{
    return initAndAutorelease(new PauseLayer, planeLayer);
}

bool PauseLayer::init(IHubBattle* battle)
{
    if (!Layer::init()) return false;
    planeLayer = battle;
    Sound::pause();
    Node* root = ui::LayoutLoader::createNode(kLayout);
    if (!root) {
        // Without its layout the pause still lets the player back into the level: any tap resumes.
        GAME_ERROR("PauseLayer: the layout %s cannot be loaded; a tap resumes", kLayout);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(true);
        // Returning true claims the touch; its end then arrives in onTouchEnded, where the dialog
        // resumes.
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        listener->onTouchEnded = [this](Touch*, Event*) {
            if (!buttons.hasActed()) menuContinueCallback();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
        return true;
    }
    addChild(root);
    // A node that is not a Widget comes back as null from the cast, so the pointers below may be
    // null and are checked before use.
    auto widget = [root](const char* name) { return dynamic_cast<ui::Widget*>(ui::findByName(root, name)); };
    resumeButton = widget("ButtonResume");
    mainMenuButton = widget("ButtonMainMenu");
    soundOnButton = widget("ButtonSoundOn");
    soundOffButton = widget("ButtonSoundOff");
    buttons.bind(root, "ButtonResume", [this] { menuContinueCallback(); });
    // Opens a question over the dialog and may be cancelled: not one of the buttons that leave.
    buttons.bind(root, "ButtonMainMenu", [this] { menuBackToMainMenuCallback(); }, false);
    // The switch leaves the dialog open and may be pressed again and again, hence false here too.
    buttons.bind(root, "ButtonSoundOn", [this] { menuSoundCallback(); }, false);
    buttons.bind(root, "ButtonSoundOff", [this] { menuSoundCallback(); }, false);
    showSoundButtons();
    return true;
}

void PauseLayer::showSoundButtons()
{
    // A player who has never touched the switch has the sound on, as the default is 1.
    bool on = GameData::getInstance()->getValueToInt("sound", 1) != 0;
    if (soundOnButton) soundOnButton->setVisible(!on);
    if (soundOffButton) soundOffButton->setVisible(on);
}

void PauseLayer::menuContinueCallback()
{
    Sound::playSound(105, false);
    // The count-down takes this dialog's place, so the game runs on only after 3, 2, 1.
    Director::getInstance()->replaceScene(CountDownLayer::scene(getLatestScreen()));
}

void PauseLayer::menuBackToMainMenuCallback()
{
    Sound::playSound(105, false);
    // A second press finds the question by the name given below and does not stack another on top.
    if (getChildByName("BackToMainMenu")) return;
    if (BackToMainMenuLayer* question = BackToMainMenuLayer::create()) {
        question->setName("BackToMainMenu");
        addChild(question, 10);
    }
}

void PauseLayer::menuSoundCallback()
{
    GameData* progress = GameData::getInstance();
    // 0 becomes 1, and whatever else is stored becomes 0. The store is written before the buttons
    // are redrawn, because showSoundButtons() reads it back.
    progress->setValue("sound", progress->getValueToInt("sound", 1) == 0 ? 1 : 0);
    showSoundButtons();
    Sound::playSound(105, false);
}
