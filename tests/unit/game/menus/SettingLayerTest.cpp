/*
 * Checks the settings dialog: its sound check box, its three pages, how it closes and how it keeps
 * touches from the screen below. open() puts the dialog over a plain layer kept in the fixture,
 * and the tests then tap named nodes and compare the visible parts, the stored "sound" value and
 * the state of the background music. Tests that loop over cases reset the director on each pass
 * and call open() again, which also replaces the layer below.
 */
#include "support/MenuTestSupport.h"

#include "Sound.h"
#include "menus/SettingLayer.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

class SettingLayerTest : public MenuScreenTest {
protected:
    // The dialog over a plain layer, as the hangar adds it, with its pop-in finished.
    SettingLayer* open()
    {
        below = runLayer();
        SettingLayer* dialog = SettingLayer::create();
        // Creation gives null when the layout cannot be loaded, and a null child must not be
        // added.
        if (!dialog) return nullptr;
        // The high order keeps the dialog above other children, such as the button that a later
        // test adds at order 0.
        below->addChild(dialog, 999);
        step(10);
        return dialog;
    }
    void pressButton(SettingLayer* dialog, const char* name)
    {
        Node* button = ui::findByName(dialog->getLayoutRoot(), name);
        // A fatal assertion in a helper ends only the helper: the test is marked as failed but its
        // body goes on after the call.
        ASSERT_NE(button, nullptr) << name;
        tapNode(button);
        step(1);
    }
    // Which of the six page elements are visible, in the table's order.
    static std::string visibleParts(SettingLayer* dialog)
    {
        // One character for each name, so "111000" means that just the first three are visible.
        // The page strings in the page test rely on this order, so change both together.
        std::string out;
        for (const char* name : {"SpriteConfTitle", "SpriteConfSound", "CheckBoxSound", "SpriteAbout",
                                 "LableAboutVersion", "SpriteHelp"})
            out += shown(dialog->getLayoutRoot(), name) ? '1' : '0';
        return out;
    }

    // Set by open(). After a director reset it must not be used until open() has run again.
    Layer* below = nullptr;
    AudioEngine* audio = AudioEngine::getInstance();
};

TEST_F(SettingLayerTest, TheCheckBoxFollowsAndSwitchesTheSoundKey)
{
    struct Case {
        int soundBefore;
        bool boxShown;       // selected when the dialog opens
        int soundAfterTap;
        bool musicPausedAfterTap;
    };
    const Case cases[] = {
        {0, false, 1, false},
        {1, true, 0, true},
        {5, true, 0, true},  // any non-zero value is on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soundBefore);
        Director::getInstance()->reset();
        // The key has to be stored before the music starts, because it decides whether the music
        // begins paused.
        store->setValue("sound", c.soundBefore);
        Sound::stopMusic();
        // The menu music is on (silent while sound is off), as under the hangar.
        Sound::playSound(107, true);
        // Music counts as playing even with sound off; it is only paused, which lets the check box
        // resume it later.
        ASSERT_TRUE(Sound::isPlayMusic());
        ASSERT_EQ(audio->isBackgroundMusicPaused(), c.soundBefore == 0);

        SettingLayer* dialog = open();
        ASSERT_NE(dialog, nullptr);
        ui::CheckBox* box = dialog->getSoundCheckBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isSelected(), c.boxShown);

        tapNode(box);
        EXPECT_EQ(box->isSelected(), !c.boxShown);
        EXPECT_EQ(store->getValueToInt("sound", -1), c.soundAfterTap);
        // Sound resumes (or stops) at once, not on the next screen.
        EXPECT_EQ(audio->isBackgroundMusicPaused(), c.musicPausedAfterTap);

        // And back again.
        tapNode(box);
        // Switching back on stores 1, not the earlier value: a stored 5 becomes 0 with the first
        // tap and 1 with the second.
        EXPECT_EQ(store->getValueToInt("sound", -1), c.soundAfterTap ? 0 : 1);
        EXPECT_EQ(audio->isBackgroundMusicPaused(), !c.musicPausedAfterTap);
    }
}

