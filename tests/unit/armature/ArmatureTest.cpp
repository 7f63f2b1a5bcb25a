#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "platform/HeadlessRunner.h"
#include "scene/TextureCache.h"
#include "unit/armature/ArmatureTestSupport.h"

using namespace engine;
using namespace engine::armature;
using armature_test::EngineLog;
using armature_test::fixture;

namespace {

constexpr float kStep = 1.0f / 60;

class ArmatureTest : public armature_test::ArmatureFixtureTest {
protected:
    // A Tiny armature in a running scene, so its own scheduled update drives it.
    Armature* makeInScene()
    {
        Scene* scene = runScene();
        Armature* a = Armature::create("Tiny");
        scene->addChild(a);
        return a;
    }
};

TEST_F(ArmatureTest, SetupPoseHierarchyAndBounds)
{
    Armature* a = Armature::create("Tiny");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getBones().size(), 4u);
    EXPECT_EQ(a->getSlots().size(), 4u);
    EXPECT_EQ(a->getBone("hand")->getParentBone(), a->getBone("arm"));
    EXPECT_TRUE(a->getBone("arm")->getPositionInArmature().fuzzyEquals(Vec2(4, 0), 1e-4f));
    EXPECT_TRUE(a->getBone("hand")->getPositionInArmature().fuzzyEquals(Vec2(36, 0), 1e-4f));
    EXPECT_FLOAT_EQ(a->getBone("hand")->getRotation(), 90);
    EXPECT_EQ(a->getBone("nope"), nullptr);

    // Square 16 x 16 about the origin, bar 32 x 8 about (20, 0), the dot 4 x 4 about the hand.
    EXPECT_EQ(a->getSetupBounds(), Rect(-8, -8, 46, 16));
    EXPECT_EQ(a->getContentSize(), Size(46, 16));
    a->setPosition(100, 50);
    EXPECT_EQ(a->getBoundingBox(), Rect(92, 42, 46, 16));

    Slot* light = a->getSlot("light");
    ASSERT_NE(light->getDisplaySprite(), nullptr);
    EXPECT_EQ(light->getDisplaySprite()->getContentSize(), Size(4, 4));
    EXPECT_EQ(light->getDisplayCount(), 2u);
    EXPECT_EQ(light->getDisplaySprite()->getBlendMode(), BlendMode::Additive);
    EXPECT_EQ(a->getSlot("arm")->getDisplaySprite()->getBlendMode(), BlendMode::Normal);
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "");
}

TEST_F(ArmatureTest, UnknownArmatureIsNullWithALogLine)
{
    EngineLog log;
    EXPECT_EQ(Armature::create("Nobody"), nullptr);
    auto lines = log.from("Armature:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Nobody"), std::string::npos);
}

struct PoseCase {
    int steps;
    float armRotation;
    Vec2 bodyPosition;
    Vec2 bodyScale;
    int lightDisplay;
    float bodyAlpha, bodyRed;
};

