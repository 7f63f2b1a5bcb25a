#pragma once

#include "base/Macros.h"
#include "base/Vector.h"
#include "progress/GameData.h"
#include "scene/Scene.h"
#include "ui/ScrollView.h"

#include <string>
#include <vector>

namespace engine {
class ClippingNode;
class LabelAtlas;
class Label;
class MenuItem;
class Node;
class Sprite;
}  // namespace engine

struct TAircraftData;

// The hangar, the game's home screen: a carousel of the player's planes, one in front, with its
// picture, description and four ratings; the start, unlock or locked button under it; the score and
// money totals (money kept live through the progress store); buttons to the achievements, the
// reinforcement screen and the settings. The device's back key opens the platform's exit dialog.
class MenuPlaneLayer : public engine::Layer, public IListener, public engine::ui::ScrollViewDelegate {
public:
    // A new scene holding one hangar at z-order 1: the one entry the scene flow needs.
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MenuPlaneLayer)
    bool init() override;
    void onEnter() override;
    void updateValue(const std::string& key, int value) override;

    // Brings the previous (-1) or next (+1) plane to the front, wrapping at either end.
    void scrollImage(int direction);
    // A plane reached the centre: it shows off, the others rest.
    void moveCenterDone(int index);
    void updateButtonState();
    void GameStart();
    void Unlock();
    void Unable() {}
    void ToReward();
    void ToChange();
    void ToMenu();
    // The back key: the platform's exit dialog.
    void onBackKey();

    enum class Choice { Start, Unlock, Locked };
    int getSelectedIndex() const { return selectedIndex; }
    int getPlaneCount() const { return planeCount; }
    // The record id of plane `index`, or -1.
    int planeId(int index) const;
    Choice shownAction() const;
    engine::Node* getPlane(int index) const;
    engine::Label* getUnlockPrompt() const { return unlockPrompt; }
    engine::LabelAtlas* getMoneyLabel() const { return moneyLabel; }
    engine::MenuItem* getButton(const char* which) const;
    // Rating row r (0..3): how many stars are lit.
    int litStars(int row) const;
    engine::Node* getStartGlow() const;
    engine::Node* getAchievementBadge() const;
    bool isDemonstrating(int index) const;

    static constexpr int kMenuTag = 100;
    static constexpr int kScrollTag = 3;
    static constexpr int kUnlockZ = 100010;
    static constexpr int kSettingZ = 999;
    static constexpr int kPlaneFourPrice = 50000;
    static constexpr float kMoveTime = 0.3f;
    static constexpr float kPromptScale = 0.72f;
    static constexpr const char* kTutorialKey = "tutorial_achievement";

    ~MenuPlaneLayer() override;

protected:
    MenuPlaneLayer() = default;

    void SetObject();
    void AddBackScene();
    void AddToolMenu();
    void AddPlaneAttr();
    void SelectPlant();
    void AddSysMenu();
    void MyUpdate(float dt);
    void UpdatePlaneIntroduce();
    void UpdatePlaneAttr();
    void placePageDots();
    // The carousel's plane for a record: its flying look and exhaust.
    engine::Node* makePlane(const TAircraftData* record);
    // The plane at `index` shows off (fires, switching weapons) or rests.
    void setDemo(int index, bool on);
    static TAircraftData* recordAt(int index);

    engine::Size winSize;
    int planeCount = 0;
    int selectedIndex = 0;
    engine::Vector<engine::Node*> planes;
    std::vector<engine::Sprite*> pageDots;  // children of the layer
    engine::LabelAtlas* scoreLabel = nullptr;
    engine::LabelAtlas* moneyLabel = nullptr;
    engine::Sprite* planePicture = nullptr;
    engine::Sprite* planeBackground = nullptr;
    engine::Sprite* planeIntroduce = nullptr;
    std::vector<engine::Sprite*> attrStarsOn, attrStarsOff;
    engine::MenuItem* prevButton = nullptr;
    engine::MenuItem* nextButton = nullptr;
    engine::MenuItem* startButton = nullptr;
    engine::MenuItem* unlockButton = nullptr;
    engine::MenuItem* unableButton = nullptr;
    engine::MenuItem* menuButton = nullptr;
    engine::MenuItem* rewardButton = nullptr;
    engine::MenuItem* changeButton = nullptr;
    engine::ClippingNode* startGlow = nullptr;
    engine::Sprite* achievementBadge = nullptr;
    engine::Label* unlockPrompt = nullptr;
    engine::Node* planeLayer = nullptr;
    bool ready = false;
    bool arrowPhase = false;
    bool leaving = false;  // the start button was pressed: the scene is on its way out
    bool listening = false;
    std::vector<bool> demonstrating;
};
