/*
 * Checks the achievement screen: a table with one row for each record, the player's totals, the
 * claim of a reward and the way back. Records and values are set before pushScreen(), because
 * opening the screen judges the records and fills the rows and totals from them. The tests then
 * find widgets by name and claim either by a tap on the row's button or by calling receiveReward()
 * with a record and its row. A claim changes the store, the record, the row and the save file
 * together.
 */
#include "support/ProgressTestSupport.h"

#include "progress/MenuAchievement.h"
#include "ui/Button.h"
#include "ui/LayoutLoader.h"
#include "ui/TableView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

class MenuAchievementTest : public ProgressScreenTest {
protected:
    // The screen pushed over a running scene, as the hangar does.
    MenuAchievement* pushScreen()
    {
        // A scene has to be running first, so that closing the screen has something to return to;
        // OkPopsOnceHoweverOftenItIsTouched counts these two scenes.
        runLayer();
        Scene* scene = MenuAchievement::scene();
        Director::getInstance()->pushScene(scene);
        step(30);  // the opening timeline has played
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<MenuAchievement*>(child)) return layer;
        return nullptr;
    }
    static ui::TableView* table(Node* screen) { return dynamic_cast<ui::TableView*>(ui::findByName(screen, "TableAchievement")); }
    static std::string text(Node* root, const char* name)
    {
        auto* t = dynamic_cast<ui::Text*>(ui::findByName(root, name));
        // The marker keeps a missing widget apart from one whose text is empty.
        return t ? t->getString() : "<none>";
    }
    static bool shown(Node* root, const char* name)
    {
        Node* n = ui::findByName(root, name);
        // A widget that is missing counts as not shown, so a false result does not tell the two
        // apart.
        return n && n->isVisible();
    }
};

// Ids with gaps: row i shows the i-th record in id order, and there is no row past the last.
TEST_F(MenuAchievementTest, RowsFollowIdOrderWhateverTheGaps)
{
    // Rows are numbered without gaps while ids are not: row 2 is id 5 and row 3 is id 9. Using the
    // row number as an id would find the wrong record or none.
    for (int id : {1, 2, 5, 9}) addAchievement(id, "enemy", 10 * id, "money", 100, "Name " + std::to_string(id));
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    ui::TableView* list = table(screen);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getNumberOfCells(), 4);
    EXPECT_EQ(list->getViewSize(), Size(400, 405));
    EXPECT_EQ(list->getPosition(), Vec2(25, 15));

    const char* titles[] = {"1.Name 1", "2.Name 2", "5.Name 5", "9.Name 9"};
    for (long i = 0; i < 4; ++i) {
        ui::TableViewCell* cell = list->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(text(cell, "LabelTitle"), titles[i]);
    }
    EXPECT_EQ(text(list->cellAtIndex(2), "LabelReward"), "[CoinsX100]");
    EXPECT_EQ(text(list->cellAtIndex(2), "LableRemark"), "Remark 5");
    // The valid rows are 0 to 3. An index just outside either end gives null, not a row for a
    // record that does not exist.
    EXPECT_EQ(screen->tableCellAtIndex(list, 4), nullptr);
    EXPECT_EQ(screen->tableCellAtIndex(list, -1), nullptr);
}

TEST_F(MenuAchievementTest, EachRowShowsItsStateAndReachedOnesAreFinishedOnShowing)
{
    struct Case {
        int finished, received, value;  // the "enemy" target; the player has 50
        bool stamp, button;
        int finishedAfter;
    };
    const Case cases[] = {
        {0, 0, 100, false, false, 0},  // not finished
        {1, 0, 100, false, true, 1},   // finished, not claimed
        {1, 1, 100, true, false, 1},   // claimed
        {0, 0, 50, false, true, 1},    // reached since the last judge
    };
    // With 50 enemies a target of 100 is missed and a target of 50 is met exactly. The second and
    // third records keep their finished mark although their target is above the present value.
    store->setValue("enemy", 50);
    int id = 1;
    for (const Case& c : cases) {
        TAchievementData* a = addAchievement(id++, "enemy", c.value);
        a->finished = c.finished;
        a->received = c.received;
    }
    // Opening the screen runs the judging, which is what turns the fourth record from unfinished
    // to finished before its row is drawn.
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    for (long i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ui::TableViewCell* cell = table(screen)->cellAtIndex(i);
        ASSERT_NE(cell, nullptr);
        // The stamp and the button exclude each other: a claimed row has the stamp, a finished but
        // unclaimed one the button, an unfinished one neither.
        EXPECT_EQ(shown(cell, "SpriteReceived"), cases[i].stamp);
        EXPECT_EQ(shown(cell, "ButtonReceive"), cases[i].button);
        // recordAt() takes the row, not the id, so row 3 gives the record with id 4.
        EXPECT_EQ(MenuAchievement::recordAt(i)->finished, cases[i].finishedAfter);
    }
}

