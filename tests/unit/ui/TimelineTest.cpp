/*
 * Plays timelines loaded from layout files and checks the node values they set, frame by frame,
 * along with when the end callback fires. The fixture loads a tree and its timeline from the same
 * file, runs the timeline on the tree's root and counts callbacks. A test then picks a start frame
 * with a goto call and advances time with step(), where one default step is one timeline frame.
 * Looping, pausing, reversing, files without a timeline and nodes removed during play are covered
 * too.
 */
#include <gtest/gtest.h>

#include "ui/LayoutLoader.h"
#include "ui/Timeline.h"
#include "unit/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Holds references to both root and timeline, so a test can still inspect them after the tree has
// left the scene.
class TimelineTest : public UiTest {
protected:
    // The layout's tree on the running scene with its timeline running on the root.
    void load(const char* file)
    {
        Scene* scene = runScene();
        root = LayoutLoader::createNode(file);
        // ASSERT_TRUE needs a function that returns void, and a failure leaves load() but not the
        // test that called it.
        ASSERT_TRUE(root);
        timeline = LayoutLoader::createTimeline(file);
        ASSERT_TRUE(timeline);
        scene->addChild(root.get());
        root->runAction(timeline.get());
        timeline->setLastFrameCallFunc([this] { ++calls; });
    }
    Node* node(const char* name) { return findByName(root, name); }

    RefPtr<Node> root;
    RefPtr<Timeline> timeline;
    int calls = 0;
};

TEST_F(TimelineTest, ValuesAtFrames)
{
    load("ui/anim.csb");
    ASSERT_EQ(timeline->getDuration(), 60) << "no duration given: the last key frame";
    timeline->gotoFrameAndPlay(0, false);

    // One row of expected values. At frame 10 the eased tracks are 10 / 40 = 0.25 of the way: ease
    // in gives 0.25^2 = 0.0625 and ease in-out 2 * 0.25^2 = 0.125. At frame 30 ease in-out gives 1
    // - 2 * 0.25^2 = 0.875, and the opacity, halfway from 20 to 40, is 0.75 * 255 = 191.25, stored
    // as 191.
    struct Expect {
        int frame;
        Vec2 stripePos;
        float stripeRotation;
        float labelScaleX, labelScaleY;
        Color3B labelColor;
        bool flagVisible;
        uint8_t flagOpacity;
        float rootX;
    };
    // position: held until 10, linear to 30. rotation: ease in over 40. scale: ease in-out 1 -> (3, 2).
    // colour: jumps at 20. visible: steps at 15 and 45. opacity: ease out from 20 to 40.
    const Expect table[] = {
        {0, {0, 0}, 0, 1, 1, {0, 0, 0}, false, 0, 0},
        {10, {0, 0}, 90 * 0.0625f, 1 + 2 * 0.125f, 1 + 1 * 0.125f, {0, 0, 0}, false, 0, 10},
        {15, {25, -12.5f}, 90 * 0.140625f, 1 + 2 * 0.28125f, 1 + 0.28125f, {0, 0, 0}, true, 0, 15},
        {20, {50, -25}, 90 * 0.25f, 2, 1.5f, {200, 100, 50}, true, 0, 20},
        {30, {100, -50}, 90 * 0.5625f, 1 + 2 * 0.875f, 1 + 0.875f, {200, 100, 50}, true, 191, 30},
        {40, {100, -50}, 90, 3, 2, {200, 100, 50}, true, 255, 40},
        {45, {100, -50}, 90, 3, 2, {200, 100, 50}, false, 255, 45},
        {60, {100, -50}, 90, 3, 2, {200, 100, 50}, false, 255, 60},
    };
    int at = 0;
    for (const Expect& e : table) {
        // Steps by the difference to the previous row. The first row steps by 0, so it checks that
        // the goto call itself applies frame 0.
        step(e.frame - at);
        at = e.frame;
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_EQ(timeline->getCurrentFrame(), e.frame);
        EXPECT_TRUE(node("Stripe")->getPosition().fuzzyEquals(e.stripePos, 1e-3f));
        EXPECT_NEAR(node("Stripe")->getRotation(), e.stripeRotation, 1e-3f);
        EXPECT_NEAR(node("Label")->getScaleX(), e.labelScaleX, 1e-4f);
        EXPECT_NEAR(node("Label")->getScaleY(), e.labelScaleY, 1e-4f);
        EXPECT_EQ(node("Label")->getColor(), e.labelColor);
        EXPECT_EQ(node("Flag")->isVisible(), e.flagVisible);
        EXPECT_EQ(node("Flag")->getOpacity(), e.flagOpacity);
        EXPECT_NEAR(root->getPositionX(), e.rootX, 1e-3f) << "a track may animate the root itself";
    }
    // A track on a missing node and one with an unknown property are logged and skipped.
    EXPECT_EQ(UiLog::count({"ui/anim.csb", "Nobody"}), 1u);
    EXPECT_EQ(UiLog::count({"ui/anim.csb", "wobble"}), 1u);
}

