#pragma once

#include "base/Macros.h"
#include "scene/Scene.h"

#include <string>
#include <vector>

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

struct TReinforceData;

// The reinforcement screen: six items of ten levels each, bought with money. A purchase deducts
// the level's price, raises the item's level key and stores the level's effect in its
// "reinforce_value_" key, which the next level reads. Pushed over the hangar and over the
// level-over screen; return pops it.
class MenuWeapons : public engine::Layer {
public:
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MenuWeapons)
    bool init() override;
    void onEnter() override;

    static constexpr int kItems = 6;
    static constexpr int kLevels = 10;
    static constexpr const char* kLayout = "Upgrade/Upgrade.csb";
    static constexpr float kRemarkWidth = 280;
    // The progress key of each item's level, in screen order.
    static const char* const kLevelKeys[kItems];

    void SetObject();
    void AddSceneMenu();
    void IniParam();
    void ShowUpgradeinfo(int item);
    // Selects an item as a touch on its button does (the upgrade tutorial drives it too).
    void SelectWeapon(int item);
    // Buys the next level of the selected item when it has one and the money covers it.
    void UpgradeWeapon();
    // The purchase itself; false when nothing was bought.
    bool SetSystemUpgradeVal();
    void BackToMain();

    int getSelectedItem() const { return selectedItem; }
    int getLevel(int item) const { return levels[item]; }
    int getItemCount() const { return itemCount; }
    int getGradeCount(int item) const { return gradeCount[item]; }
    engine::Node* getLayoutRoot() const { return root; }
    engine::ui::Text* getRemarkLabel() const { return remarkLabel; }
    // Every achievement key this screen has judged, in order.
    const std::vector<std::string>& getJudgedKeys() const { return judgedKeys; }

protected:
    MenuWeapons() = default;
    // The record shown as item `item`, or null past the configured ones.
    static TReinforceData* record(int item);
    void judge(const std::string& key);

    engine::Node* root = nullptr;
    int selectedItem = -1;
    int levels[kItems] = {};
    int prices[kItems][kLevels] = {};
    std::string remarks[kItems][kLevels];
    int money = 0;
    // What the configuration holds: items shown (at most six) and levels per item (at most ten).
    int itemCount = 0;
    int gradeCount[kItems] = {};

    engine::ui::Button* itemButtons[kItems] = {};
    engine::Node* itemHighlights[kItems] = {};
    engine::Node* levelMarks[kItems][kLevels] = {};
    engine::Node* levelSlots[kItems][kLevels] = {};
    engine::Node* remarkBox = nullptr;
    engine::ui::Button* upgradeButton = nullptr;
    engine::ui::Text* remarkLabel = nullptr;
    engine::ui::Text* costLabel = nullptr;
    engine::Node* costIcon = nullptr;
    engine::ui::Text* moneyLabel = nullptr;
    std::vector<std::string> judgedKeys;
    bool leaving = false;  // return was pressed: the scene is on its way out
};
