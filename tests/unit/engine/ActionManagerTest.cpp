// The action manager's bookkeeping: the order runs step in, runs added or removed while a pass is under
// way, what an action's handle answers, and the game's own actions beside the engine's.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/RefPtr.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ActionManagerTest : public EngineTest {
protected:
    Scene* scene = nullptr;
    int frame = 0;
    std::vector<std::string> log;

    void SetUp() override
    {
        EngineTest::SetUp();
        scene = runScene();
    }
    Node* addNode()
    {
        Node* n = Node::create();
        scene->addChild(n);
        return n;
    }
    // One frame, numbered from 1.
    void frameStep(float dt = 1.0f / 60)
    {
        ++frame;
        step(1, dt);
    }
    CallFunc* note(const std::string& what)
    {
        return CallFunc::create([this, what] { log.push_back(what + "@" + std::to_string(frame)); });
    }
    static ActionManager* manager() { return Director::getInstance()->getActionManager(); }
};

TEST_F(ActionManagerTest, RunsStepInTheOrderTheirNodesAndTheyWereAdded)
{
    Node* a = addNode();
    Node* b = addNode();
    b->runAction(note("b1"));
    a->runAction(note("a1"));
    b->runAction(note("b2"));
    a->runAction(note("a2"));
    frameStep();
    // Nodes in the order they got their first action; a node's runs in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"b1@1", "b2@1", "a1@1", "a2@1"}));
}

// A callback on the middle node adds a run to the node named by `to`, during the first frame.
struct AddedCase {
    const char* name;
    const char* to;  // "earlier", "same", "later" (nodes with runs before, at, after the caller) or "new"
    int steppedIn;   // the frame the added run first steps
};

TEST_F(ActionManagerTest, ARunAddedDuringAPassStepsWhenItsNodesTurnIsStillToCome)
{
    const AddedCase cases[] = {
        {"node already stepped", "earlier", 2},
        {"the node stepping", "same", 2},
        {"node still to step", "later", 1},
        {"node new to the manager", "new", 2},
    };
    for (const AddedCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        frame = 0;
        Node* earlier = addNode();
        Node* same = addNode();
        Node* later = addNode();
        Node* fresh = addNode();
        for (Node* n : {earlier, same, later}) n->runAction(DelayTime::create(10));
        std::map<std::string, Node*> nodes{{"earlier", earlier}, {"same", same}, {"later", later}, {"new", fresh}};
        Node* target = nodes[c.to];
        same->runAction(CallFunc::create([&] { target->runAction(note("added")); }));
        frameStep();
        frameStep();
        EXPECT_EQ(log, (std::vector<std::string>{"added@" + std::to_string(c.steppedIn)}));
        for (Node* n : {earlier, same, later, fresh}) n->removeFromParent();
    }
}

TEST_F(ActionManagerTest, RunsRemovedDuringAPassNeverStepAgain)
{
    Node* first = addNode();
    Node* second = addNode();
    Node* third = addNode();
    // The first node's callback stops the third's move before the pass reaches it, and one of its own
    // runs still to come.
    auto* own = MoveBy::create(1, Vec2(60, 0));
    auto* theirs = MoveBy::create(1, Vec2(0, 60));
    first->runAction(CallFunc::create([&] {
        third->stopAction(theirs);
        first->stopAction(own);
    }));
    first->runAction(own);
    second->runAction(MoveBy::create(1, Vec2(30, 0)));
    third->runAction(theirs);
    frameStep(0.5f);
    EXPECT_FLOAT_EQ(first->getPositionX(), 0);
    EXPECT_FLOAT_EQ(second->getPositionX(), 15);
    EXPECT_FLOAT_EQ(third->getPositionY(), 0);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);

    // A callback that stops everything on its own node, itself included, ends the node's pass there.
    second->runAction(CallFunc::create([&] { second->stopAllActions(); }));
    second->runAction(MoveBy::create(1, Vec2(100, 0)));
    frameStep(0.5f);
    EXPECT_FLOAT_EQ(second->getPositionX(), 30) << "the move before the callback ends; the one after never steps";
    EXPECT_EQ(second->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, NodesFreedDuringAPassAreLeftAlone)
{
    // The scene holds the only reference to each node: removing one frees it.
    Node* remover = addNode();
    Node* victim = addNode();
    Node* survivor = addNode();
    remover->runAction(Sequence::create({CallFunc::create([&] { victim->removeFromParent(); }), RemoveSelf::create()}));
    victim->runAction(MoveBy::create(1, Vec2(10, 0)));
    victim->runAction(RotateBy::create(1, 90));
    survivor->runAction(MoveBy::create(1, Vec2(10, 0)));
    frameStep(0.5f);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(survivor->getPositionX(), 5);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);

    // A callback's release frees a node whose destructor stops its actions: the manager is settling then.
    {
        RefPtr<Node> held(Node::create());
        held->runAction(MoveBy::create(5, Vec2(1, 0)));
        survivor->runAction(CallFunc::create([keep = held] {}));
    }
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 3u);
    frameStep();
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);
    frameStep(0.5f);
    EXPECT_FLOAT_EQ(survivor->getPositionX(), 10);
}