TEST_F(TimelineTest, PlayOnceCallsBackOnceAtTheLastFrame)
{
    load("ui/anim.csb");
    timeline->gotoFrameAndPlay(0, false);
    // Stops one frame short of the end to pin the callback to frame 60 exactly.
    step(59);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(timeline->isPlaying());
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 60);
    // Long enough for three more rounds, to show that a finished play neither repeats nor calls
    // back again.
    step(200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timeline->getCurrentFrame(), 60);

    // It stays on the node and plays again.
    timeline->gotoFrameAndPlay(30, false);
    EXPECT_NEAR(root->getPositionX(), 30, 1e-3f) << "the start frame shows at once";
    step(30);
    EXPECT_EQ(calls, 2);
}

TEST_F(TimelineTest, LoopedCallsBackOncePerLoop)
{
    load("ui/anim.csb");
    timeline->gotoFrameAndPlay(0, true);
    step(59);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 10) << "looped back to the start";
    EXPECT_NEAR(root->getPositionX(), 10, 1e-3f);
    // From frame 10, 110 more frames pass the end twice, which takes the count from 1 to 3.
    step(110);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(timeline->isPlaying());

    // A loop from a later start frame is shorter; a long step passes several loop ends.
    calls = 0;
    timeline->gotoFrameAndPlay(40, true);
    step(20);
    EXPECT_EQ(calls, 1);
    // Every loop end inside the step must be reported: 120 / 20 = 6, added to the one before. The
    // step finishes exactly on a loop end, which reads as the start frame 40.
    step(1, 2.0f);  // 120 frames at once: six more loops of 20
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
}

TEST_F(TimelineTest, PauseAndRestartFromTheCallback)
{
    load("ui/anim.csb");
    // Pausing at a frame still applies that frame's values at once; later steps then change
    // nothing.
    timeline->gotoFrameAndPause(20);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_NEAR(root->getPositionX(), 20, 1e-3f);
    step(10);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);

    // A looped callback that switches to playing once: the new play wins.
    timeline->setLastFrameCallFunc([this] {
        // Only the first call switches over. Without the condition, the end of the second play
        // would start it again.
        if (++calls == 1) timeline->gotoFrameAndPlay(50, false);
    });
    timeline->gotoFrameAndPlay(0, true);
    step(60);
    EXPECT_EQ(calls, 1);
    // The goto made inside the callback must survive the rest of that step, so the old loop may
    // not reset the frame to 0.
    EXPECT_EQ(timeline->getCurrentFrame(), 50);
    step(10);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelineTest, KeyFramesInAnyOrderAndExplicitDuration)
{
    load("ui/menu.csb");
    EXPECT_EQ(timeline->getDuration(), 60);
    timeline->gotoFrameAndPlay(0, false);
    Node* title = node("Title");
    EXPECT_EQ(title->getOpacity(), 0);
    // 255 * 15 / 30 = 127.5, which rounds up to 128.
    step(15);
    EXPECT_EQ(title->getOpacity(), 128) << "halfway from 0 at frame 0 to 255 at frame 30";
    step(45);
    EXPECT_EQ(title->getOpacity(), 55);
    // Ease out: 1 - (1 - 0.5)^2 = 0.75 of the way at frame 10.
    timeline->gotoFrameAndPause(10);
    EXPECT_NEAR(node("Logo")->getPositionY(), 900 - 200 * 0.75f, 1e-3f);
}

