/*
 * Checks how held keys, gamepad buttons and sticks become one direction, a synthetic touch and
 * named actions. Raw input goes into the Director's GameInput through keyChanged, buttonChanged
 * and stickMoved and is remembered as held until it is let go or reset. The synthetic finger
 * follows that direction when a step runs, and its touches, the key events and the actions reach
 * listeners on a scene node through the EventDispatcher. Those listeners write into logs kept by
 * the fixture, so the tests can compare order as well as content. What is pressed before or
 * between steps therefore decides the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "platform/HeadlessRunner.h"
#include "platform/GLView.h"
#include "scene/PlayInput.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// The listeners made here capture the fixture and write straight into its two vectors, so several
// nodes can share one log and the order between them stays visible.
class GameInputTest : public EngineTest {
protected:
    // Begins, ends, cancels, keys and actions in the order heard. Moves are kept out, so after
    // many steps log.back() is still the last event of another kind.
    std::vector<std::string> log;
    // Locations of the moves heard, without finger id or node name; a count is only meaningful
    // while a single finger moves.
    std::vector<Vec2> moves;
    // Asked of the Director on each call, not cached, so a test can go on using it after
    // Director::reset().
    GameInput* input() { return Director::getInstance()->getGameInput(); }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A node that claims every touch, like the game layer, and logs what it hears.
    Node* listeningNode(Scene* scene, const std::string& name)
    {
        Node* node = Node::create();
        scene->addChild(node);
        auto* l = EventListenerTouchOneByOne::create();
        // Returning true claims the touch; without that claim the moved, ended and cancelled
        // callbacks below would not be called for it.
        l->onTouchBegan = [this, name](Touch* t, Event*) {
            log.push_back(name + ":began " + std::to_string(t->getId()));
            return true;
        };
        l->onTouchMoved = [this](Touch* t, Event*) { moves.push_back(t->getLocation()); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        auto* keys = EventListenerKeyboard::create();
        // Logs the key as the dispatcher reports it, which need not be the one passed to
        // keyChanged: Escape arrives as "back".
        keys->onKeyPressed = [this](KeyCode k, Event*) { log.push_back(std::string("key ") + keyCodeName(k)); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { log.push_back(std::string("release ") + keyCodeName(k)); };
        dispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
        auto* actions = EventListenerAction::create();
        actions->onAction = [this](const std::string& a, Event*) { log.push_back("action " + a); };
        dispatcher()->addEventListenerWithSceneGraphPriority(actions, node);
        return node;
    }
    void TearDown() override
    {
        // Bindings sit in the Director's GameInput and not in the fixture object, so they are
        // removed explicitly, before the base class tears the engine down.
        input()->clearBindings();
        EngineTest::TearDown();
    }
};

// Compares each axis within 1e-4, since directions come from square roots and positions from
// added-up steps; the label tells which case failed.
void expectNear(const Vec2& got, const Vec2& want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

TEST_F(GameInputTest, HeldKeysGiveOneDirectionOfAtMostUnitLength)
{
    // Up and Right together give (1, 1), whose length is the square root of 2; scaled to length 1
    // each part is about 0.7071.
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<KeyCode> held;
        Vec2 direction;
    } cases[] = {
        {{KeyCode::Right}, {1, 0}},
        {{KeyCode::A}, {-1, 0}},
        {{KeyCode::W}, {0, 1}},
        {{KeyCode::Down}, {0, -1}},
        {{KeyCode::Up, KeyCode::Right}, {d, d}},  // diagonals are as fast as straight lines
        {{KeyCode::S, KeyCode::A}, {-d, -d}},
        {{KeyCode::Left, KeyCode::Right}, {0, 0}},
        {{KeyCode::Up, KeyCode::W}, {0, 1}},  // two keys for one way do not add up
        {{KeyCode::K, KeyCode::Space}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Keys stay held until released, so without this the keys of one case would add to the
        // next.
        input()->reset();
        std::string what;
        for (KeyCode k : c.held) {
            input()->keyChanged(k, true);
            what += std::string(keyCodeName(k)) + " ";
        }
        expectNear(input()->getDirection(), c.direction, what);
    }
    // Letting go of one of two keys for the same way keeps it.
    input()->reset();
    input()->keyChanged(KeyCode::Left, true);
    input()->keyChanged(KeyCode::A, true);
    // Left is still down, so the direction has to stay (-1, 0): releasing A may not clear the
    // whole leftward way.
    input()->keyChanged(KeyCode::A, false);
    expectNear(input()->getDirection(), Vec2(-1, 0), "left held, a released");
}

TEST_F(GameInputTest, SteeringMovesASyntheticFingerAtItsSpeedOnlyWhileOn)
{
    Scene* scene = runScene();
    listeningNode(scene, "game");
    // Pressed before steering is on and not pressed again: the later moves show that the held
    // state is used, not the press itself.
    input()->keyChanged(KeyCode::Right, true);
    step(10);
    EXPECT_TRUE(moves.empty()) << "steering is off: keys move nothing";

    input()->setSteering(true);
    step(30);
    // The finger comes down and makes its first move within the same step, so 30 steps give 30
    // moves. The assert also guards front() and back() against an empty vector.
    ASSERT_EQ(moves.size(), 30u);
    EXPECT_EQ(log.back(), "game:began " + std::to_string(GameInput::kFingerId));
    // From the centre of the design area, 450 points a second.
    expectNear(moves.front(), Vec2(240 + 7.5f, 400), "first step");
    // A step is 1/60 second, so 450 points a second is 7.5 a step and 30 steps reach x = 240 + 225
    // = 465.
    expectNear(moves.back(), Vec2(240 + 30 * 7.5f, 400), "after half a second");

    input()->keyChanged(KeyCode::Right, false);
    input()->keyChanged(KeyCode::Up, true);
    input()->keyChanged(KeyCode::Up, false);  // pressed and let go between two steps
    // By now nothing is held: the tap on Up came and went before the step could see it, so the
    // finger lifts.
    step(1);
    EXPECT_EQ(log.back(), "game:ended");
    EXPECT_FALSE(dispatcher()->isTouchActive(GameInput::kFingerId));

    // The next press comes down again where the game wants it.
    input()->setAnchor(Vec2(100, 100));
    // 60 points a second is one point a step, which takes the finger from (100, 100) down to (100,
    // 99).
    input()->setSpeed(60);
    input()->keyChanged(KeyCode::Down, true);
    step(1);
    expectNear(moves.back(), Vec2(100, 99), "new anchor, new speed");
    input()->setSteering(false);
    step(1);
    EXPECT_EQ(log.back(), "game:ended");
}

TEST_F(GameInputTest, AFingerCancelledByASceneChangeComesDownOnTheNextScene)
{
    Scene* first = runScene();
    listeningNode(first, "first");
    input()->setSteering(true);
    input()->keyChanged(KeyCode::Left, true);
    step(2);
    Scene* second = Scene::create();
    listeningNode(second, "second");
    Director::getInstance()->replaceScene(second);
    // Drops the two moves made on the first scene, so that the count below covers the three steps
    // after the replacement.
    moves.clear();
    step(3);
    // The key is pressed once and never again, so "key left" appears once; the second scene gets
    // its own began because the key is still held.
    EXPECT_EQ(log, (std::vector<std::string>{"key left", "first:began 1000", "first:cancelled", "second:began 1000"}));
    EXPECT_EQ(moves.size(), 3u) << "the finger keeps moving on the new scene";
}

TEST_F(GameInputTest, BoundKeysAndButtonsRaiseTheirActionOncePerPress)
{
    Scene* scene = runScene();
    listeningNode(scene, "game");
    input()->bindKey(KeyCode::K, "killer");
    input()->bindKey(KeyCode::Escape, "pause");
    input()->bindButton(GamepadButton::A, "killer");
    input()->bindButton(GamepadButton::Start, "pause");

    input()->keyChanged(KeyCode::K, true);
    input()->keyChanged(KeyCode::K, true);  // still held: no second action
    input()->keyChanged(KeyCode::K, false);
    input()->keyChanged(KeyCode::L, true);  // not bound
    input()->keyChanged(KeyCode::Escape, true);
    input()->keyChanged(KeyCode::Backspace, true);
    // The key event comes before the action it raises. The repeated press of K is still reported
    // as a key but raises no second action, and L, being unbound, gives only its key event.
    EXPECT_EQ(log, (std::vector<std::string>{"key k", "action killer", "key k", "release k", "key l", "key back",
                                             "action pause", "key back"}))
        << "Escape and Backspace are the back key to keyboard listeners";

    log.clear();
    input()->buttonChanged(3, GamepadButton::A, true);
    input()->buttonChanged(3, GamepadButton::A, false);
    input()->buttonChanged(3, GamepadButton::Back, true);
    input()->buttonChanged(3, GamepadButton::Back, false);
    input()->buttonChanged(3, GamepadButton::Start, true);
    input()->buttonChanged(3, GamepadButton::Y, true);
    // Bound buttons give their action without a key event, and letting go of A logs nothing. Back
    // acts as the back key with press and release, while the unbound Y stays silent.
    EXPECT_EQ(log, (std::vector<std::string>{"action killer", "key back", "release back", "action pause"}));
}

// Pushing the stick past the dead zone starts from zero again: with a zone of 0.25, a push of
// 0.625 gives (0.625 - 0.25) / 0.75 = 0.5. A full diagonal is cut to length 1, as with keys.
TEST_F(GameInputTest, StickSteersInProportionPastItsDeadZoneAndAnUnpluggedPadLetsGo)
{
    struct Case {
        Vec2 stick;
        Vec2 direction;
    } cases[] = {
        {{0.2f, 0}, {0, 0}},  // inside the dead zone
        {{1, 0}, {1, 0}},
        {{0.625f, 0}, {0.5f, 0}},
        {{0, -1}, {0, -1}},
        {{1, 1}, {std::sqrt(0.5f), std::sqrt(0.5f)}},
    };
    for (const Case& c : cases) {
        // A new position replaces the old one of the same pad, so no reset is needed between
        // cases. The last one, (1, 1), stays in force for pad 7 after the loop.
        input()->stickMoved(7, c.stick);
        expectNear(input()->getDirection(), c.direction,
                   "stick " + std::to_string(c.stick.x) + ", " + std::to_string(c.stick.y));
    }
    input()->buttonChanged(7, GamepadButton::DpadUp, true);
    input()->buttonChanged(8, GamepadButton::DpadLeft, true);  // a second controller adds its way
    Scene* scene = runScene();
    listeningNode(scene, "game");
    input()->buttonChanged(7, GamepadButton::Back, true);
    // Pad 7 still has its stick pushed, d-pad up and Back held. Removing it must drop all three,
    // and the held Back has to be heard as released.
    input()->padRemoved(7);
    expectNear(input()->getDirection(), Vec2(-1, 0), "only the second pad's d-pad is left");
    EXPECT_EQ(log, (std::vector<std::string>{"key back", "release back"}));

    // Pad 8's d-pad is still held at this point, so the zero direction below comes from the reset
    // alone.
    Director::getInstance()->reset();
    expectNear(input()->getDirection(), Vec2(0, 0), "reset lets go of everything");
    EXPECT_FALSE(input()->isSteering());
}

// The play layer's marker: steering, a hidden arrow and its actions only while its scene runs.
TEST_F(GameInputTest, PlayInputSteersHidesTheArrowAndHearsActionsOnlyWhileOnScreen)
{
    // This runner supplies the view whose cursor is checked, and its own step() drives the frames
    // here instead of the fixture's.
    HeadlessRunner runner(true);
    GLView* view = Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    input()->bindKey(KeyCode::K, "killer");
    std::vector<std::string> heard;
    Scene* game = Scene::create();
    listeningNode(game, "game");
    game->addChild(PlayInput::create([&](const std::string& a) { heard.push_back(a); }));
    Director::getInstance()->runWithScene(game);
    runner.step(1);
    EXPECT_TRUE(input()->isSteering());
    EXPECT_FALSE(view->isCursorVisible());
    input()->keyChanged(KeyCode::K, true);
    // Let go so that the next press of K counts as new; a key still held would raise no action.
    input()->keyChanged(KeyCode::K, false);
    EXPECT_EQ(heard, std::vector<std::string>{"killer"});

    // A pause scene pushed over the game: no steering, the arrow back, actions not heard by the game.
    input()->keyChanged(KeyCode::Up, true);
    runner.step(1);
    EXPECT_TRUE(input()->isFingerDown());
    // The pushed scene has no PlayInput, and the game scene stays on the stack with its node,
    // ready to take over again after popScene.
    Director::getInstance()->pushScene(Scene::create());
    runner.step(1);
    EXPECT_FALSE(input()->isSteering());
    EXPECT_FALSE(input()->isFingerDown());
    EXPECT_TRUE(view->isCursorVisible());
    input()->keyChanged(KeyCode::K, true);
    input()->keyChanged(KeyCode::K, false);
    // K is still bound and was pressed again; the count stays at 1 because the game's PlayInput no
    // longer listens.
    EXPECT_EQ(heard.size(), 1u);

    Director::getInstance()->popScene();
    runner.step(1);
    EXPECT_TRUE(input()->isSteering());
    // No new key event was sent after the pop, so the finger can only come down from the
    // remembered state of Up.
    EXPECT_TRUE(input()->isFingerDown()) << "Up is still held";
    EXPECT_FALSE(view->isCursorVisible());
    input()->keyChanged(KeyCode::K, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"killer", "killer"}));
}

}  // namespace