TEST_F(ActionManagerTest, AHandleAnswersDuringAndAfterItsRun)
{
    Node* node = addNode();
    RefPtr<MoveBy> move(MoveBy::create(1, Vec2(100, 0)));
    move->setTag(3);
    node->runAction(move.get());
    frameStep(0.25f);
    EXPECT_EQ(node->getActionByTag(3), move.get());
    EXPECT_DOUBLE_EQ(move->getElapsed(), 0.25);
    EXPECT_FALSE(move->isDone());
    EXPECT_EQ(move->getTarget(), node);

    // A clone starts afresh from where the node is.
    node->runAction(move->clone());
    frameStep(0.75f);
    EXPECT_TRUE(move->isDone());
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_NEAR(node->getPositionX(), 100 + 75, 0.01f);

    // The finished handle runs again.
    node->runAction(move.get());
    frameStep(0.5f);
    EXPECT_DOUBLE_EQ(move->getElapsed(), 0.5);
    EXPECT_NEAR(node->getPositionX(), 100 + 100 + 50, 0.01f);
    node->stopAction(move.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A fade's reverse goes back to where its last run started.
    node->setOpacity(40);
    RefPtr<FadeTo> fade(FadeTo::create(0.5f, 200));
    node->runAction(fade.get());
    frameStep(0.5f);
    EXPECT_EQ(node->getOpacity(), 200);
    node->runAction(fade->reverse());
    frameStep(0.5f);
    EXPECT_EQ(node->getOpacity(), 40);
}

TEST_F(ActionManagerTest, OneActionOnTwoNodesRunsOnEach)
{
    Node* a = addNode();
    Node* b = addNode();
    b->setPosition(0, 50);
    auto* move = MoveBy::create(1, Vec2(20, 0));
    a->runAction(move);
    frameStep(0.5f);
    b->runAction(move);
    frameStep(0.5f);
    EXPECT_NEAR(a->getPositionX(), 20, 0.01f);
    EXPECT_NEAR(b->getPositionX(), 10, 0.01f);
    // Running it again on a node where it runs is refused.
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    frameStep(0.5f);
    EXPECT_NEAR(b->getPositionX(), 20, 0.01f);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 0u);
}

// The game's subclass of an engine kind: what it overrides is what runs.
class HalfMove : public MoveBy {
public:
    static HalfMove* create(float d, const Vec2& delta)
    {
        auto* m = new HalfMove;
        m->init(d, delta);
        m->autorelease();
        return m;
    }
    void update(float t) override { MoveBy::update(t * 0.5f); }
};

