// The action manager's bookkeeping: the order runs step in, runs added or removed while a pass is under
// way, what an action's handle answers, and the game's own actions beside the engine's.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/Macros.h"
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

// A sequence headed by a move steps its move by a shorter path than a game's action inside a sequence
// does. Frame by frame the two must agree, the call after the move must come in the same frame, and
// a callback on an earlier node that stops the run must keep the move from stepping again.
TEST_F(ActionManagerTest, ASequenceHeadedByAMoveStepsAsTheGeneralPathDoes)
{
    struct Case {
        const char* name;
        float duration;  // of the move
        bool pushed;     // moved by something else between frames
        bool tail;       // a delay between the move and the call
        int stopAt;      // the frame an earlier node's callback stops the run, 0 for never
    };
    const Case cases[] = {
        {"a bullet's flight", 0.3f, false, false, 0},
        {"a duration that is not a whole number of frames", 0.29f, false, false, 0},
        {"pushed meanwhile", 0.5f, true, false, 0},
        {"a delay before the call", 0.25f, false, true, 0},
        {"stopped by an earlier node", 0.5f, false, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = 0;
        log.clear();
        Node* stopper = addNode();
        Node* fast = addNode();
        Node* general = addNode();
        auto flight = [&](bool plain, const std::string& who) {
            FiniteTimeAction* move = plain ? static_cast<FiniteTimeAction*>(PlainMove<MoveTo>::create(c.duration, Vec2(90, 30)))
                                           : MoveTo::create(c.duration, Vec2(90, 30));
            Vector<FiniteTimeAction*> steps;
            steps.pushBack(move);
            if (c.tail) steps.pushBack(DelayTime::create(0.1f));
            steps.pushBack(CallFuncN::create([this, who](Node*) { log.push_back(who + "@" + std::to_string(frame)); }));
            return Sequence::create(steps);
        };
        RefPtr<Sequence> fastRun(flight(false, "fast")), generalRun(flight(true, "general"));
        if (c.stopAt)
            stopper->runAction(Sequence::create({DelayTime::create((c.stopAt - 0.5f) / 60.0f), CallFunc::create([&] {
                                                     fast->stopAction(fastRun.get());
                                                     general->stopAction(generalRun.get());
                                                 })}));
        fast->runAction(fastRun.get());
        general->runAction(generalRun.get());
        for (int f = 0; f < 50; ++f) {
            if (c.pushed)
                for (Node* n : {fast, general}) n->setPosition(n->getPosition() + Vec2(-0.5f, 1.25f));
            frameStep();
            ASSERT_EQ(fast->getPositionX(), general->getPositionX()) << "frame " << frame;
            ASSERT_EQ(fast->getPositionY(), general->getPositionY()) << "frame " << frame;
        }
        if (c.stopAt) {
            EXPECT_TRUE(log.empty());
            EXPECT_LT(fast->getPositionX(), 90 * (c.stopAt + 1) / 60.0f / c.duration) << "no step after the stop";
        } else {
            ASSERT_EQ(log.size(), 2u);
            EXPECT_EQ(log[0].substr(log[0].find('@')), log[1].substr(log[1].find('@'))) << log[0] << " " << log[1];
            if (!c.pushed) EXPECT_EQ(fast->getPosition(), Vec2(90, 30));
        }
        EXPECT_EQ(fast->getNumberOfRunningActions(), 0u);
        for (Node* n : {stopper, fast, general}) n->removeFromParent();
    }
}

// A flight kept and run again from its own call-back's aftermath, as a pooled bullet's is: the
// handle's state must be that of the new run, and a node freed from the call-back is left alone.
TEST_F(ActionManagerTest, AFlightRunsAgainAndItsCallBackMayFreeTheNode)
{
    Node* node = addNode();
    RefPtr<MoveTo> move(MoveTo::create(0.25f, Vec2(30, 0)));
    int arrivals = 0;
    RefPtr<Sequence> flight(Sequence::create({move.get(), CallFuncN::create([&](Node* n) {
                                                  ++arrivals;
                                                  n->stopAllActions();
                                              })}));
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE("flight " + std::to_string(round));
        move->init(0.25f * static_cast<float>(round), Vec2(30.0f * static_cast<float>(round), 0));
        flight->setDuration(move->getDuration());
        node->runAction(flight.get());
        for (int f = 0; f < 15 * round + 2; ++f) frameStep();
        EXPECT_EQ(arrivals, round);
        EXPECT_EQ(node->getPosition(), Vec2(30.0f * static_cast<float>(round), 0));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    // The call-back frees the node (the scene held the only reference) while the manager steps it.
    Node* doomed = addNode();
    Node* after = addNode();
    doomed->runAction(Sequence::create({MoveTo::create(0.1f, Vec2(5, 5)), CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                        MoveBy::create(1, Vec2(1, 0))}));
    after->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    for (int f = 0; f < 12; ++f) frameStep();
    EXPECT_NEAR(after->getPositionX(), 10 * (12 / 60.0f) / 0.5f, 1e-4f);
    EXPECT_EQ(manager()->getNumberOfRunningActions(), 1u);
}

// Nodes with runs come and go in numbers, freed with runs still going, new ones often at a freed
// node's address: each must see only its own runs, and the index must find every node after it grows
// and after removals from the middle of its probe runs.
TEST_F(ActionManagerTest, NodesComingAndGoingKeepTheirOwnRuns)
{
    struct Live {
        Node* node;
        std::size_t runs;
    };
    std::vector<Live> live;
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    for (int round = 0; round < 1500; ++round) {
        const std::size_t op = pick(8);
        if (op < 4 || live.empty()) {
            Node* n = addNode();
            const std::size_t runs = 1 + pick(3);
            for (std::size_t k = 0; k < runs; ++k) n->runAction(DelayTime::create(1000));
            live.push_back({n, runs});
        } else if (op < 7) {
            const std::size_t k = pick(live.size());
            live[k].node->removeFromParent();  // freed with its runs
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            const std::size_t k = pick(live.size());
            live[k].node->stopAllActions();
            live[k].runs = 0;
        }
        if (round % 50 == 0) frameStep();
        std::size_t total = 0;
        for (const Live& l : live) {
            ASSERT_EQ(l.node->getNumberOfRunningActions(), l.runs) << "round " << round;
            total += l.runs;
        }
        ASSERT_EQ(manager()->getNumberOfRunningActions(), total) << "round " << round;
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

// A game's node that overrides setPosition (here: held left of x = 20) sees every step of every
// shape of move the manager takes a short way with, and what it does is what the node gets.
class HeldNode : public Node {
public:
    static HeldNode* create() { return initAndAutorelease(new HeldNode); }
    void setPosition(const Vec2& p) override
    {
        ++calls;
        Node::setPosition(Vec2(std::min(p.x, 20.0f), p.y));
    }
    int calls = 0;
};

TEST_F(ActionManagerTest, AnOverriddenSetPositionSeesEveryStepOfAMove)
{
    struct Case {
        const char* name;
        std::function<Action*()> make;
    };
    const Case cases[] = {
        {"move repeated for ever", [] { return RepeatForever::create(MoveBy::create(1, Vec2(60, 6))); }},
        {"move on its own", [] { return MoveBy::create(1, Vec2(60, 6)); }},
        {"sequence headed by a move",
         [] { return Sequence::create({MoveTo::create(1, Vec2(60, 6)), CallFunc::create([] {})}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldNode* n = HeldNode::create();
        scene->addChild(n);
        n->runAction(c.make());
        step(30);
        EXPECT_EQ(n->calls, 30);
        EXPECT_EQ(n->getPositionX(), 20.0f);
        EXPECT_NEAR(n->getPositionY(), 3.0f, 1e-3f);
        n->removeFromParent();
    }
}

}  // namespace
