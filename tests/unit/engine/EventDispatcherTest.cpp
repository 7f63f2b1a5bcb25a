/*
 * These tests feed raw touches and keys to the director's event dispatcher and check which
 * listeners hear them, and in what order. Listeners tied to nodes are called from the topmost
 * drawn node down, between those with negative and those with positive fixed priorities. The
 * answer to a touch's beginning decides whether a listener hears the rest of that touch, and a
 * swallowing claim hides it from the listeners below. Most tests write callbacks as "name:phase"
 * into the fixture's log. Scene changes need a step before the new scene's listeners are tried.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class EventDispatcherTest : public EngineTest {
protected:
    std::vector<std::string> log;
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // The claim flag is what onTouchBegan returns, and swallow decides whether a claimed touch
    // stops there. The callbacks capture the fixture and append to its log, so the listener must
    // not be called after the test has ended.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool claim, bool swallow)
    {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // The touch id is fixed at 0, so Began, Moved and Ended sent in a row belong to one finger.
    void touch(TouchPhase phase, float x = 10, float y = 10) { dispatcher()->handleTouch(phase, 0, Vec2(x, y)); }
};

TEST_F(EventDispatcherTest, TopmostNodeHearsFirstAndSwallows)
{
    Scene* scene = runScene();
    Node* back = Node::create();
    Node* front = Node::create();
    Node* frontChild = Node::create();
    scene->addChild(front, 2);
    scene->addChild(back, 1);
    front->addChild(frontChild, -1);  // drawn before front, so below it
    listen(back, "back", true, false);
    listen(frontChild, "frontChild", true, false);
    // Both other listeners would claim the touch too, so their absence from the log comes from
    // front swallowing it, not from their own answers.
    listen(front, "front", true, true);

    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"front:began", "front:moved", "front:ended"}));
}

TEST_F(EventDispatcherTest, ListenersHearInReverseDrawOrderBetweenTheFixedPriorities)
{
    // Drawn: c (below the scene's z 0), the scene, a1 (below a), a, a2x (below a2), a2, then b, which
    // came after a at the same z. A touch goes from the top of that order down.
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* a1 = Node::create();
    Node* a2 = Node::create();
    Node* a2x = Node::create();
    Node* away = Node::create();  // in no scene: hears nothing
    // With no parent to hold it, the node needs a reference of its own until the release at the
    // end.
    away->retain();
    scene->addChild(a, 1);
    scene->addChild(b, 1);
    scene->addChild(c, -1);
    a->addChild(a2, 0);
    a->addChild(a1, -1);
    a2->addChild(a2x, -5);
    // Registered in an order unlike the draw order, so the result can't come from registration.
    // The exception is b, which has two listeners: on the same node the later one hears first. No
    // listener claims, so the touch travels through the whole list.
    for (auto [node, name] : std::vector<std::pair<Node*, std::string>>{
             {a2x, "a2x"}, {b, "b"}, {a, "a"}, {scene, "scene"}, {c, "c"}, {a1, "a1"}, {a2, "a2"}, {away, "away"},
             {b, "b-later"}})
        listen(node, name, false, false);
    // Fixed priorities belong to no node: -1 is heard before all the scene's listeners and 1 after
    // them.
    auto fixed = [this](int priority, const std::string& name) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            log.push_back(name + ":began");
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
    };
    fixed(1, "after");
    fixed(-1, "before");

    touch(TouchPhase::Began);
    EXPECT_EQ(log, (std::vector<std::string>{"before:began", "b-later:began", "b:began", "a2:began", "a2x:began",
                                             "a:began", "a1:began", "scene:began", "c:began", "after:began"}));
    away->release();
}

TEST_F(EventDispatcherTest, NonSwallowingClaimsShareTheTouch)
{
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(c);
    listen(a, "a", true, false);
    listen(b, "b", false, false);  // declines: hears nothing more of this touch
    listen(c, "c", true, false);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    // With equal z the node added last is on top, so the order is c, b, a. All three hear the
    // beginning because nobody swallows, but only the two that claimed hear the end.
    EXPECT_EQ(log, (std::vector<std::string>{"c:began", "b:began", "a:began", "c:ended", "a:ended"}));
}

TEST_F(EventDispatcherTest, TouchesCarryPreviousLocation)
{
    Scene* scene = runScene();
    Vec2 prev, now;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    // Each move overwrites both values, so the checks see the last one. The previous location must
    // be that of the move before, (110, 95), and not the starting point (100, 100).
    l->onTouchMoved = [&](Touch* t, Event*) {
        prev = t->getPreviousLocation();
        now = t->getLocation();
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Moved, 110, 95);
    touch(TouchPhase::Moved, 130, 90);
    EXPECT_EQ(prev, Vec2(110, 95));
    EXPECT_EQ(now, Vec2(130, 90));
}

TEST_F(EventDispatcherTest, ListenersOfScenesBelowAPushAreDeaf)
{
    Scene* first = runScene();
    listen(first, "first", true, false);
    Scene* second = Scene::create();
    // The first scene stays on the stack with its listener still registered, but it is no longer
    // running. After the pop the same listener hears again without being added a second time.
    Director::getInstance()->pushScene(second);
    step(1);
    listen(second, "second", true, false);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    Director::getInstance()->popScene();
    step(1);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"second:began", "second:ended", "first:began", "first:ended"}));
}

// A finger held while the scene changes under it (push, pop, replace) is cancelled for the old
// scene's listeners; its later moves and its end reach nobody, and the next touch begins afresh.
TEST_F(EventDispatcherTest, TouchHeldAcrossASceneChangeIsCancelled)
{
    enum class Change { Push, Replace, Pop };
    for (Change change : {Change::Push, Change::Replace, Change::Pop}) {
        log.clear();
        // Every round starts from a fresh director, so scenes and held touches of the previous
        // change can't leak into the next.
        Director::getInstance()->reset();
        runScene();
        // A pop needs a scene underneath to return to, since popping the last one ends the
        // director.
        if (change == Change::Pop) {
            Director::getInstance()->pushScene(Scene::create());
            step(1);
        }
        Scene* current = Director::getInstance()->getRunningScene();
        listen(current, "old", true, true);
        touch(TouchPhase::Began);
        touch(TouchPhase::Moved);
        if (change == Change::Push) Director::getInstance()->pushScene(Scene::create());
        if (change == Change::Replace) Director::getInstance()->replaceScene(Scene::create());
        if (change == Change::Pop) Director::getInstance()->popScene();
        step(1);
        Scene* next = Director::getInstance()->getRunningScene();
        ASSERT_NE(next, current);
        // Added while the finger is still down. This listener never heard the beginning, so the
        // Moved and Ended that follow must not reach it, although it would claim and swallow.
        listen(next, "new", true, true);
        touch(TouchPhase::Moved);
        touch(TouchPhase::Ended);
        touch(TouchPhase::Began);
        touch(TouchPhase::Ended);
        // The cancel stands where the old listener's end would have been, once only. The second
        // Began then goes to the new scene alone.
        EXPECT_EQ(log, (std::vector<std::string>{"old:began", "old:moved", "old:cancelled", "new:began", "new:ended"}))
            << "change " << static_cast<int>(change);
    }
}

TEST_F(EventDispatcherTest, RemovingAListenerInsideItsCallbackIsSafe)
{
    Scene* scene = runScene();
    auto* l = EventListenerTouchOneByOne::create();
    int began = 0;
    // The listener takes itself out while the dispatcher is in the middle of calling it, and then
    // still claims the touch. The Ended that follows finds it removed, and the second Began must
    // not raise the count above 1.
    l->onTouchBegan = [&](Touch*, Event*) {
        ++began;
        dispatcher()->removeEventListener(l);
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    touch(TouchPhase::Began);
    EXPECT_EQ(began, 1);
}

TEST_F(EventDispatcherTest, BackKeyReachesKeyboardListeners)
{
    Scene* scene = runScene();
    std::vector<KeyCode> released;
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(code); };
    dispatcher()->addEventListenerWithSceneGraphPriority(k, scene);
    // True is the press and false the release. Only onKeyReleased is set, so the pair of calls
    // leaves one entry.
    dispatcher()->handleKey(KeyCode::Back, true);
    dispatcher()->handleKey(KeyCode::Back, false);
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Back}));
}

}  // namespace
