#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "actions/ActionManager.h"
#include "actions/Animate.h"
#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "scene/Sprite.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ActionTest : public EngineTest {
protected:
    Node* node = nullptr;
    void SetUp() override
    {
        EngineTest::SetUp();
        Scene* scene = runScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Steps the action manager directly so a test controls dt exactly.
    static void advance(float seconds, float dt = 1.0f / 60)
    {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        step(frames, dt);
    }
};

struct PositionCase {
    const char* name;
    std::function<FiniteTimeAction*()> make;
    Vec2 start;
    float at;
    Vec2 expected;
};

TEST_F(ActionTest, PositionsAtGivenTimes)
{
    const std::vector<PositionCase> cases = {
        {"MoveTo half", [] { return MoveTo::create(1, Vec2(100, 0)); }, Vec2(0, 0), 0.5f, Vec2(50, 0)},
        {"MoveTo end", [] { return MoveTo::create(1, Vec2(100, 40)); }, Vec2(0, 0), 1.0f, Vec2(100, 40)},
        {"MoveTo past end", [] { return MoveTo::create(1, Vec2(100, 40)); }, Vec2(0, 0), 2.0f, Vec2(100, 40)},
        {"MoveBy quarter", [] { return MoveBy::create(2, Vec2(-80, 40)); }, Vec2(10, 10), 0.5f, Vec2(-10, 20)},
        {"Bezier midpoint", [] { return BezierTo::create(1, Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)); },
         Vec2(0, 0), 0.5f, Vec2(50, 75)},
        {"Bezier end", [] { return BezierTo::create(1, Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)); }, Vec2(0, 0),
         1.0f, Vec2(100, 0)},
        {"Bezier start unmoved", [] { return BezierTo::create(1, Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)); },
         Vec2(0, 0), 0.0f, Vec2(0, 0)},
        {"Sequence second half", [] {
             return Sequence::create({MoveTo::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(100, 100))});
         }, Vec2(0, 0), 0.75f, Vec2(100, 50)},
        {"Sequence after delay", [] { return Sequence::create({DelayTime::create(0.5f), MoveBy::create(0.5f, Vec2(60, 0))}); },
         Vec2(0, 0), 0.5f, Vec2(0, 0)},
        {"Spawn longest sets duration", [] {
             return Spawn::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(1.0f, Vec2(0, 100))});
         }, Vec2(0, 0), 0.5f, Vec2(100, 50)},
        {"Repeat second pass", [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3); }, Vec2(0, 0), 0.75f,
         Vec2(15, 0)},
        {"Repeat ends after count", [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3); }, Vec2(0, 0),
         3.0f, Vec2(30, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(c.start);
        node->runAction(c.make());
        if (c.at > 0) advance(c.at);
        EXPECT_TRUE(node->getPosition().fuzzyEquals(c.expected, 0.01f))
            << node->getPosition().x << "," << node->getPosition().y;
    }
}

TEST_F(ActionTest, ConcurrentMovesAddUp)
{
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    node->runAction(MoveBy::create(1, Vec2(0, 50)));
    advance(1);
    EXPECT_TRUE(node->getPosition().fuzzyEquals(Vec2(100, 50), 0.01f));
}

