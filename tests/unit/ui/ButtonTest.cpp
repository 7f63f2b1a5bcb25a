/*
 * Sends synthetic touches at buttons, a check box and a scroll view and compares the order of
 * reported events with what is expected. The base fixture puts a button on a running scene
 * together with a listener beneath it, and both write to one events list, so a test can tell
 * whether a touch was claimed or let through. Tests drive gestures with touch(), phase by phase,
 * then read the list and the button's state. The scroll view fixture runs the base set-up first,
 * takes that button away and logs an inner button into the same list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventListener.h"
#include "scene/Sprite.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/LayoutLoader.h"
#include "ui/ScrollView.h"
#include "unit/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Gives the events list readable text, so a failed comparison prints words and not enum numbers.
// The "?" after the switch covers values outside the four cases and keeps the function returning
// on every path.
const char* name(Widget::TouchEventType t)
{
    switch (t) {
        case Widget::TouchEventType::Began: return "began";
        case Widget::TouchEventType::Moved: return "moved";
        case Widget::TouchEventType::Ended: return "ended";
        case Widget::TouchEventType::Cancelled: return "cancelled";
    }
    return "?";
}

class ButtonTest : public UiTest {
protected:
    // A 120 x 50 button centred on (240, 400), so it covers x 180..300 and y 375..425; and a listener
    // on the scene below it that hears whatever the button lets through.
    void SetUp() override
    {
        UiTest::SetUp();
        scene = runScene();
        button = Button::create("ui/pics/button.png", "", "", PictureSource::File);
        // The pressed look comes from a sprite frame while the normal one comes from a file, so
        // the fixture uses both picture sources.
        button->loadTexturePressed("ui-button-down.png", PictureSource::Frame);
        button->setPosition(Vec2(240, 400));
        // The lambda captures this and reads button when an event arrives, so the sender is
        // compared with the member as it stands then.
        button->addTouchEventListener([this](Ref* sender, Widget::TouchEventType t) {
            EXPECT_EQ(sender, button);
            events.push_back(name(t));
        });
        scene->addChild(button);
        auto* below = EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so this listener hears no later phases. A
        // touch that gets past the button therefore adds "below" once, however it goes on.
        below->onTouchBegan = [this](Touch*, Event*) {
            events.push_back("below");
            return false;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, scene);
    }
    using Events = std::vector<std::string>;

    Scene* scene = nullptr;
    // A plain pointer that owns nothing: the parent's child list keeps the button alive, so code
    // that takes it off the scene must hold a reference first if it wants to go on using it.
    Button* button = nullptr;
    Events events;
};

// A gesture belongs to the button if it begins inside, and the end point alone decides between
// ended and cancelled. Moves are reported even when they are off the button.
TEST_F(ButtonTest, EndedOnlyWhenTheTouchEndsInside)
{
    struct Step {
        TouchPhase phase;
        float x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Events expected;
    };
    // The edge case uses two opposite corners: 240 - 60 = 180 and 400 - 25 = 375, then 300 and
    // 425, so the bounds count as inside. A touch that begins at x 100 stays with the listener
    // below even after it slides onto the button.
    const Case cases[] = {
        {"tap", {{TouchPhase::Began, 240, 400}, {TouchPhase::Ended, 240, 400}}, {"began", "ended"}},
        {"on the edge", {{TouchPhase::Began, 180, 375}, {TouchPhase::Ended, 300, 425}}, {"began", "ended"}},
        {"slides off and lifts outside",
         {{TouchPhase::Began, 240, 400}, {TouchPhase::Moved, 240, 500}, {TouchPhase::Ended, 240, 500}},
         {"began", "moved", "cancelled"}},
        {"lifts outside without a move", {{TouchPhase::Began, 240, 400}, {TouchPhase::Ended, 10, 10}}, {"began", "cancelled"}},
        {"slides off and back",
         {{TouchPhase::Began, 200, 380}, {TouchPhase::Moved, 400, 380}, {TouchPhase::Moved, 290, 420}, {TouchPhase::Ended, 290, 420}},
         {"began", "moved", "moved", "ended"}},
        {"begins outside and slides in",
         {{TouchPhase::Began, 100, 400}, {TouchPhase::Moved, 240, 400}, {TouchPhase::Ended, 240, 400}},
         {"below"}},
        {"cancelled by the system", {{TouchPhase::Began, 240, 400}, {TouchPhase::Cancelled, 240, 400}}, {"began", "cancelled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so entries left from the previous gesture would spoil the
        // next comparison.
        events.clear();
        for (const Step& s : c.steps) touch(s.phase, s.x, s.y);
        EXPECT_EQ(events, c.expected);
        // Whatever way the gesture finished, no press highlight may be left over for the next
        // case.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST_F(ButtonTest, PressedLookWhileHeldInside)
{
    Sprite* normal = button->getNormalPicture();
    Sprite* pressed = button->getPressedPicture();
    // An assertion that stops the test here, because pressed is dereferenced below.
    ASSERT_NE(pressed, nullptr);
    touch(TouchPhase::Began, 240, 400);
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getShownPicture(), pressed);
    // Both sprites exist at the same time and the button switches their visibility, so the test
    // checks that exactly one of the two is showing.
    EXPECT_TRUE(pressed->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // y 600 is above the button's top at 425. The touch is still held, so coming back to y 410
    // brings the press look back without a new began.
    touch(TouchPhase::Moved, 240, 600);
    EXPECT_EQ(button->getShownPicture(), normal) << "off the button the press look goes";
    touch(TouchPhase::Moved, 240, 410);
    EXPECT_EQ(button->getShownPicture(), pressed);
    touch(TouchPhase::Ended, 240, 410);
    EXPECT_EQ(button->getShownPicture(), normal);

    // Without a pressed picture the normal one darkens.
    button->loadTexturePressed("");
    touch(TouchPhase::Began, 240, 400);
    EXPECT_EQ(button->getShownPicture(), normal);
    EXPECT_EQ(normal->getColor(), Color3B(Button::kPressedShade, Button::kPressedShade, Button::kPressedShade));
    touch(TouchPhase::Ended, 240, 400);
    // The shade is a tint on the normal sprite itself, so letting go has to restore white or the
    // button would stay dark.
    EXPECT_EQ(normal->getColor(), Color3B::WHITE);
}

TEST_F(ButtonTest, TakesNoTouchWhenDisabledOrHidden)
{
    // The extra parent lets one case hide the button through its ancestor while the button's own
    // visible flag stays set.
    Node* holder = Node::create();
    scene->addChild(holder);
    // Removing the button from the scene may drop its last reference, so one is held across the
    // move and given back once the holder owns it.
    button->retain();
    button->removeFromParent();
    holder->addChild(button);
    button->release();

    struct Case {
        const char* what;
        std::function<void()> apply, undo;
    };
    // The lambdas capture locals by reference, which is fine as long as they run inside this test.
    // Each undo restores what its apply changed, so the cases don't affect each other.
    const Case cases[] = {
        {"disabled", [&] { button->setEnabled(false); }, [&] { button->setEnabled(true); }},
        {"hidden", [&] { button->setVisible(false); }, [&] { button->setVisible(true); }},
        {"parent hidden", [&] { holder->setVisible(false); }, [&] { holder->setVisible(true); }},
        {"touch off", [&] { button->setTouchEnabled(false); }, [&] { button->setTouchEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.apply();
        events.clear();
        touch(TouchPhase::Began, 240, 400);
        touch(TouchPhase::Ended, 240, 400);
        EXPECT_EQ(events, Events{"below"}) << "the touch goes through to what is below";
        c.undo();
        events.clear();
        touch(TouchPhase::Began, 240, 400);
        touch(TouchPhase::Ended, 240, 400);
        EXPECT_EQ(events, (Events{"began", "ended"})) << "and works again after";
    }
}

TEST_F(ButtonTest, DisabledShowsItsPictureAndLettingGoMidTouchReportsNothing)
{
    button->loadTextureDisabled("ui/pics/button-off.png");
    touch(TouchPhase::Began, 240, 400);
    // Disabling in the middle of a touch drops the gesture silently: the listener has heard began
    // but gets neither ended nor cancelled afterwards.
    button->setEnabled(false);
    EXPECT_EQ(button->getShownPicture(), button->getDisabledPicture());
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(events, Events{"began"});
}

TEST_F(ButtonTest, ACallbackMayRemoveTheButton)
{
    // This listener takes the place of the one from SetUp, which is why the expected lists below
    // hold no "began".
    button->addTouchEventListener([this](Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::Ended) {
            events.push_back("removed");
            button->removeFromParent();  // the scene held the only reference
        }
    });
    // Emptying the pool drops the reference left by create(), so the removal in the callback
    // really destroys the button while it is still handling the touch. The button member must not
    // be read after the first tap.
    AutoreleasePool::getInstance()->clear();
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(events, Events{"removed"});
    touch(TouchPhase::Began, 240, 400);
    touch(TouchPhase::Ended, 240, 400);
    EXPECT_EQ(events, (Events{"removed", "below"}));
}

// The last argument of touch() tells the fingers apart. Finger 2 lands inside the button at x 250
// but goes to the listener below, and its end does not finish the press of finger 1.
TEST_F(ButtonTest, SecondFingerIsNotClaimedWhileTheFirstHolds)
{
    touch(TouchPhase::Began, 240, 400, 1);
    touch(TouchPhase::Began, 250, 400, 2);
    touch(TouchPhase::Ended, 250, 400, 2);
    touch(TouchPhase::Ended, 240, 400, 1);
    EXPECT_EQ(events, (Events{"began", "below", "ended"}));
}

TEST_F(ButtonTest, CheckBoxFlipsOnATap)
{
    CheckBox* box = CheckBox::create("ui/pics/box.png", "ui/pics/cross.png");
    box->setPosition(Vec2(100, 100));  // covers 84..116
    scene->addChild(box);
    std::vector<CheckBox::EventType> got;
    box->addEventListener([&](Ref* sender, CheckBox::EventType t) {
        EXPECT_EQ(sender, box);
        got.push_back(t);
    });
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getCrossPicture()->isVisible());

    touch(TouchPhase::Began, 100, 100);
    // The touch ends 10 points away from where it began but still within 84..116, so it counts as
    // a tap.
    touch(TouchPhase::Ended, 110, 90);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getCrossPicture()->isVisible());
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_FALSE(box->isSelected());
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 200, 100);  // lifted outside: no change
    EXPECT_FALSE(box->isSelected());
    // Three gestures give two events, since the one lifted at x 200 changes nothing.
    EXPECT_EQ(got, (std::vector<CheckBox::EventType>{CheckBox::EventType::Selected, CheckBox::EventType::Unselected}));

    box->setSelected(true);
    EXPECT_EQ(got.size(), 2u) << "setting the state reports nothing";
    box->setEnabled(false);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    // The box was selected by code just before it was disabled, so staying selected shows that the
    // tap had no effect.
    EXPECT_TRUE(box->isSelected());
}

TEST_F(ButtonTest, LayoutButtonsWorkOnTheScene)
{
    RefPtr<Node> root = LayoutLoader::createNode("ui/menu.csb");
    ASSERT_TRUE(root);
    button->removeFromParent();
    scene->addChild(root.get());
    auto* ok = findByName<Button>(root, "ButtonOk");  // world centre (240, 160), 120 x 50
    auto* off = findByName<Button>(root, "ButtonOff");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(off, nullptr);
    Events got;
    ok->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { got.push_back(std::string("ok:") + name(t)); });
    off->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { got.push_back(std::string("off:") + name(t)); });
    // Near the upper right corner of ButtonOk, which covers x 180..300 and y 135..185.
    touch(TouchPhase::Began, 290, 180);
    touch(TouchPhase::Ended, 290, 180);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    // ButtonOff is disabled by the layout itself, so no "off:" entry may turn up.
    EXPECT_EQ(got, (Events{"ok:began", "ok:ended"}));
}

// A button in a scroll view lets the view hear its touches; once the view drags, the button is out.
class ButtonInScrollViewTest : public ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        // The base button covers x 180..300 and y 375..425, which overlaps the inner button and
        // would compete for its touches.
        button->removeFromParent();
        view = ScrollView::create(Size(200, 200));
        view->setPosition(Vec2(100, 300));  // the view covers x 100..300, y 300..500
        // The content is 600 high in a view of 200, which leaves 400 points to scroll.
        view->setInnerContainerSize(Size(200, 600));
        view->setContentOffset(Vec2(0, 0));  // the bottom of the content shows
        scene->addChild(view);
        inner = Button::create("ui/pics/button.png");
        // With the offset at zero this is the view's corner plus the local position: 100 + 100 and
        // 300 + 100. The button then covers x 140..260 and y 375..425.
        inner->setPosition(Vec2(100, 100));  // world (200, 400)
        inner->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { events.push_back(name(t)); });
        // It goes into the container and not into the view itself, so that it scrolls with the
        // content.
        view->getContainer()->addChild(inner);
    }
    ScrollView* view = nullptr;
    Button* inner = nullptr;
};

TEST_F(ButtonInScrollViewTest, TapStillEnds)
{
    touch(TouchPhase::Began, 200, 400);
    touch(TouchPhase::Moved, 203, 402);  // under the drag threshold
    touch(TouchPhase::Ended, 203, 402);
    EXPECT_EQ(events, (Events{"began", "moved", "ended"}));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

// Two moves give one "moved", and "cancelled" stands in place of "ended", so the button hears
// nothing more once the view has taken over. The offset is 370 - 400 = -30, the finger's whole
// travel, with nothing lost to the drag threshold.
TEST_F(ButtonInScrollViewTest, DraggingTheViewCancelsTheButton)
{
    touch(TouchPhase::Began, 200, 400);
    touch(TouchPhase::Moved, 200, 380);
    touch(TouchPhase::Moved, 200, 370);
    touch(TouchPhase::Ended, 200, 370);
    EXPECT_EQ(events, (Events{"began", "moved", "cancelled"}));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, -30) << "the view scrolled";
}

TEST_F(ButtonInScrollViewTest, PartsClippedAwayTakeNoTouch)
{
    // The centre is at world y 300 + 210 = 510. The touch at 520 is inside the button but outside
    // the view, while the one at 490 is inside both.
    inner->setPosition(Vec2(100, 210));  // world y 485..535, above the view's top at 500
    touch(TouchPhase::Began, 200, 520);
    touch(TouchPhase::Ended, 200, 520);
    EXPECT_EQ(events, Events{"below"});
    events.clear();
    touch(TouchPhase::Began, 200, 490);
    touch(TouchPhase::Ended, 200, 490);
    EXPECT_EQ(events, (Events{"began", "ended"}));
}

}  // namespace
