/*
 * Drives the battle's dialogs with taps at fixed screen positions and checks what they leave
 * behind: the scene stack, the queued command, the stored progress and the labels on screen. The
 * fixture runs an empty scene as the level, and dialogs are pushed over it or put in its place.
 * Scene changes are given a frame to take effect, so several tests tap twice before stepping to
 * prove that a button acts once.
 */
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "audio/AudioEngine.h"
#include "battle/BackToMainMenuLayer.h"
#include "battle/CountDownLayer.h"
#include "battle/GameScene.h"
#include "battle/LevelOverLayer.h"
#include "battle/PauseLayer.h"
#include "battle/PlaneLayer.h"
#include "battle/RestartGameLayer.h"
#include "core/Director.h"
#include "menus/MenuMapLayer.h"
#include "menus/MenuWeapons.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "ui/LayoutLoader.h"
#include "ui/Widget.h"

using namespace engine;

namespace {

// The dialogs over a plain scene standing for the level, on the real layouts and pictures.
class DialogsTest : public testsupport::BattleFixture {
protected:
    // The command queue is reached through static calls, so a command left by an earlier test
    // would still be there; it is emptied before and after each test. The plain scene runs for one
    // frame so that later pushes have a level under them.
    void SetUp() override
    {
        BattleFixture::SetUp();
        PlaneLayer::clearCommand();
        progress = GameData::getInstance();
        level = Scene::create();
        Director::getInstance()->runWithScene(level);
        runner->step(1);
    }
    void TearDown() override
    {
        PlaneLayer::clearCommand();
        BattleFixture::TearDown();
    }
    // Pushes `scene` and lets its layout open.
    void push(Scene* scene)
    {
        Director::getInstance()->pushScene(scene);
        runner->step(10);
    }
    // Finds the first direct child of type T; deeper nodes are not searched. The result is nullptr
    // when there is none, so callers use it both to fetch a layer and to ask which screen is
    // running.
    template <typename T>
    static T* layerIn(Scene* scene)
    {
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    static Scene* running() { return Director::getInstance()->getRunningScene(); }
    static std::size_t scenes() { return Director::getInstance()->getSceneCount(); }
    // Sets up the counters of a won level.
    void won(int level, int enemies, int money, int score, int scoreTotal)
    {
        progress->setValue("level", level);
        progress->setValue("level_enemy", enemies);
        progress->setValue("level_money", money);
        progress->setValue("level_score", score);
        progress->setValue("level_score_total", scoreTotal);
    }

    GameData* progress = nullptr;
    Scene* level = nullptr;
};

TEST_F(DialogsTest, GradeFollowsThePercentageOfTheScoreBase)
{
    struct Case {
        int score, total, stars;
    };
    // The cases sit on both sides of each limit for a base of 500: 450 is 90 percent and gives 3
    // stars, 350 is 70 percent and gives 2, 150 is 30 percent and gives 1. One point less drops a
    // star each time.
    const Case cases[] = {
        {450, 500, 3}, {449, 500, 2}, {350, 500, 2}, {349, 500, 1}, {150, 500, 1}, {149, 500, 0},
        {0, 500, 0},   {600, 500, 3},
        // Damage taken lowers the base: at 0 or below a positive score is the top grade.
        {10, 0, 3},    {10, -40, 3},  {0, 0, 0}, {0, -40, 0},
        // A base shrunk far below the score is still a plain 3, not an overflow.
        {2000000000, 1, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelOverLayer::grade(c.score, c.total), c.stars) << c.score << " of " << c.total;
}

// Everything is booked and saved before the player touches anything; the best grade of a level
// stays, and the twelfth level moves "level" on to 13.
TEST_F(DialogsTest, LevelOverBooksTheLevelAndSavesItAtOnce)
{
    struct Case {
        int level;
        int storedGrade;
        int score;
        int keptGrade;
    };
    // With a base of 500, the scores grade as 3, 1, 2 and 1. Level 3 had a 3 stored, so its new 1
    // is not kept; level 5 had a 1, so its new 2 replaces it.
    const Case cases[] = {{1, 0, 450, 3}, {3, 3, 150, 3}, {5, 1, 400, 2}, {12, 0, 200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        progress->setValue(("level_grade_" + std::to_string(c.level)).c_str(), c.storedGrade);
        progress->setValue("money", 1000);
        progress->setValue("enemy", 10);
        progress->setValue("score", 5);
        progress->setValue("level_life", 2);
        won(c.level, 30, 60, c.score, 500);
        // Building the scene is enough to book the level: it is never run or stepped here.
        Scene* scene = LevelOverLayer::scene(nullptr);
        LevelOverLayer* over = layerIn<LevelOverLayer>(scene);
        ASSERT_NE(over, nullptr);

        // Memory is wiped and refilled from the file, so the values below can only pass if they
        // were saved. With 1000 money stored and 60 earned the file must hold 1060, and 10 enemies
        // plus 30 make 40.
        progress->reset();
        ASSERT_TRUE(progress->loadData()) << "read back from the save file";
        EXPECT_EQ(progress->getValueToInt("money", 0), 1060);
        EXPECT_EQ(progress->getValueToInt("enemy", 0), 40);
        EXPECT_EQ(progress->getValueToInt("score", 0), 5 + c.score);
        EXPECT_EQ(progress->getValueToInt("life", 0), 2) << "the lives left carry over";
        EXPECT_EQ(progress->getValueToInt(("level_grade_" + std::to_string(c.level)).c_str(), -1), c.keptGrade);
        EXPECT_EQ(progress->getValueToInt("level", 0), c.level + 1);
        EXPECT_EQ(over->getGrade(), LevelOverLayer::grade(c.score, 500));
    }
}

TEST_F(DialogsTest, StarsShowTheGrade)
{
    for (int stars = 0; stars <= 3; ++stars) {
        SCOPED_TRACE(stars);
        // The index is the wanted grade: of 500 these are 20, 40, 80 and 96 percent, giving 0, 1,
        // 2 and 3 stars.
        const int scores[] = {100, 200, 400, 480};
        won(1, 1, 1, scores[stars], 500);
        Scene* scene = LevelOverLayer::scene(nullptr);
        Director::getInstance()->replaceScene(scene);
        runner->step(1);
        for (int i = 1; i <= 3; ++i) {
            Node* yellow = ui::findByName(scene, "SpriteStarYellow" + std::to_string(i));
            Node* blue = ui::findByName(scene, "SpriteStarBlue" + std::to_string(i));
            ASSERT_NE(yellow, nullptr);
            ASSERT_NE(blue, nullptr);
            EXPECT_EQ(yellow->isVisible(), i <= stars) << i;
            EXPECT_EQ(blue->isVisible(), i > stars) << i;
        }
    }
}

// The largest total takes 120 frames; each counter ends on its own frame, then the music stops.
TEST_F(DialogsTest, CountUpEndsEachCounterOnItsFrame)
{
    won(1, 30, 60, 120, 500);
    Scene* scene = LevelOverLayer::scene(nullptr);
    LevelOverLayer* over = layerIn<LevelOverLayer>(scene);
    ASSERT_NE(over, nullptr);
    // The first frame counted is the one the screen comes on in.
    Director::getInstance()->replaceScene(scene);
    // The largest total here is 120, spread over 120 frames, so each counter gains 1 a frame and
    // reaches 30, 60 and 120 on the frames of those numbers.
    EXPECT_FLOAT_EQ(over->getStep(), 1.0f);
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());
    struct Mark {
        int frame;
        const char* enemy;
        const char* money;
        const char* score;
        int finished;
    };
    const Mark marks[] = {{1, "1", "1", "1", 0},     {29, "29", "29", "29", 0},   {30, "30", "30", "30", 1},
                          {31, "30", "31", "31", 1}, {59, "30", "59", "59", 1},   {60, "30", "60", "60", 2},
                          {119, "30", "60", "119", 2}, {120, "30", "60", "120", 3}};
    int frame = 0;
    for (const Mark& m : marks) {
        runner->step(m.frame - frame);
        frame = m.frame;
        SCOPED_TRACE(m.frame);
        EXPECT_EQ(over->getEnemyLabel()->getString(), m.enemy);
        EXPECT_EQ(over->getMoneyLabel()->getString(), m.money);
        EXPECT_EQ(over->getScoreLabel()->getString(), m.score);
        EXPECT_EQ(over->getFinishedCount(), m.finished);
    }
    EXPECT_FALSE(AudioEngine::getInstance()->isBackgroundMusicPlaying()) << "the music stops with the count";
    runner->step(5);
    EXPECT_EQ(over->getScoreLabel()->getString(), "120");
}

TEST_F(DialogsTest, ALevelWonWithoutMoneyShowsZeroAtOnce)
{
    won(1, 12, 0, 50, 500);
    Scene* scene = LevelOverLayer::scene(nullptr);
    LevelOverLayer* over = layerIn<LevelOverLayer>(scene);
    ASSERT_NE(over, nullptr);
    Director::getInstance()->replaceScene(scene);
    runner->step(2);
    EXPECT_EQ(over->getMoneyLabel()->getString(), "0");
    // A total of 0 has nothing to count, yet it must still be added to the finished count, or that
    // count would stop at 2 and never reach the 3 expected below.
    EXPECT_GE(over->getFinishedCount(), 1);
    runner->step(120);
    EXPECT_EQ(over->getFinishedCount(), 3);
    EXPECT_EQ(over->getScoreLabel()->getString(), "50");
}

// A second tap on a button that leaves, before the scene has gone, does nothing more: one pop,
// one replacement, one command.
TEST_F(DialogsTest, EachLeavingButtonActsOnce)
{
    struct Case {
        const char* name;
        Scene* (*make)();
        Vec2 button;
        int command;
    };
    const Case cases[] = {
        {"restart: yes", [] { return RestartGameLayer::scene(nullptr); }, Vec2(160, 332), COMMAND_RESTART},
        {"restart: no", [] { return RestartGameLayer::scene(nullptr); }, Vec2(320, 332), COMMAND_BACK_TO_MENU},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneLayer::clearCommand();
        Scene* question = c.make();
        ASSERT_NE(question, nullptr);
        push(question);
        ASSERT_EQ(scenes(), 2u);
        runner->tap(c.button);
        runner->tap(c.button);
        runner->step(1);
        EXPECT_EQ(scenes(), 1u) << "the level under it stays";
        EXPECT_EQ(running(), level);
        // A second pop would have taken the level off as well, leaving the director with no scene
        // to run.
        EXPECT_FALSE(Director::getInstance()->isEnding());
        EXPECT_EQ(PlaneLayer::getCommand(), c.command);
        // getCommand() leaves the command queued, so it is removed here; -1 afterwards shows that
        // nothing else was queued behind it.
        PlaneLayer::removeCommand(static_cast<ECommand>(c.command));
        EXPECT_EQ(PlaneLayer::getCommand(), -1);
    }
}

TEST_F(DialogsTest, BackToMainMenuIsAskedOverThePauseAndCanBeCancelled)
{
    push(PauseLayer::scene(nullptr, nullptr));
    Scene* pause = running();
    PauseLayer* dialog = layerIn<PauseLayer>(pause);
    ASSERT_NE(dialog, nullptr);
    // Opens the question as a child of the pause layer, not as a scene of its own, so its presence
    // is checked by name and the running scene stays the same.
    runner->tap(Vec2(240, 402));
    runner->step(10);
    ASSERT_NE(dialog->getChildByName("BackToMainMenu"), nullptr);
    // While asked, the pause's own buttons hear nothing.
    runner->tap(Vec2(240, 488));
    // The point just tapped is the resume button, which would start the count-down; the pause
    // still running shows that the question holds the touches back.
    runner->step(1);
    EXPECT_EQ(running(), pause);

    runner->tap(Vec2(320, 333));  // no
    runner->tap(Vec2(320, 333));
    runner->step(1);
    EXPECT_EQ(dialog->getChildByName("BackToMainMenu"), nullptr);
    EXPECT_EQ(running(), pause);
    EXPECT_EQ(PlaneLayer::getCommand(), -1);

    runner->tap(Vec2(240, 402));
    runner->step(10);
    runner->tap(Vec2(160, 333));  // yes
    runner->tap(Vec2(160, 333));
    runner->step(1);
    EXPECT_EQ(scenes(), 1u);
    EXPECT_EQ(running(), level);
    EXPECT_EQ(PlaneLayer::getCommand(), COMMAND_BACK_TO_MENU);
}

// Resume shows 3, 2, 1 in the pause's place, then the level runs on; a second tap changes nothing.
TEST_F(DialogsTest, ResumeCountsDownOnceThenTheLevelRunsOn)
{
    AudioEngine::getInstance()->playBackgroundMusic("sound/ogg/music_menu.ogg", true);
    push(PauseLayer::scene(nullptr, nullptr));
    EXPECT_EQ(scenes(), 2u);
    runner->tap(Vec2(240, 488));
    runner->tap(Vec2(240, 488));
    runner->step(1);
    EXPECT_EQ(scenes(), 2u) << "the count-down took the pause's place";
    EXPECT_NE(layerIn<CountDownLayer>(running()), nullptr);
    // Three digits of kDigitTime seconds each at 60 frames a second, with two frames to spare for
    // the change of scene.
    runner->step(static_cast<int>(3 * 60 * CountDownLayer::kDigitTime) + 2);
    EXPECT_EQ(scenes(), 1u);
    EXPECT_EQ(running(), level);
}

TEST_F(DialogsTest, PauseSoundSwitchShowsTheButtonThatChangesIt)
{
    progress->setValue("sound", 1);
    push(PauseLayer::scene(nullptr, nullptr));
    PauseLayer* dialog = layerIn<PauseLayer>(running());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getSoundOnButton()->isVisible());
    EXPECT_TRUE(dialog->getSoundOffButton()->isVisible());
    // Both buttons answer at the same point, and the one shown names what a tap will do: with
    // sound at 1 the off button is visible. Three taps from 1 give 0, 1 and 0.
    for (int expected : {0, 1, 0}) {
        runner->tap(Vec2(280, 308));
        EXPECT_EQ(progress->getValueToInt("sound", -1), expected);
        EXPECT_EQ(dialog->getSoundOnButton()->isVisible(), expected == 0);
        EXPECT_EQ(dialog->getSoundOffButton()->isVisible(), expected == 1);
    }
    EXPECT_EQ(running(), layerIn<PauseLayer>(running()) ? running() : nullptr) << "the switch stays on the pause";
}

// Upgrade pushes the reinforcement screen over the level-over screen, once however often tapped;
// back from it, Continue leads to the map, once.
TEST_F(DialogsTest, LevelOverLeadsToTheReinforcementsAndThenTheMapOnce)
{
    won(2, 5, 5, 5, 10);
    Scene* over = LevelOverLayer::scene(nullptr);
    Director::getInstance()->replaceScene(over);
    runner->step(2);
    runner->tap(Vec2(146, 232));
    runner->tap(Vec2(146, 232));
    runner->step(2);
    ASSERT_EQ(scenes(), 2u);
    EXPECT_NE(layerIn<MenuWeapons>(running()), nullptr);
    runner->tap(Vec2(146, 232));
    Director::getInstance()->popScene();  // the reinforcement screen's return
    runner->step(2);
    ASSERT_EQ(running(), over);
    EXPECT_EQ(scenes(), 1u);

    runner->tap(Vec2(334, 232));
    // The replacement is pending until a frame is stepped. Neither a second Continue nor an
    // Upgrade tap may exchange it or add to it, so the same pointer is expected again.
    Scene* next = Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    runner->tap(Vec2(334, 232));
    runner->tap(Vec2(146, 232));
    EXPECT_EQ(Director::getInstance()->getNextScene(), next);
    runner->step(2);
    EXPECT_NE(layerIn<MenuMapLayer>(running()), nullptr);
    EXPECT_EQ(scenes(), 1u);
}

// Level 1 with nothing scheduled, played in the game scene: the win leads to the level-over screen
// in the game scene's place, which has booked the level.
TEST_F(DialogsTest, AWonLevelEndsOnTheLevelOverScreen)
{
    progress->setValue("level", 1);
    progress->setValue("tutorial_plane", 1);
    // Emptying the enemy list must come before the game scene is created, so that the level starts
    // with nothing to fight and is won by itself.
    GlobalData::getInstance()->getLevelData(1)->enemies.clear();
    GameScene* game = GameScene::create();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->getGameLayer()->getHubLayer(), nullptr);
    Director::getInstance()->replaceScene(game);
    LevelOverLayer* over = nullptr;
    // Waits at most 1200 frames, 20 seconds of play, and stops as soon as the screen appears; a
    // level that never ends leaves over null and fails the assertion.
    for (int frame = 0; frame < 60 * 20 && !over; ++frame) {
        runner->step(1);
        over = layerIn<LevelOverLayer>(running());
    }
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(scenes(), 1u);
    EXPECT_NE(running()->getChildByName("background"), nullptr) << "over a picture of the won level";
    EXPECT_EQ(progress->getValueToInt("level", 0), 2);
    EXPECT_EQ(progress->getValueToInt("max_level", 0), 2);
    EXPECT_EQ(progress->getValueToInt("level_grade_1", -1), 0) << "nothing scored, nothing graded";
}

}  // namespace