TEST_F(TimelineTest, AFileWithoutATimelineGivesAnEmptyOneThatEndsAtOnce)
{
    Scene* scene = runScene();
    for (const char* file : {"ui/missing-parts.csb", "ui/no-such-layout.csb", "ui/broken.csb"}) {
        SCOPED_TRACE(file);
        // The loader hands back a timeline even for a file it can't find or read, so callers need
        // no null check.
        RefPtr<Timeline> t = LayoutLoader::createTimeline(file);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getDuration(), 0);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(t.get());
        int ended = 0;
        // Set before the goto call so that the end of an empty timeline can't be missed. Three
        // frames follow, to show it is reported once and not per frame.
        t->setLastFrameCallFunc([&] { ++ended; });
        t->gotoFrameAndPlay(0, false);
        step(3);
        EXPECT_EQ(ended, 1);
    }
    EXPECT_EQ(UiLog::count({"ui/no-such-layout.csb"}), 1u);
    EXPECT_EQ(UiLog::count({"ui/broken.csb"}), 1u);
}

TEST_F(TimelineTest, RemovingTheRootStopsIt)
{
    load("ui/anim.csb");
    timeline->gotoFrameAndPlay(0, true);
    step(5);
    // The fixture's reference keeps the root alive here, so its count of running actions can still
    // be read.
    root->removeFromParent();
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    // More than one full loop, so a timeline that was still running would have called back.
    step(100);
    EXPECT_EQ(calls, 0);
}

TEST_F(TimelineTest, NodesRemovedMidPlayAndDroppedRootsAreSafe)
{
    load("ui/anim.csb");
    timeline->gotoFrameAndPlay(0, true);
    node("Flag")->removeFromParent();
    AutoreleasePool::getInstance()->clear();  // the tree held the removed node's only other reference
    // Passes frame 15 and enters 20..30, where the Flag tracks have work to do, although their
    // node is gone.
    step(30);
    EXPECT_NEAR(root->getPositionX(), 30, 1e-3f);

    // A root dropped while its timeline runs on it, never added anywhere, takes the timeline with it.
    int before = Ref::liveCount();
    {
        RefPtr<Node> loose = LayoutLoader::createNode("ui/anim.csb");
        RefPtr<Timeline> t = LayoutLoader::createTimeline("ui/anim.csb");
        loose->runAction(t.get());
        t->gotoFrameAndPlay(0, true);
        // Drops the pool's references, leaving the two local ones. If node and timeline kept each
        // other alive, the live count below would stay higher.
        AutoreleasePool::getInstance()->clear();
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(TimelineTest, ReverseRunsTheKeyFramesBackwards)
{
    load("ui/anim.csb");
    RefPtr<Timeline> back = timeline->reverse();
    // Stops the forward timeline first; otherwise both would set the root's position in the same
    // frame.
    root->stopAllActions();
    root->runAction(back.get());
    back->gotoFrameAndPlay(0, false);
    EXPECT_NEAR(root->getPositionX(), 60, 1e-3f);
    // Frame 45 played backwards is frame 60 - 45 = 15 of the original.
    step(45);
    EXPECT_NEAR(root->getPositionX(), 15, 1e-3f);
}

}  // namespace
