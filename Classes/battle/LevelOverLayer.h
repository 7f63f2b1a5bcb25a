#pragma once

#include <string>

#include "base/Macros.h"
#include "battle/PopupLayer.h"
#include "scene/Scene.h"

namespace engine {
class LabelAtlas;
class Scene;
class Sprite;
class Texture2D;
namespace ui {
class Widget;
}
}  // namespace engine

class GameData;

// The screen after a won level. Before the player touches anything it books the level's enemies,
// money and score into the totals, carries the lives over, grades the level (0 to 3 stars, the best
// kept per level), moves on to the next level and saves; then it counts the three results up from 0
// in 120 frames at most, and leads on to the level map or, over itself, the reinforcement screen.
class LevelOverLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(LevelOverLayer)
    static engine::Scene* scene(engine::Texture2D* picture);
    bool init() override;
    void update(float dt) override;

    void setEnemy(int value);
    void setMoney(int value);
    void setScore(int value);
    void menuContinueCallback();
    void menuUpgradeCallback();
    void tutorialReinforce();

    // Stars for `score` against the level's score base `total`: the percentage, truncated, 90 and
    // up 3, 70 up 2, 30 up 1. A base of 0 or less (damage taken lowers it) grades a positive score 3.
    static int grade(int score, int total);
    // The level's results into the progress store, as init does before it judges the achievements
    // and saves; returns the grade.
    static int book(GameData* progress);

    int getGrade() const { return gradeShown; }
    int getFinishedCount() const { return finishedCount; }
    float getStep() const { return step; }
    engine::LabelAtlas* getEnemyLabel() const { return enemyLabel; }
    engine::LabelAtlas* getMoneyLabel() const { return moneyLabel; }
    engine::LabelAtlas* getScoreLabel() const { return scoreLabel; }

    static constexpr const char* kLayout = "LevelOver/LevelOverScene.csb";
    // The largest number takes this many frames to count up.
    static constexpr double kCountFrames = 120;
    // Without its layout the screen leaves for the map on its own after this long.
    static constexpr float kNoLayoutDelay = 2.0f;

protected:
    LevelOverLayer() = default;

private:
    engine::LabelAtlas* counter(engine::Node* root, const char* name);

    engine::ui::Widget* continueButton = nullptr;
    engine::ui::Widget* upgradeButton = nullptr;
    engine::LabelAtlas* enemyLabel = nullptr;
    engine::LabelAtlas* moneyLabel = nullptr;
    engine::LabelAtlas* scoreLabel = nullptr;
    int enemyTotal = 0, moneyTotal = 0, scoreTotal = 0;
    float step = 0;
    float enemyShown = 0, moneyShown = 0, scoreShown = 0;
    bool enemyDone = false, moneyDone = false, scoreDone = false;
    int finishedCount = 0;
    int gradeShown = 0;
    DialogButtons buttons;
};