// "swing" at 10 frames per second: the arm turns 0 -> 90 linearly over 1 s; the body steps to
// (10, -20) in the file (20 up here) at 0.5 s and back at the end; the body scale tweens to (2, 3);
// the light shows display 0, then 1, then nothing; the body's alpha tweens 0.5 -> 1 and red 1 -> 0.
TEST_F(ArmatureTest, PoseAtGivenTimesTweenAndStep)
{
    const std::vector<PoseCase> cases = {
        {0, 0, {0, 0}, {1, 1}, 0, 0.5f, 1},
        {15, 22.5f, {0, 0}, {1.25f, 1.5f}, 0, 0.625f, 0.75f},
        {29, 43.5f, {0, 0}, {1.483f, 1.967f}, 0, 0.742f, 0.517f},
        {30, 45, {10, 20}, {1.5f, 2}, 1, 0.75f, 0.5f},
        {45, 67.5f, {10, 20}, {1.75f, 2.5f}, 1, 0.875f, 0.25f},
        {60, 90, {0, 0}, {2, 3}, -1, 1, 0},
        {90, 90, {0, 0}, {2, 3}, -1, 1, 0},  // held after it completes
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE("steps " + std::to_string(c.steps));
        Armature* a = makeInScene();
        a->getAnimation()->play("swing");
        step(c.steps);
        Bone* arm = a->getBone("arm");
        Bone* body = a->getBone("body");
        EXPECT_NEAR(arm->getRotation(), c.armRotation, 1e-2);
        EXPECT_TRUE(body->getPosition().fuzzyEquals(c.bodyPosition, 1e-4f));
        EXPECT_NEAR(body->getScaleX(), c.bodyScale.x, 1e-3);
        EXPECT_NEAR(body->getScaleY(), c.bodyScale.y, 1e-3);
        EXPECT_EQ(a->getSlot("light")->getDisplayIndex(), c.lightDisplay);
        EXPECT_EQ(a->getSlot("light")->getDisplaySprite() == nullptr, c.lightDisplay < 0);
        EXPECT_NEAR(a->getSlot("body")->getColor().a, c.bodyAlpha, 1e-2);
        EXPECT_NEAR(a->getSlot("body")->getColor().r, c.bodyRed, 1e-2);

        // The hand sits 32 along the turned arm, which sits at (4, 0) in the scaled, moved body.
        float r = degToRad(c.armRotation);
        Vec2 inBody(4 + 32 * std::cos(r), -32 * std::sin(r));
        Vec2 hand(c.bodyPosition.x + c.bodyScale.x * inBody.x, c.bodyPosition.y + c.bodyScale.y * inBody.y);
        EXPECT_TRUE(a->getBone("hand")->getPositionInArmature().fuzzyEquals(hand, 2e-2f))
            << a->getBone("hand")->getPositionInArmature().x << ", " << a->getBone("hand")->getPositionInArmature().y;
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, PlayingAgainStartsFromTheSetupPose)
{
    Armature* a = makeInScene();
    a->getAnimation()->play("swing");
    step(45);
    a->getAnimation()->play("spin");
    // Nothing of "swing" is left: "spin" moves only the hand.
    EXPECT_FLOAT_EQ(a->getBone("arm")->getRotation(), 0);
    EXPECT_EQ(a->getBone("body")->getPosition(), Vec2(0, 0));
    EXPECT_EQ(a->getSlot("light")->getDisplayIndex(), 0);
    EXPECT_NEAR(a->getSlot("body")->getColor().a, 0.5f, 1e-6);
    step(12);  // 0.2 s of 0.4 s: half a turn on top of the setup 90
    EXPECT_NEAR(a->getBone("hand")->getRotation(), 270, 1e-2);
}

struct Event {
    int step;
    MovementEventType type;
    std::string movement;
    bool operator==(const Event& o) const { return step == o.step && type == o.type && movement == o.movement; }
};

std::ostream& operator<<(std::ostream& os, const Event& e)
{
    static const char* names[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
    return os << "{" << e.step << " " << names[static_cast<int>(e.type)] << " " << e.movement << "}";
}

struct EventCase {
    const char* movement;
    int playTimes;
    int steps;
    std::vector<Event> expected;
};

TEST_F(ArmatureTest, MovementEventsByPlayTimes)
{
    using T = MovementEventType;
    const std::vector<EventCase> cases = {
        // 1 s, played once by its own count.
        {"swing", -1, 120, {{1, T::START, "swing"}, {60, T::COMPLETE, "swing"}}},
        // 0.4 s for ever.
        {"spin", -1, 80, {{1, T::START, "spin"}, {24, T::LOOP_COMPLETE, "spin"}, {48, T::LOOP_COMPLETE, "spin"},
                          {72, T::LOOP_COMPLETE, "spin"}}},
        // 0.3 s, twice by its own count.
        {"twice", -1, 60, {{1, T::START, "twice"}, {18, T::LOOP_COMPLETE, "twice"}, {36, T::COMPLETE, "twice"}}},
        // Counts given to play override the file's.
        {"swing", 3, 200, {{1, T::START, "swing"}, {60, T::LOOP_COMPLETE, "swing"}, {120, T::LOOP_COMPLETE, "swing"},
                           {180, T::COMPLETE, "swing"}}},
        {"spin", 1, 60, {{1, T::START, "spin"}, {24, T::COMPLETE, "spin"}}},
        {"twice", 0, 40, {{1, T::START, "twice"}, {18, T::LOOP_COMPLETE, "twice"}, {36, T::LOOP_COMPLETE, "twice"}}},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(std::string(c.movement) + " x" + std::to_string(c.playTimes));
        Armature* a = makeInScene();
        std::vector<Event> got;
        int now = 0;
        a->getAnimation()->setMovementEventCallFunc(
            [&](Armature* who, MovementEventType type, const std::string& id) {
                EXPECT_EQ(who, a);
                got.push_back({now, type, id});
            });
        a->getAnimation()->play(c.movement, c.playTimes);
        EXPECT_TRUE(got.empty());  // START comes with the first update, not inside play
        for (now = 1; now <= c.steps; ++now) step(1);
        EXPECT_EQ(got, c.expected);
        bool finite = c.expected.back().type == T::COMPLETE;
        EXPECT_EQ(a->getAnimation()->isPlaying(), !finite);
        EXPECT_EQ(a->getAnimation()->isComplete(), finite);
        EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), c.movement);
        a->removeFromParent();
    }
}

