#pragma once

#include "base/Macros.h"
#include "scene/Scene.h"
#include "ui/TableView.h"

namespace engine::ui {
class Text;
}

struct TAchievementData;

// The achievement screen: the totals, the list of every achievement with its state, and a claim
// button on each finished one whose reward has not been taken. The hangar pushes it over itself;
// OK pops it, so it works over any scene.
class MenuAchievement : public engine::Layer,
                        public engine::ui::TableViewDataSource,
                        public engine::ui::TableViewDelegate {
public:
    static engine::Scene* scene();
    ENGINE_CREATE_FUNC(MenuAchievement)
    bool init() override;
    void SetObject();

    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    engine::Size cellSizeForTable(engine::ui::TableView* table) override;

    // Credits the reward of a finished, unclaimed record and marks the row in `cellRoot` claimed.
    void receiveReward(TAchievementData* record, engine::Node* cellRoot);
    // The i-th record in id order (ids may have gaps), or null past the end.
    static TAchievementData* recordAt(long idx);

    static constexpr const char* kLayout = "Achievement/AchievementScene.csb";
    static constexpr const char* kCellLayout = "Achievement/AchievementList.csb";
    static const engine::Size kTableSize;
    static const engine::Size kCellSize;

protected:
    MenuAchievement() = default;
    void onOk();

    engine::ui::Text* labelEnemy = nullptr;
    engine::ui::Text* labelMoney = nullptr;
    engine::ui::Text* labelScore = nullptr;
    engine::ui::Text* labelReceivedReward = nullptr;
    bool leaving = false;  // OK was pressed: the scene is on its way out
};
