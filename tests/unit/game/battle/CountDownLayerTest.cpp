/*
 * Checks that the count-down scene shows 3, 2 and 1 for one second each over a stopped game and
 * then removes itself. A node moving in the game scene is the witness: its x is noted before the
 * push, must not change during the count and must grow again after the pop.
 */
#include "battle/CountDownLayer.h"

#include "Common/ScreenUtils.h"
#include "actions/IntervalActions.h"
#include "core/Director.h"
#include "scene/Sprite.h"
#include "unit/game/battle/BattleFixture.h"

using namespace engine;

namespace {

class CountDownLayerTest : public testsupport::BattleFixture {};

// Looks only among direct children of the running scene and gives nullptr when none is a
// count-down.
CountDownLayer* countDown()
{
    Scene* s = Director::getInstance()->getRunningScene();
    for (Node* child : s->getChildren())
        if (auto* layer = dynamic_cast<CountDownLayer*>(child)) return layer;
    return nullptr;
}

TEST_F(CountDownLayerTest, CountsThreeTwoOneOverTheFrozenGameThenPops)
{
    Scene* game = runScene();
    Node* mover = Node::create();
    game->addChild(mover);
    mover->runAction(MoveBy::create(10, Vec2(600, 0)));
    step(1);
    float x = mover->getPositionX();

    std::size_t effects = engine::AudioEngine::getInstance()->recentEffects().size();
    Director::getInstance()->pushScene(CountDownLayer::scene(captureScreen()));
    step(1);
    CountDownLayer* layer = countDown();
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> played = effectsSince(effects);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].find("countdown"), std::string::npos);

    // Which digit shows at the middle of each second.
    struct Moment {
        int frames;
        int visible;
    };
    // One frame has already run since the push, so the samples fall on frames 31, 91 and 151; the
    // 29 frames stepped later reach 180, three seconds.
    for (Moment m : {Moment{30, 3}, Moment{60, 2}, Moment{60, 1}}) {
        step(m.frames);
        for (int d = 1; d <= 3; ++d) EXPECT_EQ(layer->getDigit(d)->isVisible(), d == m.visible) << m.visible;
    }
    // Each digit has grown to 1.4 times and faded to 150 by its end.
    EXPECT_NEAR(layer->getDigit(3)->getScale(), 1.4f, 1e-4);
    EXPECT_EQ(layer->getDigit(2)->getOpacity(), 150);
    EXPECT_NEAR(mover->getPositionX(), x, 1e-4) << "the game stands still under the count";
    step(29);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), game) << "popped after three seconds";
    step(1);
    EXPECT_GT(mover->getPositionX(), x) << "and the game runs on from where it stood";
}

}  // namespace
