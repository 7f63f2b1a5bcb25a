// A scene's transform pass: after it, every node that will be drawn holds the transform its place in
// the tree gives it, however the tree was moved, reparented, hidden, reordered or pruned since the last
// pass.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "support/EngineTest.h"
#include "ui/Widget.h"

using namespace engine;

namespace {

class TransformPassTest : public EngineTest {
protected:
    Scene* scene = nullptr;
    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
    }
    static bool drawn(const Node* n)
    {
        for (; n; n = n->getParent())
            if (!n->isVisible()) return false;
        return true;
    }
    // The model-view the pass must leave: the view times the node's place in its tree.
    static ::testing::AssertionResult placed(const Node* n, const AffineTransform& view = AffineTransform::IDENTITY)
    {
        AffineTransform want = view.concat(n->getNodeToWorldTransform());
        const AffineTransform& got = n->getModelViewTransform();
        auto near = [](float a, float b) { return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::fabs(a)); };
        if (near(want.a, got.a) && near(want.b, got.b) && near(want.c, got.c) && near(want.d, got.d) &&
            near(want.tx, got.tx) && near(want.ty, got.ty))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "'" << n->getName() << "' at (" << got.tx << ", " << got.ty
                                             << "), its place says (" << want.tx << ", " << want.ty << ")";
    }
};

TEST_F(TransformPassTest, ReparentedAndHiddenNodesFollowTheirNewPlace)
{
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    a->setPosition(100, 0);
    b->setPosition(0, 200);
    b->setRotation(90);
    child->setPosition(10, 0);
    grandchild->setPosition(0, 5);
    scene->addChild(a);
    scene->addChild(b);
    a->addChild(child);
    child->addChild(grandchild);
    scene->updateTransforms(AffineTransform::IDENTITY);
    EXPECT_TRUE(placed(grandchild));

    // Moved under b without moving itself: it and its child take b's transform.
    RefPtr<Node> keep(child);
    child->removeFromParentAndCleanup(false);
    b->addChild(child);
    scene->updateTransforms(AffineTransform::IDENTITY);
    EXPECT_TRUE(placed(child));
    EXPECT_TRUE(placed(grandchild));
    a->setPosition(300, 300);
    scene->updateTransforms(AffineTransform::IDENTITY);
    EXPECT_TRUE(placed(grandchild)) << "the old parent no longer carries it";

    // Hidden while its parent moves, then shown: it is where its parent now puts it.
    child->setVisible(false);
    b->setPosition(50, 50);
    scene->updateTransforms(AffineTransform::IDENTITY);
    b->setScale(2);
    scene->updateTransforms(AffineTransform::IDENTITY);
    child->setVisible(true);
    scene->updateTransforms(AffineTransform::IDENTITY);
    EXPECT_TRUE(placed(child));
    EXPECT_TRUE(placed(grandchild));

    // A new view recomputes everything under it.
    AffineTransform view = AffineTransform::makeTranslation(0, 800).scaled(1, -1);
    scene->updateTransforms(view);
    EXPECT_TRUE(placed(grandchild, view));
}

// A widget with parts of its own, which are not its children.
class PartedWidget : public ui::Widget {
public:
    static PartedWidget* create()
    {
        auto* w = new PartedWidget;
        w->init();
        w->autorelease();
        return w;
    }
    using ui::Widget::addProtectedChild;
    using ui::Widget::removeProtectedChild;
};

TEST_F(TransformPassTest, AWidgetsPartsMoveWithIt)
{
    PartedWidget* w = PartedWidget::create();
    Node* part = Node::create();
    part->setPosition(4, 4);
    w->addProtectedChild(part);
    scene->addChild(w);
    w->setPosition(40, 60);
    scene->updateTransforms(AffineTransform::IDENTITY);
    AffineTransform want = w->getNodeToWorldTransform().concat(part->getNodeToParentTransform());
    EXPECT_FLOAT_EQ(part->getModelViewTransform().tx, want.tx);
    EXPECT_FLOAT_EQ(part->getModelViewTransform().ty, want.ty);

    // A part taken away and freed is gone from the pass's index (the sanitiser would see a stale one).
    w->removeProtectedChild(part);
    w->setPosition(0, 0);
    scene->updateTransforms(AffineTransform::IDENTITY);
    EXPECT_FLOAT_EQ(w->getModelViewTransform().tx, 0);
}

