/*
 * Checks the node tree: draw order, transforms, the cascade of opacity and colour, lookup, and
 * what removal does to actions and schedules; the last test covers rectangle overlap. Draw order
 * is observed through Probe nodes, which write their names to a log instead of drawing. Most tests
 * work on loose nodes that are never shown, while the removal test needs a running scene, because
 * actions and schedules advance only as frames are stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/IntervalActions.h"
#include "base/Vector.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class NodeTest : public EngineTest {};

// Records the order in which nodes are drawn.
class Probe : public Node {
public:
    // The log is borrowed and must outlive any visit of the probe. The probe itself is
    // autoreleased, so a root without a parent has to be retained by the test.
    static Probe* create(std::vector<std::string>* log, const std::string& name)
    {
        auto* p = new Probe;
        p->_log = log;
        p->setName(name);
        p->autorelease();
        return p;
    }
    // Ignores the renderer, which is why the tests can pass null to visit.
    void draw(Renderer*, const AffineTransform&, uint32_t) override { _log->push_back(getName()); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, VisitOrderFollowsZThenInsertion)
{
    std::vector<std::string> drawn;
    Probe* root = Probe::create(&drawn, "root");
    root->retain();
    root->addChild(Probe::create(&drawn, "a"), 1);
    root->addChild(Probe::create(&drawn, "b"), -1);
    root->addChild(Probe::create(&drawn, "c"), 1);
    root->addChild(Probe::create(&drawn, "d"), 0);
    Probe* e = Probe::create(&drawn, "e");
    root->addChild(e, -1);
    // Children with a negative z come before the parent's own draw and the others after it: b and
    // e at -1, root, d at 0, then a and c at 1, equals in the order they were added.
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "e", "root", "d", "a", "c"}));

    // Reordering to an equal z puts the node after its equals.
    drawn.clear();
    // The z was 1 already; setting it again still counts as a reorder and moves a behind c.
    root->getChildByName("a")->setLocalZOrder(1);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "e", "root", "d", "c", "a"}));

    drawn.clear();
    e->setVisible(false);
    root->visit(nullptr, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(drawn, (std::vector<std::string>{"b", "root", "d", "c", "a"}));
    root->release();
}

TEST_F(NodeTest, TransformsAndBoundingBox)
{
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 0);
    child->setRotation(90);  // clockwise
    parent->addChild(child);

    // In the parent: a 40x20 box turned a quarter clockwise about (10, 0) becomes 20 wide, 40 tall.
    Rect box = child->getBoundingBox();
    // The box is in the parent's space, so the parent's scale and position play no part: x is 10 -
    // 10 to 10 + 10, y is 0 - 20 to 0 + 20.
    EXPECT_NEAR(box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 20, 1e-4);
    EXPECT_NEAR(box.getMinY(), -20, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 20, 1e-4);

    // The child's right edge centre (40, 10) points down after a clockwise quarter turn.
    Vec2 world = child->convertToWorldSpace(Vec2(40, 10));
    // The point lies 20 to the right of the anchor; the turn makes that 20 down, which is (10,
    // -20) in the parent. Doubled and moved by (100, 200) it is (120, 160).
    EXPECT_NEAR(world.x, 100 + 2 * 10, 1e-3);
    EXPECT_NEAR(world.y, 200 - 2 * 20, 1e-3);
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 40, 1e-3);
    EXPECT_NEAR(back.y, 10, 1e-3);
    // The AR pair measures from the anchor point instead of the lower left corner; the round trip
    // must give back the point it started from.
    EXPECT_TRUE(child->convertToNodeSpaceAR(child->convertToWorldSpaceAR(Vec2(3, 4))).fuzzyEquals(Vec2(3, 4), 1e-3f));
}

TEST_F(NodeTest, OpacityAndColourCascade)
{
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    child->setOpacity(128);
    // 128 x 128 / 255 is 64.25, stored as 64. The grandchild's own opacity is 255, so it shows the
    // same 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(grandchild->getDisplayedColor(), Color3B(255, 0, 128));
    // The child stops passing its opacity on, so the grandchild falls back to its own 255.
    child->setCascadeOpacityEnabled(false);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);

    // A node added later picks up what its parent shows.
    Node* late = Node::create();
    parent->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, LookupAndRemovalWithCleanup)
{
    Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    Node* a = Node::create();
    parent->addChild(a, 0, 5);
    Node* b = Node::create();
    parent->addChild(b, 0, "bee");
    Node* deep = Node::create();
    b->addChild(deep, 0, "deep");
    EXPECT_EQ(parent->getChildByTag(5), a);
    EXPECT_EQ(parent->getChildByName("bee"), b);
    // getChildByName looks at direct children alone, while findDescendantByName also goes into
    // their subtrees.
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    EXPECT_EQ(parent->findDescendantByName("deep"), deep);
    EXPECT_EQ(parent->getChildByName("nothing"), nullptr);

    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    a->runAction(MoveBy::create(5, Vec2(100, 0)));
    // Keeps the node alive past its removal so that its state can still be read; the release
    // further down matches it.
    a->retain();
    parent->removeChildByTag(5);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(a->isScheduled("tick"));
    step(3);
    EXPECT_EQ(ticks, 0);
    a->release();

    // Without clean-up a removed node keeps its actions (paused) for a later parent.
    b->runAction(MoveBy::create(1, Vec2(10, 0)));
    // Holds b while it has no parent; once the scene has taken it this reference can go.
    b->retain();
    b->removeFromParentAndCleanup(false);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    scene->addChild(b);
    b->release();
    // Sixty steps are one second, the whole length of the move, so b has gone from 0 to 10.
    step(60);
    EXPECT_NEAR(b->getPositionX(), 10, 0.01f);
}

TEST(RectTest, TouchingCountsAndUnion)
{
    struct { Rect a, b; bool hit; } table[] = {
        {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), true},
        {Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), true},   // shared edge
        {Rect(0, 0, 10, 10), Rect(10, 10, 5, 5), true},  // shared corner
        {Rect(0, 0, 10, 10), Rect(10.01f, 0, 5, 5), false},
        {Rect(0, 0, 10, 10), Rect(-5, -5, 2, 2), false},
    };
    for (auto& row : table) {
        // Tested both ways round, since overlap must not depend on which rectangle asks.
        EXPECT_EQ(row.a.intersectsRect(row.b), row.hit);
        EXPECT_EQ(row.b.intersectsRect(row.a), row.hit);
    }
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint(Vec2(10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(Vec2(10.1f, 5)));
    // The union spans x 0..25 and y -5..10, hence origin (0, -5) and size 25 x 15.
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWithRect(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
}

}  // namespace
