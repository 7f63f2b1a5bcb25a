#pragma once

#include "base/Macros.h"
#include "battle/PopupLayer.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class MenuWeapons;

// The tutorials of the menu screens: modal dialogs over a screen, each highlighting one button; a
// touch on it does what the button does, touches elsewhere do nothing.

// The first reinforcement purchase: points at the second item, then at the upgrade button.
class TutorialUpgradeLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(TutorialUpgradeLayer)
    bool doInit() override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void setMainLayer(MenuWeapons* screen) { mainLayer = screen; }
    // Whether the reinforcement screen should show it now: never shown, nothing bought, money enough.
    static bool isDue(const MenuWeapons* screen);
    // The first level's price of the item it guides to (the second).
    static int guidedPrice();
    static constexpr unsigned kGuidedItem = 1;

    engine::Node* getItemHint() const { return itemHint; }
    engine::Node* getUpgradeHint() const { return upgradeHint; }

    static constexpr const char* kLayout = "Upgrade/TutorialUpgradeLayer.csb";
    static constexpr int kMoney = 1000;

protected:
    TutorialUpgradeLayer() = default;
    engine::Node* itemHint = nullptr;
    engine::Node* upgradeHint = nullptr;
    MenuWeapons* mainLayer = nullptr;
};

// Over the level map when achievements await their reward: the way back to the hangar.
class TutorialAchievementOneLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(TutorialAchievementOneLayer)
    bool doInit() override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    engine::Sprite* getTarget() const { return target; }
    static constexpr int kZOrder = 1008;

protected:
    TutorialAchievementOneLayer() = default;
    engine::Sprite* target = nullptr;
};

// Over the hangar when achievements await their reward: the achievement button.
class TutorialAchievementTwoLayer : public PopupLayer {
public:
    ENGINE_CREATE_FUNC(TutorialAchievementTwoLayer)
    bool doInit() override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    engine::Sprite* getTarget() const { return target; }
    static constexpr int kZOrder = 100008;

protected:
    TutorialAchievementTwoLayer() = default;
    engine::Sprite* target = nullptr;
};