// Random trees mutated at random between passes; after each pass every drawn node is where its place
// says, and nodes removed and freed in between are never touched.
TEST_F(TransformPassTest, EveryDrawnNodeIsPlacedAfterAnyEdits)
{
    std::mt19937 rng(5);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    auto uniform = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(rng() % 1000) / 1000.0f; };
    std::vector<RefPtr<Node>> pool;  // every node made, attached or not
    for (int i = 0; i < 40; ++i) {
        RefPtr<Node> n(Node::create());
        n->setName("n" + std::to_string(i));
        n->setPosition(uniform(-50, 50), uniform(-50, 50));
        pool.push_back(n);
        (i == 0 ? static_cast<Node*>(scene) : pool[pick(pool.size() - 1)].get())->addChild(n.get());
    }
    auto isAncestor = [](const Node* a, const Node* of) {
        for (const Node* p = of; p; p = p->getParent())
            if (p == a) return true;
        return false;
    };
    for (int round = 0; round < 300; ++round) {
        for (int edit = 0; edit < 3; ++edit) {
            Node* n = pool[pick(pool.size())].get();
            switch (pick(8)) {
            case 0: n->setPosition(uniform(-80, 80), uniform(-80, 80)); break;
            case 1: n->setRotation(uniform(0, 360)); break;
            case 2: n->setScale(uniform(0.5f, 2)); break;
            case 3: n->setVisible(!n->isVisible()); break;
            case 4: n->setLocalZOrder(static_cast<int>(pick(5)) - 2); break;
            case 5: {  // reparent anywhere but under itself
                Node* to = pick(4) == 0 ? static_cast<Node*>(scene) : pool[pick(pool.size())].get();
                if (isAncestor(n, to)) break;
                if (n->getParent()) n->removeFromParentAndCleanup(false);
                to->addChild(n);
                break;
            }
            case 6:  // detach
                if (n->getParent()) n->removeFromParentAndCleanup(false);
                break;
            default: {  // drop a detached node for good and make a fresh one in its place
                std::size_t k = pick(pool.size());
                if (pool[k]->getParent()) break;
                RefPtr<Node> fresh(Node::create());
                fresh->setName("fresh" + std::to_string(round));
                pool[k] = fresh;
                scene->addChild(fresh.get());
                break;
            }
            }
        }
        scene->updateTransforms(AffineTransform::IDENTITY);
        for (const RefPtr<Node>& n : pool) {
            if (!drawn(n.get()) || !isAncestor(scene, n.get())) continue;
            ASSERT_TRUE(placed(n.get())) << "round " << round;
        }
    }
}

// A node that is turned, scaled or placed by its corner, moved in the same frame, and then set back:
// each pass leaves it and its child where their places say (a moved-only shortcut taken while the
// node is turned, or kept after it, would put them elsewhere).
TEST_F(TransformPassTest, TurningScalingOrPlacingByTheCornerAndBackKeepsNodesPlaced)
{
    struct Case {
        const char* name;
        void (*change)(Node*);
        void (*undo)(Node*);
    };
    const Case cases[] = {
        {"rotation", [](Node* n) { n->setRotation(30); }, [](Node* n) { n->setRotation(0); }},
        {"scale x", [](Node* n) { n->setScaleX(2); }, [](Node* n) { n->setScaleX(1); }},
        {"scale y", [](Node* n) { n->setScaleY(0.5f); }, [](Node* n) { n->setScaleY(1); }},
        {"corner", [](Node* n) { n->setIgnoreAnchorPointForPosition(true); },
         [](Node* n) { n->setIgnoreAnchorPointForPosition(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = Node::create();
        Node* node = Node::create();
        Node* child = Node::create();
        node->setName("node");
        child->setName("child");
        node->setContentSize(Size(10, 20));
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        child->setPosition(3, 4);
        scene->addChild(parent);
        parent->addChild(node);
        node->addChild(child);
        parent->setPosition(100, 50);
        scene->updateTransforms(AffineTransform::IDENTITY);
        float x = 5;
        for (void (*edit)(Node*) : {c.change, c.undo}) {
            edit(node);
            node->setPosition(x += 7, 9);
            scene->updateTransforms(AffineTransform::IDENTITY);
            EXPECT_TRUE(placed(node));
            EXPECT_TRUE(placed(child));
        }
        parent->removeFromParent();
    }
}

}  // namespace