TEST_F(MenuAchievementTest, TotalsShowTheProgress)
{
    addAchievement(1, "enemy", 10);
    // Three different numbers, so a total written to the wrong label is noticed.
    store->setValue("enemy", 321);
    store->setValue("money", 4500);
    store->setValue("score", 98765);
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(text(screen, "LabelEnemy"), "321");
    EXPECT_EQ(text(screen, "LabelMoney"), "4500");
    EXPECT_EQ(text(screen, "LabelScore"), "98765");
    EXPECT_FALSE(shown(screen, "LabelReceivedReward"));
}

// A claim credits its key once, saves, marks the row and shows the notice for a while.
TEST_F(MenuAchievementTest, ClaimCreditsTheRewardKeyOnceAndSaves)
{
    // The notice is this configured text followed by the reward, as in "Received BonusX2". It is
    // set before the screen opens.
    GlobalData::getInstance()->parameterMap["received_reward"] = "Received ";
    TAchievementData* coins = addAchievement(1, "enemy", 10, "money", 500);
    TAchievementData* bombers = addAchievement(2, "enemy", 10, "killer", 2);
    store->setValue("enemy", 10);
    store->setValue("money", 1000);
    store->setValue("killer", 1);
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    ui::TableView* list = table(screen);
    // The two cells are fetched once and checked again after the claims, so a claim has to update
    // the row on display and not just the record behind it.
    Node* row0 = list->cellAtIndex(0);
    Node* row1 = list->cellAtIndex(1);
    ASSERT_TRUE(row0 && row1);
    ASSERT_TRUE(shown(row1, "ButtonReceive"));

    // Through the button, as the player does.
    tap(centreOf(ui::findByName(row1, "ButtonReceive")));
    // The player had 1 and the reward is 2. The amount goes to the key named by the record, not to
    // the money.
    EXPECT_EQ(store->getValueToInt("killer", 0), 3);
    EXPECT_EQ(bombers->received, 1);
    EXPECT_EQ(text(screen, "LabelMoney"), "1000") << "a killer reward leaves the money figure";
    EXPECT_TRUE(shown(row1, "SpriteReceived"));
    EXPECT_FALSE(shown(row1, "ButtonReceive"));
    ASSERT_TRUE(shown(screen, "LabelReceivedReward"));
    EXPECT_EQ(text(screen, "LabelReceivedReward"), "Received BonusX2");

    // Called directly with the record and its row: 1000 + 500 = 1500. The new text replaces the
    // notice of the first claim, which is still up.
    screen->receiveReward(coins, row0);
    EXPECT_EQ(store->getValueToInt("money", 0), 1500);
    EXPECT_EQ(text(screen, "LabelMoney"), "1500");
    EXPECT_EQ(text(screen, "LabelReceivedReward"), "Received CoinsX500");

    // Claimed once only, however it is asked for again.
    screen->receiveReward(coins, row0);
    EXPECT_EQ(store->getValueToInt("money", 0), 1500);

    // Saved with the claimed states.
    std::string saved = readFile(store->getSaveFilePath());
    EXPECT_NE(saved.find("\"money\":1500"), std::string::npos) << saved;
    // Both records read finished and received, so the claimed marks are set before the file is
    // written. A save made earlier would let the rewards be claimed again after a restart.
    EXPECT_NE(saved.find("\"achievement\":\"1,1,1;2,1,1;\""), std::string::npos) << saved;

    seconds(1.3f);
    EXPECT_FALSE(shown(screen, "LabelReceivedReward")) << "the notice goes after a second";
}

TEST_F(MenuAchievementTest, UnfinishedRewardCannotBeClaimed)
{
    // The enemy count is not set here, so the target of 10 is not reached and opening the screen
    // leaves the record unfinished.
    TAchievementData* a = addAchievement(1, "enemy", 10, "money", 500);
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    screen->receiveReward(a, nullptr);
    // A null record is ignored, and so is a null row in the call above.
    screen->receiveReward(nullptr, nullptr);
    // The fallback of -1 differs from the expected 0, so the check also needs the key to be there.
    EXPECT_EQ(store->getValueToInt("money", -1), 0);
    EXPECT_EQ(a->received, 0);
}

// OK pops the screen; a second touch before the scene has gone must not pop the one below.
TEST_F(MenuAchievementTest, OkPopsOnceHoweverOftenItIsTouched)
{
    addAchievement(1, "enemy", 10);
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    Director* director = Director::getInstance();
    // The running scene and the screen pushed over it. A second pop would take the lower one away
    // as well.
    ASSERT_EQ(director->getSceneCount(), 2u);
    Vec2 ok = centreOf(ui::findByName(screen, "ButtonOk"));
    tap(ok);
    // Both taps come before the step that follows, so the screen itself has to remember that it is
    // already leaving.
    tap(ok);
    step(1);
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_FALSE(director->isEnding());
}

TEST_F(MenuAchievementTest, MissingLayoutsAreLoggedNotFatal)
{
    addAchievement(1, "enemy", 10);
    // The paths are changed before the screen is built, so its layouts cannot be found; the record
    // added above still gives the table something to show.
    FileUtils::getInstance()->setSearchPaths({"nowhere"});
    LogCapture log;
    MenuAchievement* screen = pushScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(log.contains("Achievement/AchievementScene.csb"));
    // Further frames run with the widgets missing, so the updates have to cope with that as well
    // as the creation.
    step(10);
}

}  // namespace
