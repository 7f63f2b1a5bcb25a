/*
 * Checks the daily gift from the login to the hangar. displayDayGift() compares the local midnight
 * of the given time with the stored one and advances or restarts the streak; the screen reads that
 * streak, its button grants the day's gift and opens a prompt, and a tap on the prompt replaces
 * the scene. Midnight depends on the time zone, so the fixture sets a fixed zone for the process
 * before the shared set-up and restores the old one after the shared tear-down.
 */
#include "support/ProgressTestSupport.h"

#include "menus/MenuPlaneLayer.h"
#include "progress/MenuDayGift.h"
#include "ui/LayoutLoader.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace engine;
using namespace testsupport;

namespace {

// Central European time: the clocks go forward on 2024-03-31 (a 23-hour day) and back on
// 2024-10-27 (a 25-hour day). A rule string needs no time-zone database.
const char* const kZone = "CET-1CEST,M3.5.0,M10.5.0/3";
const long kHour = 3600;
// The length of an ordinary day. It must not be used to step across the two dates on which the
// clocks change.
const long kDay = 86400;
const long kJune10 = 1717970400;    // 2024-06-10 00:00 CEST
// The next midnight is 82800 s later, 23 hours, so taking 86400 off it would land on the day
// before.
const long kMarch31 = 1711839600;   // 2024-03-31 00:00 CET, 23 hours long
const long kApril1 = 1711922400;    // 2024-04-01 00:00 CEST
// The next midnight is 90000 s later, 25 hours, so 86400 s after this one it is still the same
// date.
const long kOctober27 = 1729980000; // 2024-10-27 00:00 CEST, 25 hours long
const long kOctober28 = 1730070000; // 2024-10-28 00:00 CET

class MenuDayGiftTest : public ProgressScreenTest {
protected:
    void SetUp() override
    {
        const char* tz = std::getenv("TZ");
        hadZone = tz != nullptr;
        // The text is copied at once because setenv() may invalidate the pointer that getenv()
        // returned.
        if (tz) savedZone = tz;
        setenv("TZ", kZone, 1);
        // Makes the C library take up the changed variable; it is needed after restoring the
        // variable too.
        tzset();
        ProgressScreenTest::SetUp();
    }
    void TearDown() override
    {
        ProgressScreenTest::TearDown();
        // An unset variable and an empty one are different to the C library, so the fixture
        // remembers which it found.
        if (hadZone)
            setenv("TZ", savedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    // The gift screen as the loading screen shows it, with the streak at `day`.
    MenuDayGift* showScreen(int day)
    {
        // The streak has to be stored before the scene is made, since the screen takes its day
        // from there.
        store->setValue("day_reward_login_days", day);
        Scene* scene = MenuDayGift::scene();
        Director::getInstance()->runWithScene(scene);
        step(1);
        for (Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<MenuDayGift*>(child)) return layer;
        return nullptr;
    }
    static MenuDayGiftPromptLayer* prompt(Node* screen)
    {
        // The prompt is a child of the gift screen and exists only once the gift has been
        // collected; before that the result is null.
        for (Node* child : screen->getChildren())
            if (auto* p = dynamic_cast<MenuDayGiftPromptLayer*>(child)) return p;
        return nullptr;
    }
    static bool shown(Node* root, const std::string& name)
    {
        Node* n = ui::findByName(root, name);
        return n && n->isVisible();
    }

    bool hadZone = false;
    std::string savedZone;
};

TEST_F(MenuDayGiftTest, TruncTimeGivesTheLocalMidnight)
{
    struct Case {
        long t, midnight;
    };
    // Taking the clock time off t fails when the clocks have changed. Noon by elapsed hours on
    // March 31 is 13:00 on the clock, which would give a midnight one hour early. At t = 0 it is
    // 01:00 local time, so midnight would be -3600, and the result is held at 0.
    const Case cases[] = {
        {kJune10 + 15 * kHour + 1800, kJune10},
        {kJune10, kJune10},
        {kJune10 - 1, kJune10 - kDay},
        {kMarch31 + 12 * kHour, kMarch31},           // after the clocks went forward
        {kOctober27 + 24 * kHour + 1800, kOctober27}, // 23:30 on the 25-hour day
        {0, 0},                                       // 1970-01-01 00:00 local is before the epoch here
    };
    for (const Case& c : cases) EXPECT_EQ(MenuDayGift::truncTime(c.t), c.midnight) << c.t;
}

TEST_F(MenuDayGiftTest, StreakAdvancesOnceEachNewCalendarDay)
{
    struct Case {
        const char* what;
        int last;  // stored "day_reward_last_login"
        int days;  // stored "day_reward_login_days"
        long now;
        bool shown;
        int daysAfter;
        int lastAfter;
    };
    // Dates decide, not elapsed seconds. kApril1 + 1800 is 84600 s after the stored midnight, less
    // than a day, and still advances the streak; 23:30 on the long October day is 88200 s after it
    // and does not. One missed date restarts at 1, the streak runs on past 7, and a stored date in
    // the future leaves everything as it was.
    const Case cases[] = {
        {"first run", 0, 0, kJune10 + 10 * kHour, true, 1, kJune10},
        {"yesterday on day 3", kJune10 - kDay, 3, kJune10 + 8 * kHour, true, 4, kJune10},
        {"just after midnight", kJune10 - kDay, 3, kJune10 + 60, true, 4, kJune10},
        {"two-day gap", kJune10 - 2 * kDay, 5, kJune10 + 9 * kHour, true, 1, kJune10},
        {"a long absence", kJune10 - 40 * kDay, 6, kJune10 + 9 * kHour, true, 1, kJune10},
        {"same day", kJune10, 3, kJune10 + 23 * kHour, false, 3, kJune10},
        {"day 8", kJune10 - kDay, 7, kJune10 + 12 * kHour, true, 8, kJune10},
        {"clock went back", kJune10 + kDay, 2, kJune10 + 12 * kHour, false, 2, kJune10 + kDay},
        {"after a 23-hour day", kMarch31, 2, kApril1 + 1800, true, 3, kApril1},
        {"after a 25-hour day", kOctober27, 2, kOctober28 + 600, true, 3, kOctober28},
        {"late on a 25-hour day", kOctober27, 2, kOctober27 + 24 * kHour + 1800, false, 2, kOctober27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before must go, or a case without a gift would find old contents
        // and look as if it had saved.
        std::remove(store->getSaveFilePath().c_str());
        store->setValue("day_reward_last_login", c.last);
        store->setValue("day_reward_login_days", c.days);
        EXPECT_EQ(MenuDayGift::displayDayGift(c.now), c.shown);
        EXPECT_EQ(store->getValueToInt("day_reward_login_days", -1), c.daysAfter);
        EXPECT_EQ(store->getValueToInt("day_reward_last_login", -1), c.lastAfter);
        std::string saved = readFile(store->getSaveFilePath());
        // The streak is saved as soon as the gift is due, before it is collected, so starting
        // again on the same day does not advance it a second time.
        if (c.shown)
            EXPECT_NE(saved.find("\"day_reward_login_days\":" + std::to_string(c.daysAfter)), std::string::npos) << saved;
        else
            EXPECT_TRUE(saved.empty()) << "nothing is written when no gift is due";
    }
}

TEST_F(MenuDayGiftTest, ScreenHighlightsTodayAndMarksTheEarlierDays)
{
    // On day 4 the first three are marked as received and the fourth is lit. On day 8 all seven
    // are marked and none is lit.
    for (int day : {1, 4, 7, 8}) {
        SCOPED_TRACE(day);
        MenuDayGift* screen = showScreen(day);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getStreakDay(), day);
        for (int i = 1; i <= 7; ++i) {
            EXPECT_EQ(shown(screen, "up21_" + std::to_string(i)), i == day) << i;
            EXPECT_EQ(shown(screen, "received_" + std::to_string(i)), i < day) << i;
        }
    }
}

// Collecting adds the day's gift once, saves, and shows what was received.
TEST_F(MenuDayGiftTest, CollectGrantsTheGiftOfTheDayOnce)
{
    struct Case {
        int day;
        int money, killer, shield;  // added
    };
    // Days past the seventh grant nothing, but the button still saves and opens the prompt.
    const Case cases[] = {{1, 500, 0, 0}, {2, 500, 1, 0}, {3, 1000, 0, 0}, {4, 1000, 1, 1},
                          {5, 1500, 0, 0}, {6, 2000, 0, 0}, {7, 3000, 1, 1}, {8, 0, 0, 0}, {12, 0, 0, 0}};
    GlobalData::getInstance()->parameterMap["day_gift_prompt_4"] = "Day 4 gift: 1000 coins, a killer and a shield.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        // The balances are set anew for each day because the gift of the day before is still in
        // the store.
        store->setValue("money", 200);
        store->setValue("killer", 1);
        store->setValue("shield", 2);
        MenuDayGift* screen = showScreen(c.day);
        ASSERT_NE(screen, nullptr);
        Node* button = ui::findByName(screen, "getGiftButton");
        ASSERT_NE(button, nullptr);
        tap(centreOf(button));
        tap(centreOf(button));  // lands on the prompt, which takes it
        // On day 4 this is 200 + 1000 = 1200. If the second tap had reached the button it would be
        // 2200.
        EXPECT_EQ(store->getValueToInt("money", 0), 200 + c.money);
        EXPECT_EQ(store->getValueToInt("killer", 0), 1 + c.killer);
        EXPECT_EQ(store->getValueToInt("shield", 0), 2 + c.shield);
        ASSERT_NE(prompt(screen), nullptr);
        std::string saved = readFile(store->getSaveFilePath());
        EXPECT_NE(saved.find("\"money\":" + std::to_string(200 + c.money)), std::string::npos);
        // Day 4 alone has a prompt text configured, under a key that ends in the day number.
        if (c.day == 4) {
            auto* label = dynamic_cast<ui::Text*>(ui::findByName(prompt(screen), "LabelPrompt"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), "Day 4 gift: 1000 coins, a killer and a shield.");
            EXPECT_FLOAT_EQ(label->getMaxLineWidth(), 180);
        }
    }
}

// Any tap on the prompt goes on, once; the gift screen is replaced, never pushed over.
TEST_F(MenuDayGiftTest, PromptGoesOnOnceAndTakesEveryTouch)
{
    MenuDayGift* screen = showScreen(1);
    ASSERT_NE(screen, nullptr);
    tap(centreOf(ui::findByName(screen, "getGiftButton")));
    ASSERT_NE(prompt(screen), nullptr);
    // A point well away from the gift button; it need not hit anything on the prompt to count.
    tap(Vec2(30, 30));
    // The replacement is only noted here and takes effect with a later step, so there is time for
    // another touch.
    Scene* next = Director::getInstance()->getNextScene();
    ASSERT_NE(next, nullptr);
    tap(Vec2(240, 72));
    // The pointer is compared, so building a second hangar scene would fail even though it would
    // look the same.
    EXPECT_EQ(Director::getInstance()->getNextScene(), next) << "the way on is taken once";
    step(1);
    EXPECT_EQ(store->getValueToInt("money", 0), 500) << "the button below hears nothing";
    // The running scene is looked at only after the change has had time to complete.
    seconds(0.6f);
    bool inHangar = false;
    for (Node* child : Director::getInstance()->getRunningScene()->getChildren())
        inHangar |= dynamic_cast<MenuPlaneLayer*>(child) != nullptr;
    EXPECT_TRUE(inHangar);
    // The count stays at one because the gift screen was replaced; a pushed scene would make it
    // two.
    EXPECT_EQ(Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(MenuDayGiftTest, MissingLayoutsAreLoggedNotFatal)
{
    // Set before anything is created, so that neither the screen nor the prompt finds its layout.
    FileUtils::getInstance()->setSearchPaths({"nowhere"});
    LogCapture log;
    MenuDayGift* screen = showScreen(2);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(log.contains("DayGifts/Scene.csb"));
    EXPECT_EQ(screen->getStreakDay(), 2);
    // There is no button to tap without the layout, so the grant is called directly. It still
    // gives the 500 coins of day 2.
    screen->SetDataVal();
    EXPECT_EQ(store->getValueToInt("money", 0), 500);
    // The prompt loads a layout of its own, so it is created separately and has to log its own
    // missing file.
    MenuDayGiftPromptLayer* dialog = MenuDayGiftPromptLayer::create();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(log.contains("DayGifts/Prompt.csb"));
}

}  // namespace
