/*
 * Checks the text format for scripted input and its playback. InputScript::parse turns lines into
 * events that carry a frame number, or gives one error message and no events. HeadlessRunner takes
 * the parsed events and feeds them in as its frames come up, so a scripted key takes the same way
 * through GameInput to the scene's listeners as a pressed one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "platform/HeadlessRunner.h"
#include "platform/InputScript.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// Seven lines give five events: the comment line and the blank one are skipped, and a comment
// after an event is cut off. Two events may share a frame, as both do at 5.
TEST(InputScript, ReadsTouchesAndKeysInFrameOrder)
{
    std::vector<InputScript::Event> events;
    std::string error;
    ASSERT_TRUE(InputScript::parse("# a run\n"
                                   "0 down 240 100\n"
                                   "\n"
                                   "5 move 250.5 120   # drag\n"
                                   "5 key right down\n"
                                   "9 key escape up\n"
                                   "12 up 250.5 120\n",
                                   events, error))
        << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, InputScript::Event::Kind::Touch);
    EXPECT_EQ(events[0].phase, TouchPhase::Began);
    EXPECT_EQ(events[1].location, Vec2(250.5f, 120));
    EXPECT_EQ(events[2].kind, InputScript::Event::Kind::Key);
    EXPECT_EQ(events[2].key, KeyCode::Right);
    EXPECT_TRUE(events[2].pressed);
    EXPECT_EQ(events[3].key, KeyCode::Escape);
    EXPECT_FALSE(events[3].pressed);
    EXPECT_EQ(events[4].frame, 12u);
    EXPECT_EQ(events[4].phase, TouchPhase::Ended);
}

TEST(InputScript, RefusesABadLineNamingIt)
{
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"5 down 1", "line 1: expected \"frame down x y\""},
        {"5 down 1 2 3", "line 1: expected \"frame down x y\""},
        {"x down 1 2", "line 1: \"x\" is not a frame number"},
        {"-3 down 1 2", "line 1: \"-3\" is not a frame number"},
        {"3 hop 1 2", "line 1: unknown event \"hop\""},
        {"3", "line 1: expected \"frame down|move|up x y\" or \"frame key NAME down|up\""},
        {"3 key f13 down", "line 1: unknown key \"f13\""},
        {"3 key left sideways", "line 1: a key goes \"down\" or \"up\", not \"sideways\""},
        {"3 key left", "line 1: expected \"frame key NAME down|up\""},
        {"5 down 1 2\n# later\n3 up 1 2", "line 3: frame 3 comes after frame 5; lines must be in frame order"},
    };
    for (const Case& c : cases) {
        std::vector<InputScript::Event> events;
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, events, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(events.empty()) << c.text;
    }
    std::vector<InputScript::Event> events;
    std::string error;
    // A file that cannot be opened has no line to name, so the message stands without a number.
    EXPECT_FALSE(InputScript::load("/nonexistent/input.txt", events, error));
    EXPECT_EQ(error, "cannot be read");
}

// A scripted key reaches the game the way a pressed one does: it steers the synthetic finger.
TEST(InputScript, ScriptedKeysSteerInAHeadlessRun)
{
    HeadlessRunner runner(false);
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    std::vector<Vec2> seen;
    int touchesDown = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        // The synthetic finger comes down as well, so only id 0, the scripted touch, is counted.
        touchesDown += t->getId() == 0 ? 1 : 0;
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        if (t->getId() == GameInput::kFingerId) seen.push_back(t->getLocation());
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    // Needed before the script runs: while steering is off a held key moves no finger.
    director->getGameInput()->setSteering(true);

    std::vector<InputScript::Event> events;
    std::string error;
    // The key goes down before the step of frame 2 and up before that of frame 12, so it is held
    // for frames 2 to 11, ten steps.
    ASSERT_TRUE(InputScript::parse("2 key up down\n2 down 10 10\n12 key up up\n", events, error)) << error;
    runner.setScript(events);
    // Runs well past frame 12, so a finger that kept moving after the release would show up as
    // extra moves.
    runner.step(20);
    EXPECT_EQ(touchesDown, 1);
    ASSERT_EQ(seen.size(), 10u) << "held from the step of frame 2 to the step of frame 12";
    // Starting at the centre height of 400, ten steps of 1/60 second at the default speed.
    EXPECT_FLOAT_EQ(seen.back().y, 400 + 10 * GameInput::kDefaultSpeed / 60);
}

}  // namespace
