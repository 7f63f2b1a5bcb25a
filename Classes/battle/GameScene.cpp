#include "battle/GameScene.h"

#include "Common/DebugLayer.h"
#include "Common/ScrolledBackground.h"
#include "Common/Utils.h"
#include "Controls.h"
#include "Sound.h"
#include "battle/HubLayer.h"
#include "battle/PlaneLayer.h"
#include "config/GlobalData.h"
#include "planes/PlayerPlane.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "progress/GameData.h"
#include "scene/PlayInput.h"

using namespace engine;

GameScene* GameScene::create()
{
    GameScene* scene = initAndAutorelease(new GameScene);
    if (!scene) GAME_ERROR("GameScene: level %d cannot be played", GameData::getInstance()->getValueToInt("level", 1));
    return scene;
}

bool GameScene::init()
{
    if (!Scene::init()) return false;
    gameLayer = GameLayer::create();
    if (!gameLayer) return false;
    addChild(gameLayer);
    return true;
}

bool GameLayer::init()
{
    if (!Layer::init()) return false;
    Sound::turnOnBulletSound();
    int level = GameData::getInstance()->getValueToInt("level", 1);
    const TLevelData* levelData = GlobalData::getInstance()->getLevelData(level);
    if (!levelData) {
        GAME_ERROR("GameLayer: level %d has no record", level);
        return false;
    }
    background = ScrolledBackground::createWithSpriteFrameName(levelData->background);
    if (background) {
        background->setSpeedY(-2.0f);
        addChild(background);
    }
    planeLayer = PlaneLayer::create();
    if (!planeLayer) return false;
    addChild(planeLayer);
    addHub();
    debugLayer = DebugLayer::create();
    if (debugLayer) addChild(debugLayer, kDebugZ);
    registerTouchDispatcher();
    // Keys and controllers: steering through the synthetic finger while the level is on screen, and
    // the named actions.
    addChild(PlayInput::create([this](const std::string& action) { onAction(action); }));
    return true;
}

void GameLayer::addHub()
{
    hubLayer = HubLayer::create(planeLayer);
    if (!hubLayer) {
        GAME_ERROR("GameLayer: the heads-up display cannot be built; the level plays without it");
        return;
    }
    addChild(hubLayer);
    planeLayer->getHpListeners().push_back(hubLayer);
    planeLayer->getBossHpListeners().push_back(hubLayer);
    if (PlayerPlane* player = planeLayer->getPlayer()) {
        hubLayer->updateMaxHp(player->data.maxHp);
        hubLayer->updateHp(player->data.hp);
    }
}

void GameLayer::onAction(const std::string& action)
{
    // The display's buttons do what the keys ask, with their cool-down and their looks.
    if (hubLayer && hubLayer->onAction(action)) return;
    if (!planeLayer) return;
    if (action == Controls::kKiller)
        planeLayer->useKiller();
    else if (action == Controls::kShield)
        planeLayer->useShield();
    else if (action == Controls::kPause)
        // The pause dialog is opened by the display's pause button.
        GAME_LOG("GameLayer: pause asked for, but the level has no heads-up display to pause from");
}

void GameLayer::registerTouchDispatcher()
{
    // Cancelled like ended: a finger held while a dialog is pushed must not keep the steering.
    auto* listener = EventListenerTouchOneByOne::create(this, &GameLayer::onTouchBegan, &GameLayer::onTouchMoved,
                                                        &GameLayer::onTouchEnded, &GameLayer::onTouchEnded, true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool GameLayer::onTouchBegan(Touch* touch, Event*)
{
    steering.began(touch->getId());
    return true;
}

void GameLayer::onTouchMoved(Touch* touch, Event* event)
{
    if (steering.steers(touch->getId()) && planeLayer) planeLayer->onTouchMoved(touch, event);
}

void GameLayer::onTouchEnded(Touch* touch, Event*) { steering.ended(touch->getId()); }