TEST_F(ArmatureTest, HandlersChainMovementsAndUnknownNamesKeepTheCurrentOne)
{
    using T = MovementEventType;
    Armature* a = makeInScene();
    std::vector<Event> got;
    int now = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature* who, MovementEventType type, const std::string& id) {
        got.push_back({now, type, id});
        if (type == T::COMPLETE && id == "twice") who->getAnimation()->play("swing");
        // The old pass must not go on after a handler switched movements.
        if (type == T::LOOP_COMPLETE && id == "spin") who->getAnimation()->play("twice");
    });
    a->getAnimation()->play("spin");
    for (now = 1; now <= 24 + 36 + 60; ++now) step(1);
    EXPECT_EQ(got, (std::vector<Event>{{1, T::START, "spin"},
                                       {24, T::LOOP_COMPLETE, "spin"},
                                       {25, T::START, "twice"},
                                       {42, T::LOOP_COMPLETE, "twice"},
                                       {60, T::COMPLETE, "twice"},
                                       {61, T::START, "swing"},
                                       {120, T::COMPLETE, "swing"}}));

    EngineLog log;
    a->getAnimation()->play("spin");
    step(5);
    a->getAnimation()->play("fly");
    EXPECT_EQ(a->getAnimation()->getCurrentMovementID(), "spin");
    EXPECT_TRUE(a->getAnimation()->isPlaying());
    auto lines = log.from("ArmatureAnimation:");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"fly\""), std::string::npos);
    EXPECT_NEAR(a->getAnimation()->getCurrentTime(), 5 * kStep, 1e-5);  // not restarted
}

TEST_F(ArmatureTest, StopPauseSpeedAndNodePause)
{
    Armature* a = makeInScene();
    int events = 0;
    a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType, const std::string&) { ++events; });
    ArmatureAnimation* anim = a->getAnimation();

    anim->setSpeedScale(2);
    anim->play("swing");
    step(15);  // 0.5 s of movement time
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 45, 1e-2);

    anim->pause();
    EXPECT_FALSE(anim->isPlaying());
    step(10);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 45, 1e-2);
    anim->resume();
    step(3);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 54, 1e-2);

    // Pausing the node pauses its update, and so the movement.
    a->pause();
    step(10);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 54, 1e-2);
    a->resume();
    step(12);  // reaches the end: complete
    EXPECT_TRUE(anim->isComplete());
    EXPECT_EQ(events, 2);

    anim->setSpeedScale(1);
    anim->play("spin");
    step(6);
    anim->stop();
    step(60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(events, 3);  // its START only: a stopped movement sends nothing
    EXPECT_NEAR(a->getBone("hand")->getRotation(), 90 + 90, 1e-2);  // stays where it stopped
}

TEST_F(ArmatureTest, CollidersFollowTheBonePose)
{
    Armature* a = makeInScene();
    Bone* arm = a->getBone("arm");
    ASSERT_EQ(arm->getColliderBodies().size(), 1u);
    ASSERT_EQ(a->getColliderBodies().size(), 1u);
    const ColliderBody* box = arm->getColliderBodies()[0];
    EXPECT_EQ(box->getName(), "armBox");
    EXPECT_EQ(box->getBoneName(), "arm");
    EXPECT_TRUE(a->getBone("body")->getColliderBodies().empty());

    // File (0,-4) (32,-4) (32,4) (0,4) about the arm at (4, 0), y flipped.
    auto expectVertices = [&](const std::vector<Vec2>& want) {
        const std::vector<Vec2>& got = box->getCalculatedVertices();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_TRUE(got[i].fuzzyEquals(want[i], 1e-3f)) << i << ": " << got[i].x << ", " << got[i].y;
    };
    expectVertices({{4, 4}, {36, 4}, {36, -4}, {4, -4}});
    EXPECT_TRUE(a->collidersIntersectRect(Rect(30, 0, 2, 2)));
    EXPECT_TRUE(a->collidersIntersectRect(Rect(36, 4, 5, 5)));  // touching a corner counts

    // End of "swing": the arm turned a quarter clockwise inside a body scaled (2, 3): the box now
    // hangs straight down from (8, 0).
    a->getAnimation()->play("swing");
    step(60);
    expectVertices({{16, 0}, {16, -96}, {0, -96}, {0, 0}});
    Rect bounds = box->getBoundingBox();
    EXPECT_NEAR(bounds.getMinX(), 0, 1e-3);
    EXPECT_NEAR(bounds.getMaxX(), 16, 1e-3);
    EXPECT_NEAR(bounds.getMinY(), -96, 1e-3);
    EXPECT_NEAR(bounds.getMaxY(), 0, 1e-3);
    EXPECT_FALSE(a->collidersIntersectRect(Rect(30, 0, 2, 2)));
    EXPECT_TRUE(a->collidersIntersectRect(Rect(5, -50, 2, 2)));
    EXPECT_FALSE(a->collidersIntersectRect(Rect(-10, -50, 5, 5)));
}