TEST_F(ActionTest, SequenceRunsCallbacksInOrderAtTheirTime)
{
    std::vector<std::string> log;
    node->runAction(Sequence::create({CallFunc::create([&] { log.push_back("a"); }), DelayTime::create(0.5f),
                                      CallFunc::create([&] { log.push_back("b"); }), DelayTime::create(0.5f),
                                      CallFunc::create([&] { log.push_back("c"); })}));
    advance(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    advance(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    advance(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Durations whose float total rounds below their exact sum (1.8 + 1.2 + 1.2 + 3.0): the call at the
// end still comes, on the frame the sequence ends.
TEST_F(ActionTest, SequenceEndCallComesWhateverTheRoundingOfItsTotal)
{
    const std::vector<std::vector<float>> cases = {{1.8f, 1.2f, 1.2f, 3.0f}, {2.2f, 4.0f, 2.5f}, {0.1f, 0.2f, 0.3f}, {1, 1}};
    for (const std::vector<float>& durations : cases) {
        int calls = 0;
        Vector<FiniteTimeAction*> steps;
        float total = 0;
        for (float d : durations) {
            steps.pushBack(DelayTime::create(d));
            total += d;
        }
        steps.pushBack(CallFunc::create([&] { ++calls; }));
        node->runAction(Sequence::create(steps));
        int frames = 0;
        while (calls == 0 && frames < 2000) {
            step(1);
            ++frames;
        }
        EXPECT_EQ(calls, 1) << total;
        EXPECT_LE(frames, static_cast<int>(std::ceil(total * 60)) + 1) << total;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RepeatCountsAndHugeCountsKeepRunning)
{
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 5));
    advance(2.0f);
    EXPECT_EQ(calls, 5);

    // The loading blink: fade pairs repeated 2^32 - 2 times, in effect for ever.
    node->setOpacity(0);
    auto* blink = Repeat::create(Sequence::create({FadeTo::create(0.3f, 255), FadeTo::create(0.3f, 0)}), 4294967294u);
    ASSERT_NE(blink, nullptr);
    EXPECT_NEAR(blink->getDuration(), 0.6 * 4294967294.0, 1e4);
    node->runAction(blink);
    advance(0.3f);
    EXPECT_EQ(node->getOpacity(), 255);
    advance(0.3f);
    EXPECT_LE(node->getOpacity(), 1);
    advance(600.0f);  // ten minutes of blinking
    EXPECT_FALSE(blink->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility)
{
    node->setVisible(true);
    node->runAction(Blink::create(1.0f, 2));
    struct { float at; bool visible; } table[] = {{0.1f, false}, {0.35f, true}, {0.6f, false}, {0.85f, true}};
    float t = 0;
    for (auto& row : table) {
        advance(row.at - t);
        t = row.at;
        EXPECT_EQ(node->isVisible(), row.visible) << "at " << row.at;
    }
    advance(0.2f);
    EXPECT_TRUE(node->isVisible());

    node->setVisible(false);
    node->runAction(Blink::create(0.5f, 3));
    advance(1.0f);
    EXPECT_FALSE(node->isVisible()) << "a hidden node stays hidden after its blink";
}

TEST_F(ActionTest, FadeTintScaleRotate)
{
    node->setOpacity(0);
    node->runAction(FadeTo::create(1, 200));
    node->runAction(TintTo::create(1, 0, 100, 200));
    node->runAction(ScaleTo::create(1, 3, 0.5f));
    node->runAction(RotateBy::create(1, 90));
    advance(0.5f);
    EXPECT_NEAR(node->getOpacity(), 100, 1);
    EXPECT_NEAR(node->getColor().g, 177, 1);
    EXPECT_NEAR(node->getScaleX(), 2.0f, 0.01f);
    EXPECT_NEAR(node->getRotation(), 45, 0.1f);
    advance(0.6f);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getColor(), Color3B(0, 100, 200));
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90);
}

TEST_F(ActionTest, RepeatForeverCarriesOverflowAcrossPasses)
{
    node->runAction(RepeatForever::create(MoveBy::create(0.25f, Vec2(4, 0))));
    advance(1.0f);
    EXPECT_NEAR(node->getPosition().x, 16, 0.05f);
}

TEST_F(ActionTest, StopByTagAndRemoveSelf)
{
    auto* move = MoveBy::create(1, Vec2(100, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(FadeTo::create(1, 0));
    EXPECT_EQ(node->getActionByTag(7), move);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    Node* parent = node->getParent();
    node->runAction(Sequence::create({DelayTime::create(0.1f), RemoveSelf::create()}));
    advance(0.2f);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ActionTest, PausedNodeKeepsItsActionsStill)
{
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    advance(0.5f);
    node->pause();
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 30, 0.5f);
    node->resume();
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 60, 0.5f);
}

TEST_F(ActionTest, AnimateShowsEachFrameForItsDelay)
{
    Texture2D* texture = Texture2D::createSizeOnly(64, 16, "strip");
    Vector<SpriteFrame*> frames;
    for (int i = 0; i < 4; ++i) frames.pushBack(SpriteFrame::create(texture, Rect(i * 16.f, 0, 16, 16)));
    Animation* animation = Animation::createWithSpriteFrames(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);

    Sprite* sprite = Sprite::createWithSpriteFrame(frames[3]);
    node->addChild(sprite);
    auto* animate = Animate::create(animation);
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite->runAction(animate);
    struct { float at; int frame; } table[] = {{0.05f, 0}, {0.15f, 1}, {0.25f, 2}, {0.35f, 3}};
    float t = 0;
    for (auto& row : table) {
        advance(row.at - t, 0.05f);
        t = row.at;
        EXPECT_TRUE(sprite->isFrameDisplayed(frames[static_cast<std::size_t>(row.frame)])) << "at " << row.at;
    }
    advance(0.1f, 0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[3])) << "the original frame comes back";

    // Looped animation keeps cycling.
    sprite->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.1f))));
    advance(0.45f, 0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(frames[0]));
}

// A game-side interval action written against the public base.
class Wobble : public ActionInterval {
public:
    static Wobble* create(float d)
    {
        auto* w = new Wobble;
        w->initWithDuration(d);
        w->autorelease();
        return w;
    }
    Wobble* clone() const override { return create(_duration); }
    Wobble* reverse() const override { return clone(); }
    void update(float t) override
    {
        progress.push_back(t);
        if (_target) _target->setRotation(t * 10);
    }
    std::vector<float> progress;
};

TEST_F(ActionTest, CustomIntervalActionSeesProgressToOne)
{
    auto* w = Wobble::create(0.1f);
    w->retain();
    node->runAction(w);
    advance(0.2f, 1.0f / 60);
    ASSERT_FALSE(w->progress.empty());
    EXPECT_GT(w->progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(w->progress.back(), 1.0f);
    EXPECT_EQ(w->progress.size(), 6u);
    EXPECT_FLOAT_EQ(node->getRotation(), 10);
    w->release();
}

}  // namespace
