#include "menus/SceneFlow.h"

#include <cstdio>

#include "Common/Utils.h"
#include "menus/MenuMapLayer.h"
#include "progress/GameData.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "scene/Label.h"
#include "scene/LayerColor.h"
#include "scene/Transition.h"

using namespace engine;

namespace {

// Stands in for the game scene until the battle exists: it names the level and any tap (or the
// back key) returns to the map, so the way from the cover to a level and back can be walked.
class StandInGameLayer : public LayerColor {
public:
    ENGINE_CREATE_FUNC(StandInGameLayer)

    bool init() override
    {
        Size win = Director::getInstance()->getWinSize();
        if (!LayerColor::initWithColor(Color4B(12, 28, 60, 255), win.width, win.height)) return false;
        setName("StandInGame");
        const int level = GameData::getInstance()->getValueToInt("level", 1);
        char text[64];
        std::snprintf(text, sizeof text, "LEVEL %d", level);
        Label* title = Label::createWithBMFont("Achievement/achievement.fnt", text, TextHAlignment::CENTER);
        title->setPosition(Vec2(win.width / 2, win.height / 2 + 20));
        addChild(title);
        Label* hint = Label::createWithBMFont("Achievement/achievement.fnt", "tap to return", TextHAlignment::CENTER);
        hint->setPosition(Vec2(win.width / 2, win.height / 2 - 30));
        hint->setScale(0.7f);
        addChild(hint);

        auto* touch = EventListenerTouchOneByOne::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [](Touch*, Event*) { return true; };
        touch->onTouchEnded = [this](Touch*, Event*) { back(); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode key, Event*) {
            if (key == KeyCode::Back) back();
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        GAME_ERROR("SceneFlow: the game scene is not built yet; level %d shows a stand-in", level);
        return true;
    }

private:
    void back()
    {
        if (leaving) return;
        leaving = true;
        SceneFlow::replaceWith(SceneFlow::mapScene(), SceneFlow::kFade);
    }
    bool leaving = false;
};

}  // namespace

namespace SceneFlow {

Scene* gameScene() { return sceneWith<StandInGameLayer>(); }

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
