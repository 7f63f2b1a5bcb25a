#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/GameInput.h"
#include "core/InputFeed.h"
#include "platform/HeadlessRunner.h"
#include "scene/Node.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class InputFeedTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        InputFeed::getInstance()->reset();
    }
    void TearDown() override
    {
        InputFeed::getInstance()->reset();
        EngineTest::TearDown();
    }
    // A listener on the running scene logging every finger it hears as "id:phase".
    void listen(Node* node)
    {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch* t, Event*) {
            heard.push_back(std::to_string(t->getId()) + ":down");
            return true;
        };
        l->onTouchMoved = [this](Touch* t, Event*) { heard.push_back(std::to_string(t->getId()) + ":move"); };
        l->onTouchEnded = [this](Touch* t, Event*) { heard.push_back(std::to_string(t->getId()) + ":up"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    }
    std::vector<std::string> heard;
};

}  // namespace

// The recorder hears every input that reaches the game, each with the frame it came before, and a
// muted platform's input neither reaches the game nor the recording.
TEST_F(InputFeedTest, TheRecorderHearsWhatReachesTheGameWithItsFrame)
{
    HeadlessRunner runner(false);
    Scene* scene = runScene();
    Node* node = Node::create();
    node->setContentSize(Size(480, 800));
    scene->addChild(node);
    listen(node);
    InputFeed* feed = InputFeed::getInstance();
    std::vector<InputEvent> recorded;
    feed->setRecorder([&](const InputEvent& e) { recorded.push_back(e); });
    std::vector<unsigned long> sourceFrames;
    feed->setSource([&](unsigned long frame) {
        sourceFrames.push_back(frame);
        if (frame == 2) feed->touch(TouchPhase::Began, 5, Vec2(100, 100));
        if (frame == 3) feed->touch(TouchPhase::Ended, 5, Vec2(100, 100));
    });
    runner.touchDown(Vec2(10, 10));  // before step 0
    runner.step(2);
    runner.touchMove(Vec2(12, 10));  // between steps 1 and 2: due before step 2
    feed->setPlatformMuted(true);
    runner.touchUp(Vec2(12, 10));  // dropped
    runner.step(2);

    EXPECT_EQ(sourceFrames, (std::vector<unsigned long>{0, 1, 2, 3}));
    EXPECT_EQ(heard, (std::vector<std::string>{"0:down", "0:move", "5:down", "5:up"}));
    ASSERT_EQ(recorded.size(), 4u);
    const unsigned long frames[] = {0, 2, 2, 3};
    const int ids[] = {0, 0, 5, 5};
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(recorded[i].frame, frames[i]) << i;
        EXPECT_EQ(recorded[i].id, ids[i]) << i;
    }
}

// Keys, buttons and sticks reach GameInput through the feed: a held key steers the synthetic finger.
TEST_F(InputFeedTest, KeysButtonsAndSticksReachGameInput)
{
    InputFeed* feed = InputFeed::getInstance();
    GameInput* input = Director::getInstance()->getGameInput();
    feed->key(KeyCode::Left, true);
    EXPECT_EQ(input->getDirection(), Vec2(-1, 0));
    feed->key(KeyCode::Left, false);
    feed->button(3, GamepadButton::DpadUp, true);
    EXPECT_EQ(input->getDirection(), Vec2(0, 1));
    feed->padRemoved(3);
    feed->stick(4, Vec2(1, 0));
    EXPECT_EQ(input->getDirection(), Vec2(1, 0));
    feed->setPlatformMuted(true);
    feed->stick(4, Vec2(0, 0), InputFeed::Origin::Platform);
    EXPECT_EQ(input->getDirection(), Vec2(1, 0)) << "a muted platform's stick moves nothing";
    input->reset();
}