// The game's own action driving an engine action by hand.
class Driver : public ActionInterval {
public:
    static Driver* create(ActionInterval* inner)
    {
        auto* d = new Driver;
        d->initWithDuration(inner->getDuration());
        d->_inner = inner;
        d->autorelease();
        return d;
    }
    Driver* clone() const override { return create(_inner->clone()); }
    Driver* reverse() const override { return create(_inner->reverse()); }
    void startWithTarget(Node* target) override
    {
        ActionInterval::startWithTarget(target);
        _inner->startWithTarget(target);
    }
    void update(float t) override { _inner->update(t); }

private:
    RefPtr<ActionInterval> _inner;
};

TEST_F(ActionManagerTest, GameActionsAndEngineActionsMix)
{
    Node* node = addNode();
    node->runAction(HalfMove::create(1, Vec2(100, 0)));
    frameStep(1);
    EXPECT_NEAR(node->getPositionX(), 50, 0.01f) << "the subclass's update runs";

    node->setPosition(0, 0);
    node->runAction(Driver::create(Sequence::create({MoveBy::create(0.5f, Vec2(0, 40)), ScaleTo::create(0.5f, 3)})));
    frameStep(0.5f);
    EXPECT_NEAR(node->getPositionY(), 40, 0.01f);
    frameStep(0.25f);
    EXPECT_NEAR(node->getScale(), 2, 0.01f);
    frameStep(0.25f);
    EXPECT_NEAR(node->getScale(), 3, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // An engine sequence holding a game action steps it through its virtual methods.
    node->setPosition(0, 0);
    node->runAction(Sequence::create({HalfMove::create(0.5f, Vec2(40, 0)), MoveBy::create(0.5f, Vec2(0, 10))}));
    frameStep(0.5f);
    frameStep(0.5f);
    EXPECT_NEAR(node->getPositionX(), 20, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 10, 0.01f);
}

TEST_F(ActionManagerTest, ASequenceEndsWithItsLastActionWhateverItsTotalRoundsTo)
{
    // Each pair's float total rounds below the sum of the durations in double, where the last call starts.
    const float pairs[][2] = {{0.1f, 0.3f}, {0.2f, 0.5f}, {0.1f, 2.2f}};
    for (const auto& d : pairs) {
        SCOPED_TRACE(std::to_string(d[0]) + " + " + std::to_string(d[1]));
        RefPtr<Node> node(addNode());
        int calls = 0;
        node->runAction(Sequence::create({DelayTime::create(d[0]), DelayTime::create(d[1]), CallFunc::create([&] { ++calls; }),
                                          RemoveSelf::create()}));
        for (int f = 0; f < 200 && calls == 0; ++f) frameStep(1.0f / 60);
        frameStep();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(node->getParent(), nullptr) << "the removal after the call ran too";
    }
}

// A game's subclass that overrides nothing: an engine run treats it as the game's own action.
template <class Move>
class PlainMove : public Move {
public:
    static PlainMove* create(float d, const Vec2& v)
    {
        auto* m = new PlainMove;
        m->init(d, v);
        m->autorelease();
        return m;
    }
};

TEST_F(ActionManagerTest, AMoveRepeatedForEverStepsAsTheGeneralPathDoes)
{
    // The engine's own kinds at a run's head take a shorter path than the same steps through a game's
    // subclass; frame by frame, with another move stacked on, the two nodes must agree.
    struct Case {
        const char* name;
        std::function<ActionInterval*(bool plain)> make;
    };
    const Case cases[] = {
        {"MoveBy", [](bool plain) -> ActionInterval* {
             return plain ? PlainMove<MoveBy>::create(0.25f, Vec2(8, 3)) : MoveBy::create(0.25f, Vec2(8, 3));
         }},
        {"MoveTo", [](bool plain) -> ActionInterval* {
             return plain ? PlainMove<MoveTo>::create(0.25f, Vec2(40, 10)) : MoveTo::create(0.25f, Vec2(40, 10));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* fast = addNode();
        Node* general = addNode();
        RefPtr<RepeatForever> forever(RepeatForever::create(c.make(false)));
        fast->runAction(forever.get());
        general->runAction(RepeatForever::create(c.make(true)));
        for (Node* n : {fast, general}) n->runAction(MoveBy::create(0.7f, Vec2(0, 21)));
        for (int f = 0; f < 12; ++f) {
            frameStep(0.1f);
            ASSERT_NEAR(fast->getPositionX(), general->getPositionX(), 1e-4f) << "frame " << f;
            ASSERT_NEAR(fast->getPositionY(), general->getPositionY(), 1e-4f) << "frame " << f;
        }
        EXPECT_DOUBLE_EQ(forever->getElapsed(), 0) << "a repeat-forever's own time does not run";
        EXPECT_FALSE(forever->isDone());
        fast->removeFromParent();
        general->removeFromParent();
    }
}

// Many nodes gaining and losing moves at random, against a plain model of where each must be: the
// storage is compacted and runs move in it, while handles and tags must keep naming the right run.
TEST_F(ActionManagerTest, ChurnKeepsEveryRunWhereItBelongs)
{
    struct ModelRun {
        RefPtr<MoveBy> handle;
        int tag;
        float dx, duration, elapsed;
    };
    constexpr int kNodes = 12;
    std::vector<Node*> nodes;
    std::vector<std::vector<ModelRun>> model(kNodes);
    std::vector<float> x(kNodes, 0);
    for (int i = 0; i < kNodes; ++i) nodes.push_back(addNode());

    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int nextTag = 1;
    const float dt = 0.125f;  // exact in binary, so the model's sums match the engine's
    for (int round = 0; round < 400; ++round) {
        const int i = pick(kNodes);
        switch (pick(5)) {
        case 0:
        case 1: {
            float dx = static_cast<float>(pick(9) + 1), duration = 0.125f * static_cast<float>(pick(6) + 1);
            auto* move = MoveBy::create(duration, Vec2(dx, 0));
            move->setTag(nextTag);
            nodes[static_cast<std::size_t>(i)]->runAction(move);
            model[static_cast<std::size_t>(i)].push_back({RefPtr<MoveBy>(move), nextTag++, dx, duration, 0});
            break;
        }
        case 2: {
            auto& runs = model[static_cast<std::size_t>(i)];
            if (runs.empty()) break;
            const std::size_t k = static_cast<std::size_t>(pick(static_cast<int>(runs.size())));
            if (pick(2)) nodes[static_cast<std::size_t>(i)]->stopActionByTag(runs[k].tag);
            else nodes[static_cast<std::size_t>(i)]->stopAction(runs[k].handle.get());
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(k));
            break;
        }
        case 3:
            if (pick(4) == 0) {
                nodes[static_cast<std::size_t>(i)]->stopAllActions();
                model[static_cast<std::size_t>(i)].clear();
            }
            break;
        default:
            step(1, dt);
            for (int n = 0; n < kNodes; ++n) {
                auto& runs = model[static_cast<std::size_t>(n)];
                for (ModelRun& r : runs) {
                    float before = std::min(r.elapsed, r.duration) / r.duration;
                    r.elapsed += dt;
                    x[static_cast<std::size_t>(n)] += r.dx * (std::min(r.elapsed, r.duration) / r.duration - before);
                }
                runs.erase(std::remove_if(runs.begin(), runs.end(), [](const ModelRun& r) { return r.elapsed >= r.duration; }),
                           runs.end());
            }
            break;
        }
        std::size_t total = 0;
        for (int n = 0; n < kNodes; ++n) {
            SCOPED_TRACE("round " + std::to_string(round) + ", node " + std::to_string(n));
            const auto& runs = model[static_cast<std::size_t>(n)];
            Node* node = nodes[static_cast<std::size_t>(n)];
            total += runs.size();
            ASSERT_EQ(node->getNumberOfRunningActions(), runs.size());
            ASSERT_NEAR(node->getPositionX(), x[static_cast<std::size_t>(n)], 1e-3f);
            for (const ModelRun& r : runs) {
                ASSERT_EQ(node->getActionByTag(r.tag), r.handle.get());
                ASSERT_NEAR(r.handle->getElapsed(), r.elapsed, 1e-6);
            }
        }
        ASSERT_EQ(manager()->getNumberOfRunningActions(), total);
    }
}

}  // namespace
