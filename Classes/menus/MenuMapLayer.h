#pragma once

#include <vector>

#include "base/Macros.h"
#include "scene/Scene.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine

// The level map: twelve levels in a 3 x 4 grid, the unlocked ones with their best grade in stars,
// a pulsing frame on the level to be played, a start button and a way back to the hangar.
class MenuMapLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MenuMapLayer)
    bool init() override;
    void onEnter() override;

    void SetObject();
    void AddSceneMenu();
    void AddGuanMenu();
    void AddSysMenu();
    // A level button was tapped: a locked one matches no unlocked level and does nothing.
    void GetGuan(engine::Ref* item);
    void ToGame();
    void ToPlaneMenu();

    // Where the cell of level index `i` (0..11) lies on a screen of `win`.
    static engine::Vec2 cellPosition(int i, const engine::Size& win);

    int getSelectedIndex() const { return selectedIndex; }
    int getUnlockedCount() const { return unlockedCount; }
    engine::MenuItem* getLevelItem(int i) const { return levelItems[i]; }
    engine::Sprite* getHighlight() const { return highlight; }
    engine::Node* getStartGlow() const { return startGlow; }
    engine::Sprite* getAchievementBadge() const { return achievementBadge; }
    engine::MenuItem* getStartItem() const { return startItem; }
    engine::MenuItem* getBackItem() const { return backItem; }

    static constexpr int kLevelCount = 12;
    static constexpr int kColumns = 3;
    static constexpr int kGuanMenuTag = 67;
    static constexpr int kMaxGrade = 3;
    static constexpr const char* kTutorialName = "TutorialAchievementOne";

protected:
    MenuMapLayer();

    engine::Size winSize;
    int selectedIndex = 0;
    int unlockedCount = 1;
    std::vector<engine::MenuItem*> levelItems;  // held by the level menu
    std::vector<engine::Vec2> cellPositions;
    engine::Sprite* highlight = nullptr;
    engine::Node* startGlow = nullptr;
    engine::Sprite* achievementBadge = nullptr;
    engine::MenuItem* startItem = nullptr;
    engine::MenuItem* backItem = nullptr;
    bool leaving = false;  // start or back was taken: the later taps do nothing
};
