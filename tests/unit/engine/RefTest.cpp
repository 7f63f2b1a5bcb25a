/*
 * Checks reference counting by watching when objects die. Tracked nodes add to a counter in their
 * destructor, and the tests drain the autorelease pool by hand or by stepping frames, then compare
 * the counter or the number of live objects with what the remaining holders allow.
 */
#include <gtest/gtest.h>

#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/RefPtr.h"
#include "base/Vector.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class RefTest : public EngineTest {};

class Tracked : public Node {
public:
    static Tracked* create(int* deaths)
    {
        auto* t = new Tracked;
        t->_deaths = deaths;
        t->autorelease();
        return t;
    }
    ~Tracked() override { ++*_deaths; }

private:
    // Points at a counter in the test body, which must outlive the node.
    int* _deaths = nullptr;
};

TEST_F(RefTest, AutoreleasedObjectsDieAtTheDrainUnlessHeld)
{
    int deaths = 0;
    Tracked::create(&deaths);
    Tracked* kept = Tracked::create(&deaths);
    kept->retain();
    EXPECT_EQ(deaths, 0);
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(deaths, 1);
    // The drain took away the pool's reference, leaving the one from retain.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(deaths, 2);
}

TEST_F(RefTest, ParentsVectorsAndPointersHoldReferences)
{
    int deaths = 0;
    Node* parent = Node::create();
    parent->retain();
    Tracked* child = Tracked::create(&deaths);
    parent->addChild(child);
    Vector<Node*> list;
    list.pushBack(child);
    RefPtr<Node> ptr(child);
    AutoreleasePool::getInstance()->clear();
    // One each from the parent, the vector and the pointer; the pool's own is gone.
    EXPECT_EQ(child->getReferenceCount(), 3u);

    parent->removeChild(child);
    list.clear();
    EXPECT_EQ(deaths, 0);
    ptr.reset();
    EXPECT_EQ(deaths, 1);
    parent->release();
}

TEST_F(RefTest, SceneTreeWithActionsFreesEverything)
{
    // A baseline, since objects made before this test may still be alive.
    int before = Ref::liveCount();
    {
        Scene* scene = runScene();
        for (int i = 0; i < 20; ++i) {
            Node* n = Node::create();
            n->runAction(RepeatForever::create(MoveBy::create(1, Vec2(1, 0))));
            n->schedule([](float) {}, "noop");
            scene->addChild(n);
        }
        step(10);
    }
    // The reset lets go of the scene and the drain of what was autoreleased, so both must come
    // before the count.
    Director::getInstance()->reset();
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(RefTest, NodeReleasedByItsOwnActionIsSafe)
{
    int deaths = 0;
    Scene* scene = runScene();
    Tracked* t = Tracked::create(&deaths);
    scene->addChild(t);
    // The node leaves its parent in the middle of its own sequence, with a move still queued
    // behind; it must survive until the action code is done with it, and then die exactly once.
    t->runAction(Sequence::create({DelayTime::create(0.05f), RemoveSelf::create(), MoveBy::create(0.1f, Vec2(5, 5))}));
    step(10);
    EXPECT_EQ(deaths, 1);
}

}  // namespace
