#pragma once

#include <string>

#include "base/Macros.h"
#include "battle/FingerSteering.h"
#include "core/Touch.h"
#include "scene/Scene.h"

class DebugLayer;
class GameLayer;
class HubLayer;
class PlaneLayer;
class ScrolledBackground;

// The scene a level is played in, for one attempt: it holds the game layer. Restarting a level
// builds a new one.
class GameScene : public engine::Scene {
public:
    // Null (with a log line) when the level cannot be set up.
    static GameScene* create();
    bool init() override;
    GameLayer* getGameLayer() const { return gameLayer; }

protected:
    GameScene() = default;

private:
    GameLayer* gameLayer = nullptr;  // our child
};

// The level's layers, bottom to top: the scrolling background, the battle, the heads-up display, the
// debug overlay. It turns
// the motion of one finger into the player's motion: the first finger down steers, others are taken
// (they reach nothing below) but add nothing.
class GameLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GameLayer)
    bool init() override;
    void registerTouchDispatcher();
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // A named action of a key or controller button: killer, shield, pause.
    void onAction(const std::string& action);

    PlaneLayer* getPlaneLayer() const { return planeLayer; }
    ScrolledBackground* getBackground() const { return background; }
    DebugLayer* getDebugLayer() const { return debugLayer; }
    HubLayer* getHubLayer() const { return hubLayer; }

    static constexpr int kDebugZ = 9999999;

protected:
    GameLayer() = default;

private:
    // The display over the battle, told the player's and the boss's hit points by the battle layer.
    void addHub();

    // Children.
    ScrolledBackground* background = nullptr;
    PlaneLayer* planeLayer = nullptr;
    DebugLayer* debugLayer = nullptr;
    HubLayer* hubLayer = nullptr;
    FingerSteering steering;
};