TEST_F(ArmatureTest, ColourAndOpacityReachEveryDisplay)
{
    Scene* scene = runScene();
    Node* parent = Node::create();
    scene->addChild(parent);
    parent->setOpacity(128);
    Armature* a = Armature::create("Tiny");
    parent->addChild(a);
    a->setColor(Color3B(255, 128, 0));
    a->setOpacity(255);

    Sprite* body = a->getSlot("body")->getDisplaySprite();
    Sprite* bar = a->getSlot("arm")->getDisplaySprite();
    Sprite* dot = a->getSlot("light")->getDisplaySprite();
    for (Sprite* s : {body, bar, dot}) EXPECT_EQ(s->getDisplayedColor(), Color3B(255, 128, 0));
    EXPECT_EQ(bar->getDisplayedOpacity(), 128);
    EXPECT_EQ(body->getDisplayedOpacity(), 64);  // the slot's own 50 % on top

    // A flash to red and back, as a hit does; the slot's animated colour multiplies in.
    a->setColor(Color3B(255, 85, 85));
    EXPECT_EQ(bar->getDisplayedColor(), Color3B(255, 85, 85));
    a->getAnimation()->play("swing");
    step(15);  // body: alpha 0.625, red 0.75
    EXPECT_EQ(body->getDisplayedColor(), Color3B(191, 85, 85));
    EXPECT_EQ(body->getDisplayedOpacity(), 159 * 128 / 255);
    a->setColor(Color3B::WHITE);
    EXPECT_EQ(body->getDisplayedColor(), Color3B(191, 255, 255));
    // The light's second display was hidden while the colour changed, and still follows it.
    step(15);
    ASSERT_EQ(a->getSlot("light")->getDisplayIndex(), 1);
    EXPECT_EQ(a->getSlot("light")->getDisplaySprite()->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(ArmatureTest, DrawsSlotsInOrderWithYUp)
{
    HeadlessRunner runner;
    // The texture must belong to this runner's renderer.
    TextureCache::getInstance()->removeTextureForKey(fixture("Tiny.png"));
    ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(fixture("Tiny.png"), fixture("Tiny.plist"),
                                                                         fixture("Tiny.json")));
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    runner.step(1);
    Armature* a = Armature::create("Tiny");
    a->setPosition(240, 400);
    scene->addChild(a);
    runner.render();

    auto near = [](Color4B c, int r, int g, int b) {
        return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
    };
    Color4B left = runner.pixelAt(Vec2(234, 400));
    EXPECT_TRUE(near(left, 128, 0, 0)) << int(left.r) << " " << int(left.g) << " " << int(left.b);  // red at 50 %
    EXPECT_TRUE(near(runner.pixelAt(Vec2(246, 400)), 0, 0, 255));  // the bar is drawn over the square
    EXPECT_TRUE(near(runner.pixelAt(Vec2(262, 400)), 0, 0, 255));
    EXPECT_TRUE(near(runner.pixelAt(Vec2(275, 401)), 0, 255, 255));  // the light on the hand, added to the bar
    EXPECT_TRUE(near(runner.pixelAt(Vec2(240, 420)), 0, 0, 0));

    // Half way through "swing" the body is 20 up (y up) and scaled (1.5, 2): 32 tall about y 420;
    // its colour is red 50 % at alpha 75 %.
    a->getAnimation()->play("swing");
    runner.step(30);
    runner.render();
    EXPECT_TRUE(near(runner.pixelAt(Vec2(244, 432)), 96, 0, 0)) << int(runner.pixelAt(Vec2(244, 432)).r);
    EXPECT_TRUE(near(runner.pixelAt(Vec2(244, 400)), 0, 0, 0));
    // The hand: (10, 20) + (1.5 (4 + 32 cos 45), -2 (32 sin 45)), showing the yellow dot now.
    EXPECT_TRUE(near(runner.pixelAt(Vec2(290, 375)), 255, 255, 0));

    Director::getInstance()->reset();
    TextureCache::getInstance()->removeTextureForKey(fixture("Tiny.png"));
}

}  // namespace
