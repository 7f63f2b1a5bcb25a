/*
 * Checks how achievements are judged against the stored values and how banners for newly finished
 * ones are shown. A test adds its records and values, calls init(), and then judges: without
 * arguments the manager goes over the whole map and counts the unclaimed records, with a layer and
 * a key it judges that key and puts a banner on the layer. One banner is up at a time while the
 * others wait in the pending queue, so the tests advance time and read banners() again to follow
 * the queue.
 */
#include "support/ProgressTestSupport.h"

#include "progress/AchievementMgr.h"
#include "scene/Label.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace testsupport;

namespace {

class AchievementMgrTest : public ProgressScreenTest {
protected:
    AchievementMgr* mgr = AchievementMgr::getInstance();

    // The banners now on `layer`, in the order they were added.
    static std::vector<Node*> banners(Node* layer)
    {
        std::vector<Node*> out;
        for (Node* child : layer->getChildren())
            if (child->getName() == AchievementMgr::kBannerName) out.push_back(child);
        return out;
    }
    static std::string bannerName(Node* banner)
    {
        // The cast passes a null child through as null, so a banner without its name label reads
        // as "" and fails the comparison instead of crashing.
        auto* label = dynamic_cast<Label*>(banner->getChildByName("LabelName"));
        return label ? label->getString() : "";
    }
};

TEST_F(AchievementMgrTest, FullCheckFinishesWhatIsReachedAndCountsEveryUnclaimedOnce)
{
    struct Case {
        int id;
        int value;        // target on "enemy"
        int finished;     // state before
        int received;
        int finishedAfter;
        bool counted;
    };
    const Case cases[] = {
        {1, 100, 0, 0, 1, true},   // reached now
        {2, 300, 0, 0, 0, false},  // not reached
        {3, 500, 1, 0, 1, true},   // finished earlier, not claimed (the value may since have dropped)
        {4, 50, 1, 1, 1, false},   // claimed
        {5, 200, 0, 0, 1, true},   // reached exactly
    };
    for (const Case& c : cases) {
        TAchievementData* a = addAchievement(c.id, "enemy", c.value);
        a->finished = c.finished;
        a->received = c.received;
    }
    addAchievement(6, "money", 10);  // another key, reached too
    store->setValue("money", 10);
    // With 200 enemies, targets 100 and 200 are reached and 300 is not. Target 500 is out of reach
    // too, but id 3 is already marked finished, and a finished mark is not taken back.
    store->setValue("enemy", 200);
    ASSERT_TRUE(mgr->init());

    // Ids 1, 3 and 5 plus the money record 6 make four. Id 2 is unfinished and id 4 is already
    // claimed, so neither counts.
    EXPECT_EQ(mgr->judgeAchievement(), 4);
    for (const Case& c : cases)
        EXPECT_EQ(GlobalData::getInstance()->achievementMap[c.id]->finished, c.finishedAfter) << c.id;
    EXPECT_TRUE(mgr->getPending().empty()) << "the full check shows no banner";
    EXPECT_EQ(mgr->judgeAchievement(), 4) << "a second pass counts the same";
}

TEST_F(AchievementMgrTest, KeyedCheckFinishesAndAnnouncesOnlyItsKey)
{
    TAchievementData* small = addAchievement(1, "money", 100, "money", 100, "Saver");
    TAchievementData* big = addAchievement(2, "money", 400, "money", 100, "Tycoon");
    TAchievementData* far = addAchievement(3, "money", 900);
    TAchievementData* other = addAchievement(4, "enemy", 1);
    // The enemy record is already reached here, so it would finish at once if a check on "money"
    // looked at other keys.
    store->setValue("enemy", 5);
    ASSERT_TRUE(mgr->init());
    Layer* layer = runLayer();

    EXPECT_FALSE(mgr->judgeAchievement(layer, "score")) << "no achievement watches it";
    EXPECT_FALSE(mgr->judgeAchievement(layer, nullptr));
    // 50 is below the lowest money target of 100. The result is still true, because it tells that
    // some record watches the key, not that one was finished.
    store->incValue("money", 50);
    EXPECT_TRUE(mgr->judgeAchievement(layer, "money"));
    EXPECT_TRUE(banners(layer).empty());

    // One increment carries the value past two targets at once.
    store->incValue("money", 450);
    EXPECT_TRUE(mgr->judgeAchievement(layer, "money"));
    EXPECT_EQ(small->finished, 1);
    EXPECT_EQ(big->finished, 1);
    EXPECT_EQ(far->finished, 0);
    EXPECT_EQ(other->finished, 0) << "only the key asked about is judged";
    // Two records finished together, yet one banner is up: "Saver", the lower id, is shown and
    // "Tycoon" stays in the queue.
    ASSERT_EQ(banners(layer).size(), 1u);
    EXPECT_EQ(bannerName(banners(layer)[0]), "Saver");
    EXPECT_EQ(mgr->getPending().size(), 1u);

    // Judging again queues nothing twice.
    EXPECT_TRUE(mgr->judgeAchievement(layer, "money"));
    EXPECT_EQ(mgr->getPending().size(), 1u);
}

TEST_F(AchievementMgrTest, BannersSlideInHoldSlideOutAndFollowOneAnother)
{
    addAchievement(1, "money", 100, "money", 100, "Saver");
    addAchievement(2, "money", 400, "money", 100, "Tycoon");
    store->setValue("money", 500);
    ASSERT_TRUE(mgr->init());
    Layer* layer = runLayer();
    ASSERT_TRUE(mgr->judgeAchievement(layer, "money"));

    ASSERT_EQ(banners(layer).size(), 1u);
    Node* first = banners(layer)[0];
    EXPECT_EQ(first->getContentSize(), Size(400, 80));
    EXPECT_FLOAT_EQ(first->getPosition().x, 240);
    // The start at 840 and the resting place at 760 are 80 apart, so the slide moves the banner by
    // exactly its own height.
    EXPECT_FLOAT_EQ(first->getPosition().y, 840) << "it starts just above the top edge";
    EXPECT_FLOAT_EQ(first->getGlobalZOrder(), 6000);
    EXPECT_FLOAT_EQ(first->getChildByName("LabelName")->getGlobalZOrder(), 6001);
    EXPECT_EQ(first->getChildByName("LabelName")->getPosition(), Vec2(80, 22));
    EXPECT_TRUE(mgr->isShowing());

    // A full run is 0.3 s in, 1 s held and 0.3 s out, 1.6 s together. The waits of 1.7 s in these
    // tests are one such run with a little to spare.
    seconds(0.3f);
    EXPECT_NEAR(first->getPosition().y, 760, 0.01) << "in after 0.3 s";
    seconds(1.0f);
    EXPECT_NEAR(first->getPosition().y, 760, 0.01) << "held for 1 s";
    ASSERT_EQ(banners(layer).size(), 1u);
    seconds(0.3f);
    // One more frame lets the finished banner go and the next one come. From here on the list is
    // read afresh and `first` is not used again, since its banner has left the layer.
    step(1);
    std::vector<Node*> now = banners(layer);
    ASSERT_EQ(now.size(), 1u) << "the second follows as soon as the first has left";
    EXPECT_EQ(bannerName(now[0]), "Tycoon");
    EXPECT_TRUE(mgr->getPending().empty());

    seconds(1.7f);
    EXPECT_TRUE(banners(layer).empty());
    EXPECT_FALSE(mgr->isShowing());
}

// The layer that shows a banner goes before the banner ends (a restart, a menu left quickly): the
// next banner must still come, on the next layer that judges.
TEST_F(AchievementMgrTest, BannerLayerGoneMidwayLetsTheNextBannerShow)
{
    enum class Gone { Removed, SceneReplaced, SceneReplacedBeforeEntering };
    for (Gone how : {Gone::Removed, Gone::SceneReplaced, Gone::SceneReplacedBeforeEntering}) {
        SCOPED_TRACE(static_cast<int>(how));
        // All three ways run inside one test, so each pass has to clear the scenes and the records
        // of the pass before; otherwise ids 1 to 3 would be added on top of old ones.
        Director::getInstance()->reset();
        GlobalData::getInstance()->destory();
        addAchievement(1, "die", 1, "shield", 1, "Back in the Air");
        addAchievement(2, "die", 1, "money", 100, "Second Wind");
        addAchievement(3, "level_killer", 1, "money", 100, "Thunder Call");
        store->setValue("die", 1);
        ASSERT_TRUE(mgr->init());

        // The test holds its own reference so that the layer outlives its removal from the scene.
        // It is dropped only after the step that follows, before the showing mark is checked.
        RefPtr<Layer> layer(Layer::create());
        Scene* scene = Scene::create();
        scene->addChild(layer.get());
        Director::getInstance()->runWithScene(scene);
        // In the third case the judging comes before a single frame has run, so the banner is
        // added to a layer whose scene has only just been handed to the director.
        if (how != Gone::SceneReplacedBeforeEntering) step(1);
        ASSERT_TRUE(mgr->judgeAchievement(layer.get(), "die"));
        // This stops partway through the first banner; the second is still queued afterwards, as
        // the pending count of 1 below confirms.
        step(30);
        ASSERT_TRUE(mgr->isShowing());

        if (how == Gone::Removed) {
            layer->removeFromParent();
        } else {
            Director::getInstance()->replaceScene(Scene::create());
        }
        step(1);
        layer = nullptr;
        EXPECT_FALSE(mgr->isShowing()) << "the mark goes with the banner";
        // The interrupted banner is lost, not put back: "Back in the Air" does not come again, and
        // what waits is "Second Wind".
        EXPECT_EQ(mgr->getPending().size(), 1u);

        Layer* next = runLayer();
        store->setValue("level_killer", 1);
        // Judging adds "Thunder Call" behind the banner that was waiting, and because the showing
        // mark is clear the front of the queue starts on the new layer at once.
        ASSERT_TRUE(mgr->judgeAchievement(next, "level_killer"));
        ASSERT_EQ(banners(next).size(), 1u);
        EXPECT_EQ(bannerName(banners(next)[0]), "Second Wind") << "the queued one first";
        seconds(1.7f);
        ASSERT_EQ(banners(next).size(), 1u);
        EXPECT_EQ(bannerName(banners(next)[0]), "Thunder Call");
    }
}

// A scene pushed over the banner's (a pause) only holds the banner; it goes on when its scene is back.
TEST_F(AchievementMgrTest, BannerUnderAPushedSceneWaitsAndGoesOn)
{
    addAchievement(1, "die", 1, "shield", 1, "Back in the Air");
    addAchievement(2, "die", 1, "money", 100, "Second Wind");
    store->setValue("die", 1);
    ASSERT_TRUE(mgr->init());
    Layer* layer = runLayer();
    ASSERT_TRUE(mgr->judgeAchievement(layer, "die"));
    step(30);
    Node* first = banners(layer).at(0);
    float y = first->getPosition().y;

    Director::getInstance()->pushScene(Scene::create());
    // Three seconds is longer than a whole 1.6 s run, so a banner that kept moving under the
    // pushed scene would be long gone.
    seconds(3);
    EXPECT_FLOAT_EQ(first->getPosition().y, y);
    EXPECT_TRUE(mgr->isShowing());
    Director::getInstance()->popScene();
    // 1.4 s is shorter than a full run. The first banner can only be over by now if it went on
    // from where it stopped; had it started again it would still be up. The second cannot have
    // finished either.
    seconds(1.4f);
    ASSERT_EQ(banners(layer).size(), 1u);
    EXPECT_EQ(bannerName(banners(layer)[0]), "Second Wind");
}

TEST_F(AchievementMgrTest, MissingBannerPictureStillRunsTheQueue)
{
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The reference keeps the frame alive while it is out of the cache, so that the same object
    // can be put back at the end. The cache is shared by the whole process and later tests need
    // the picture.
    RefPtr<SpriteFrame> picture(frames->getSpriteFrameByName("achievement_bg.png"));
    ASSERT_TRUE(picture);
    frames->removeSpriteFrameByName("achievement_bg.png");
    addAchievement(1, "die", 1);
    addAchievement(2, "die", 1);
    store->setValue("die", 1);
    ASSERT_TRUE(mgr->init());
    Layer* layer = runLayer();
    LogCapture log;
    ASSERT_TRUE(mgr->judgeAchievement(layer, "die"));
    EXPECT_TRUE(log.contains("achievement_bg.png"));
    seconds(1.7f);
    // The first banner has run its time even without a picture, and the second has left the queue
    // and is up.
    EXPECT_EQ(banners(layer).size(), 1u);
    EXPECT_TRUE(mgr->getPending().empty());
    frames->addSpriteFrame(picture.get(), "achievement_bg.png");
}

}  // namespace