TEST_F(SettingLayerTest, ThePageButtonsShowOnePageAtATime)
{
    const char* const sound = "111000";
    const char* const about = "000110";
    const char* const help = "000001";
    struct Case {
        std::vector<const char*> presses;
        const char* parts;
    };
    // The empty row fixes the page shown on opening. Rows with two different buttons check that
    // the second page hides the first, and pressing the same button twice must not hide its page.
    const Case cases[] = {
        {{}, sound},
        {{"ButtonHelp", "ButtonAbout"}, about},
        {{"ButtonAbout", "ButtonHelp"}, help},
        {{"ButtonHelp", "ButtonConf"}, sound},
        {{"ButtonAbout", "ButtonAbout"}, about},
        {{"ButtonConf"}, sound},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* p : c.presses) trace += std::string(p) + " ";
        SCOPED_TRACE(trace);
        Director::getInstance()->reset();
        SettingLayer* dialog = open();
        ASSERT_NE(dialog, nullptr);
        for (const char* p : c.presses) pressButton(dialog, p);
        EXPECT_EQ(visibleParts(dialog), c.parts);
    }
}

TEST_F(SettingLayerTest, TheAboutPageShowsTheVersionName)
{
    SettingLayer* dialog = open();
    ASSERT_NE(dialog, nullptr);
    // Going through the help page first makes the about page appear by a real switch from another
    // page.
    pressButton(dialog, "ButtonHelp");
    pressButton(dialog, "ButtonAbout");
    auto* version = ui::findByName<ui::Text>(dialog->getLayoutRoot(), "LableAboutVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->isVisible());
    EXPECT_EQ(version->getString(), GlobalData::getInstance()->getVersionName());
    // Two empty strings would also compare equal above, so the name must have some text.
    EXPECT_FALSE(version->getString().empty());
}

TEST_F(SettingLayerTest, BackClosesOnAnyPageAndGivesTouchesBack)
{
    for (const char* page : {"ButtonConf", "ButtonAbout", "ButtonHelp"}) {
        SCOPED_TRACE(page);
        Director::getInstance()->reset();
        SettingLayer* dialog = open();
        ASSERT_NE(dialog, nullptr);
        // A button of the screen below, under the middle of the dialog.
        int pressedBelow = 0;
        ui::Button* under = ui::Button::create("Setting/tab_help.png");
        ASSERT_NE(under, nullptr);
        under->setPosition(Vec2(240, 300));
        // Only the end of a touch is counted, so a full tap adds one. The counter is captured by
        // reference and lives for this pass only.
        under->addTouchEventListener([&](Ref*, ui::Widget::TouchEventType t) {
            if (t == ui::Widget::TouchEventType::Ended) ++pressedBelow;
        });
        below->addChild(under, 0);
        step(1);

        pressButton(dialog, page);
        tap(Vec2(240, 300));
        EXPECT_EQ(pressedBelow, 0) << "the open dialog swallows touches";

        Node* back = ui::findByName(dialog->getLayoutRoot(), "ButtonBack");
        ASSERT_NE(back, nullptr);
        // Taken before the tap, because the button goes away together with the dialog.
        Vec2 backAt = centreOf(back);
        tap(backAt);
        step(1);
        bool stillThere = false;
        // The layer still holds the test's own button, so the children are searched by type
        // instead of being counted.
        for (Node* child : below->getChildren()) stillThere |= dynamic_cast<SettingLayer*>(child) != nullptr;
        EXPECT_FALSE(stillThere);

        // The same tap as before now reaches the button. This also shows that the earlier zero
        // came from the dialog and not from a button that could not be hit.
        tap(Vec2(240, 300));
        EXPECT_EQ(pressedBelow, 1);
    }
}

TEST_F(SettingLayerTest, AMissingLayoutIsReportedAndNoDialogIsMade)
{
    // Under this resource root the layout file is expected to be absent, so creation has to fail.
    FileUtils::getInstance()->setResourceRoot(res.path());
    runLayer();
    LogCapture log;
    // Called directly and not through open(), which would hide the point where creation fails. The
    // log must name the file that could not be loaded.
    EXPECT_EQ(SettingLayer::create(), nullptr);
    EXPECT_TRUE(log.contains("Setting/Setting.csb"));
}

}  // namespace
