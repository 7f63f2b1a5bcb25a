/*
 * Checks pick-ups from their creation to their end: which ones a wreck drops, how they spring out,
 * drift, bounce or fall, how a plane draws them in, and what collecting them changes. RewardDrop
 * picks and launches them, RewardCreator builds the class that fits a record's type, and the
 * layer's list of player planes serves as their targets. The fixture puts its own records at the
 * head of the global reward list and fixes the random seed, so creation and draws are repeatable.
 * Results are read from GameData counters and from the nodes left on the layer.
 */
#include "battle/Reward.h"

#include "Common/Utils.h"
#include "battle/RewardCreator.h"
#include "battle/RewardDrop.h"
#include "planes/EnemyPlane.h"
#include "planes/PlaneCreator.h"
#include "planes/PlayerPlane.h"
#include "support/LogCapture.h"
#include "tests/unit/game/planes/PlaneFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using engine::Size;
using engine::Vec2;
using namespace planetest;

namespace {

// The ids run on without gaps in the order of the fixture's records, because record() turns an id
// into an index by subtracting kWeapon. A new id needs its record at the same place in the list.
constexpr int kWeapon = 9501, kDefence = 9502, kHealth = 9503, kKiller = 9504, kShield = 9505, kMoney = 9506,
              kBadDefence = 9507, kBadHealth = 9508, kUnknown = 9509;

// In the tests below, speed is the drift after launch, maxSpeed the pace of being drawn in or of a
// coin's fall, radius the distance at which a plane attracts the pick-up, and lifeTime the seconds
// it stays in play.
TRewardData rewardRecord(int id, const char* type, std::map<std::string, float> attrs, const char* prompt = "t_fire.png")
{
    TRewardData d;
    d.id = id;
    d.name = type;
    d.type = type;
    d.styleFrames = {"t_bullet.png"};
    d.styleAniDura = 0.1f;
    d.prompt = prompt;
    d.speed = 100;
    d.maxSpeed = 450;
    d.radius = 110;
    d.lifeTime = 8;
    d.bodySizeW = d.bodySizeH = 20;
    d.attrs = std::move(attrs);
    return d;
}

// A pick-up whose flight the test steers after it started.
class SteeredReward : public RewardWingman {
public:
    static SteeredReward* create(PlaneList* targets, const TRewardData* record)
    {
        // The object is autoreleased, so the caller has to hold a reference or add it to a parent
        // to keep it.
        auto* r = new SteeredReward;
        r->init(nullptr, targets, record);
        r->autorelease();
        return r;
    }
    void place(const Vec2& at, const Vec2& v)
    {
        // The stored last position moves along with the node, so that the next frame continues
        // from the new place. Call this after fly(), which would otherwise replace the velocity
        // given here.
        lastPosition = at;
        setPosition(at);
        velocity = v;
    }
};

// Tests both coordinates, since a division by a zero distance or speed would show up as NaN or
// infinity.
bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

class RewardTest : public PlaneTest {
protected:
    void SetUp() override
    {
        PlaneTest::SetUp();
        // Registers the picture of the "MAX" prompt under the name that the prompt test counts. It
        // is cut from the sheet that the base fixture has set up, so the base SetUp() must run
        // first.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(sheet.get(), engine::Rect(0, 0, 89, 35)), "propsFont2-2.png");
        // Next to the valid records stand three that cannot be made: armour without a duration,
        // health without hit points and an unknown type.
        records = {
            rewardRecord(kWeapon, "WEAPON", {{"SCORE", 100}}),
            rewardRecord(kDefence, "DEFENCE", {{"DEFENCE", 0.5f}, {"DEFENCE_DURA", 10}, {"SCORE", 100}}),
            rewardRecord(kHealth, "HEALTH", {{"HP", 120}, {"SCORE", 100}}),
            rewardRecord(kKiller, "KILLER", {{"SCORE", 200}}),
            rewardRecord(kShield, "SHIELD", {{"SCORE", 200}}),
            rewardRecord(kMoney, "MONEY", {{"SCORE", 5}}, ""),
            rewardRecord(kBadDefence, "DEFENCE", {{"DEFENCE", 0.5f}}),
            rewardRecord(kBadHealth, "HEALTH", {}),
            rewardRecord(kUnknown, "BOMB", {}),
        };
        // Index 5 is the money record. Its life time of 0.7 seconds is the time a coin spreads
        // before it falls or is drawn in.
        records[5].speed = 140;
        records[5].maxSpeed = 320;
        records[5].radius = 150;
        records[5].lifeTime = 0.7f;
        GlobalData* g = GlobalData::getInstance();
        // Ahead of any loaded records, in this order: a lookup by type finds the first of its type.
        std::vector<TRewardData*> mine;
        // The global list receives pointers into this vector, so records must not grow or be
        // reassigned until TearDown() has taken them out again.
        for (TRewardData& r : records) mine.push_back(&r);
        g->rewardList.insert(g->rewardList.begin(), mine.begin(), mine.end());
        // The springs' directions and the drop draws are random; a fixed seed makes each run see
        // the same ones.
        setRandomSeed(11);
    }
    void TearDown() override
    {
        clearRandomSeed();
        GlobalData* g = GlobalData::getInstance();
        // The global list outlives the fixture, so the pointers have to leave it before the
        // records are destroyed. Loaded records stay where they were.
        for (TRewardData& r : records) g->rewardList.erase(std::find(g->rewardList.begin(), g->rewardList.end(), &r));
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("propsFont2-2.png");
        PlaneTest::TearDown();
    }

    TRewardData& record(int id) { return records[static_cast<std::size_t>(id - kWeapon)]; }

    PlayerPlane* addPlayer(const Vec2& at, const TAircraftData& r)
    {
        PlayerPlane* p = PlaneCreator<PlayerPlane>::create(layer, &r);
        EXPECT_NE(p, nullptr);
        p->setPosition(at);
        // Pick-ups look for their targets in this list. A plane that was only a child of the layer
        // would neither attract nor collect them.
        layer->myPlanes.pushBack(p);
        return p;
    }
    PlayerPlane* addPlayer(const Vec2& at) { return addPlayer(at, playerRecord); }

    Reward* drop(int id, const Vec2& at, const Size& wreck = Size(0, 0))
    {
        // Creation and launch are separate steps, as in the game's own drops: the first builds the
        // pick-up and counts it, the second puts it on the layer and lets it spring out. A wreck
        // of size zero still gives a small spring.
        Reward* r = RewardCreator::create(layer, &layer->myPlanes, id);
        EXPECT_NE(r, nullptr);
        RewardDrop::launch(layer, r, at, wreck);
        return r;
    }

    template <class T = Reward>
    std::vector<T*> onLayer() const
    {
        // The result is a separate list, so callers can remove the pick-ups from the layer while
        // they loop over it.
        std::vector<T*> out;
        for (engine::Node* n : layer->getChildren())
            if (auto* r = dynamic_cast<T*>(n)) out.push_back(r);
        return out;
    }
    // Sprites on the layer showing `frame`: the prompts.
    int promptsOf(const char* frame) const
    {
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
        int n = 0;
        for (engine::Node* node : layer->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(node);
            // Pick-ups and planes are passed over even if they show the same frame, and an
            // unregistered frame name gives a count of 0.
            if (s && !dynamic_cast<GameObject*>(node) && f && s->getSpriteFrame() == f) ++n;
        }
        return n;
    }
    static int value(const char* key) { return GameData::getInstance()->getValueToInt(key, 0); }

    std::vector<TRewardData> records;
    TAircraftData playerRecord = planeRecord();
};

}  // namespace

TEST_F(RewardTest, EnemyMoneyIsPaidInCoinsOfTenAndTheRest)
{
    // The payment is money x (1 + ratio) + 0.5 with the fraction cut off, paid in tens and then
    // one smaller coin. For 14 at 0.1 that is 15.9, so 15, as 10 and 5. Zero and negative money
    // pay no coin.
    struct Case {
        int money;
        float ratio;
        std::vector<int> coins;
    } cases[] = {
        {25, 0.2f, {10, 10, 10}},  // 25 x 1.2 + 0.5 = 30.5
        {7, 0, {7}},
        {0, 0.5f, {}},
        {13, 0.5f, {10, 10}},  // 19.5 rounds up to 20
        {14, 0.1f, {10, 5}},   // 15.4 + 0.5
        {-5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        // Coins of the previous case would otherwise be counted again with those of this one.
        for (Reward* r : onLayer()) r->removeFromParent();
        // The reset also clears the bonus ratio and the level counters, so the case's ratio is
        // stored after it.
        GameData::getInstance()->reset();
        GameData::getInstance()->setValue("reinforce_value_crystal_ratio", c.ratio);
        TAircraftData enemyRecord = planeRecord();
        EnemyPlane* enemy = PlaneCreator<EnemyPlane>::create(layer, &enemyRecord);
        TLevelEnemyData entry;
        entry.money = c.money;
        enemy->setLevelData(entry);
        int total = 0;
        for (int v : c.coins) total += v;

        EXPECT_EQ(RewardDrop::dropFromEnemy(layer, &layer->myPlanes, enemy), std::max(total, 0));
        std::vector<int> paid;
        for (RewardMoney* coin : onLayer<RewardMoney>()) {
            paid.push_back(coin->getMoney());
            EXPECT_EQ(coin->getLocalZOrder(), Reward::kZOrder);
        }
        EXPECT_EQ(paid, c.coins);
        // Every coin counts as a pick-up of the level, and its score towards the score base.
        EXPECT_EQ(value("level_reward_total"), static_cast<int>(c.coins.size()));
        // 5 is the SCORE attribute of the fixture's money record; the coin's own value plays no
        // part in the score base.
        EXPECT_EQ(value("level_score_total"), 5 * static_cast<int>(c.coins.size()));
        enemy->removeFromParent();
    }
    // A missing enemy pays nothing and is no error.
    EXPECT_EQ(RewardDrop::dropFromEnemy(layer, &layer->myPlanes, nullptr), 0);
}

TEST_F(RewardTest, OneDropAtMostFromTheFirstEntryThatWinsItsDraw)
{
    auto entry = [](int id, float p) { return TRewardGroupData{id, 1, p}; };
    struct Case {
        const char* what;
        std::vector<TRewardGroupData> list;
        // Shield and killer are held back while level is not above finishLevel: at 5 of 5 the
        // shield gives way to the next entry, at 6 of 5 it drops.
        int level, finishLevel;
        int expected;  // 0: nothing
    } cases[] = {
        {"a negligible chance is passed over", {entry(kHealth, 5e-5f), entry(kWeapon, 1)}, 1, 0, kWeapon},
        {"a sure entry stops the walk", {entry(kWeapon, 1), entry(kHealth, 1)}, 1, 0, kWeapon},
        {"a missing record is skipped", {entry(424242, 1), entry(kHealth, 1)}, 1, 0, kHealth},
        {"nothing sure, nothing chosen", {entry(kWeapon, 0), entry(kHealth, 1e-4f)}, 1, 0, 0},
        {"a won level drops no shield", {entry(kShield, 1), entry(kWeapon, 1)}, 5, 5, kWeapon},
        {"a won level drops no killer", {entry(kKiller, 1)}, 3, 5, 0},
        {"beyond the last won level they drop", {entry(kShield, 1), entry(kWeapon, 1)}, 6, 5, kShield},
        {"armour is not held back", {entry(kDefence, 1)}, 2, 5, kDefence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TRewardGroupData*> list;
        // The chooser takes pointers, and these point into the case's own list, which stays alive
        // for the whole loop.
        for (const TRewardGroupData& e : c.list) list.push_back(const_cast<TRewardGroupData*>(&e));
        testsupport::LogCapture log;
        const TRewardData* chosen = RewardDrop::chooseDrop(list, c.level, c.finishLevel);
        EXPECT_EQ(chosen ? chosen->id : 0, c.expected);
        if (c.list.front().rewardId == 424242) {
            EXPECT_TRUE(log.contains("no reward record 424242"));
        }
    }

    // Chances are taken at their word, one draw per entry in order.
    TRewardGroupData rare = entry(kWeapon, 0.25f), common = entry(kHealth, 0.5f);
    std::vector<TRewardGroupData*> list = {&rare, &common};
    // Key 0 counts the rounds without a drop. The second entry gets its draw only when the first
    // has failed, so its share is 0.75 x 0.5 = 0.375, and the same share is left for nothing.
    std::map<int, int> counts;
    for (int i = 0; i < 20000; ++i) {
        const TRewardData* chosen = RewardDrop::chooseDrop(list, 1, 0);
        ++counts[chosen ? chosen->id : 0];
    }
    // With 20000 rounds the standard deviation of a share is below 0.004, so a margin of 0.015 is
    // wide enough for chance but still catches a wrong probability.
    EXPECT_NEAR(counts[kWeapon] / 20000.0, 0.25, 0.015);
    EXPECT_NEAR(counts[kHealth] / 20000.0, 0.75 * 0.5, 0.015);
    EXPECT_NEAR(counts[0] / 20000.0, 0.75 * 0.5, 0.015);
}

TEST_F(RewardTest, EnemyDropLandsBesideTheCoinsAtTheWreck)
{
    TRewardGroupData sure{kWeapon, 1, 1.0f};
    TAircraftData enemyRecord = planeRecord();
    EnemyPlane* enemy = PlaneCreator<EnemyPlane>::create(layer, &enemyRecord);
    enemy->setPosition(200, 500);
    TLevelEnemyData entry;
    entry.money = 10;
    entry.rewards = {&sure};
    enemy->setLevelData(entry);
    RewardDrop::dropFromEnemy(layer, &layer->myPlanes, enemy);
    ASSERT_EQ(onLayer<RewardWeapon>().size(), 1u);
    ASSERT_EQ(onLayer<RewardMoney>().size(), 1u);
    // Sprung out by 0.3 of the 30 x 60 wreck's diagonal.
    Reward* upgrade = onLayer<RewardWeapon>().front();
    // The diagonal is the square root of 900 + 3600, about 67.1, so the upgrade lies about 20.1
    // points from the centre.
    EXPECT_NEAR(upgrade->getPosition().distance(Vec2(200, 500)), 0.3f * std::sqrt(30.f * 30 + 60 * 60), 0.01f);
    EXPECT_EQ(value("level_reward_total"), 2);
}

TEST_F(RewardTest, SpringsOutAndDriftsOnFromWhereItLanded)
{
    Reward* r = drop(kKiller, Vec2(240, 400), Size(30, 40));
    Vec2 sprung = r->getPosition();
    // A wreck of 30 x 40 has a diagonal of 50, which makes the spring 15 points. The direction is
    // random, so only the distance is compared.
    EXPECT_NEAR(sprung.distance(Vec2(240, 400)), 0.3f * 50, 0.01f);
    step(1);
    // One frame of drift away from the landing point, not back at the wreck.
    EXPECT_NEAR(r->getPosition().distance(sprung), 100.0f / 60, 0.01f);

    Reward* small = drop(kKiller, Vec2(100, 100), Size(0, 0));
    // Without a wreck size the spring is a tenth of the record's speed, here 10 points.
    EXPECT_NEAR(small->getPosition().distance(Vec2(100, 100)), 100 * 0.1f, 0.01f);
}

TEST_F(RewardTest, OffWindowPickUpHeadsBackInAndBouncesUntilItsLifeTime)
{
    struct Case {
        const char* what;
        Vec2 at, velocity;
    } cases[] = {
        {"above the window, heading up", {240, 815}, {30, 100}},
        {"left of it, heading left", {-15, 400}, {-100, 20}},
        {"right of it, heading right", {495, 400}, {100, -20}},
        {"below it, heading down", {240, -15}, {20, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This reference keeps the pick-up readable after it has left the layer, which the last
        // check of the case relies on.
        engine::RefPtr<SteeredReward> r(SteeredReward::create(&layer->myPlanes, &record(kKiller)));
        layer->addChild(r.get(), Reward::kZOrder);
        r->fly(Size(0, 0));
        r->place(c.at, c.velocity);
        // Half a second at roughly 100 points per second is enough to bring it back from 15 points
        // outside the window.
        step(30);
        Vec2 p = r->getPosition();
        EXPECT_TRUE(p.x > 0 && p.x < 480 && p.y > 0 && p.y < 800) << p.x << ", " << p.y;
        // It stays in play, bouncing inside, for the rest of its life time.
        for (int i = 0; i < 60 * 7; ++i) {
            step(1);
            ASSERT_NE(r->getParent(), nullptr);
            Vec2 q = r->getPosition();
            // At these speeds a frame covers at most about 1.7 points, so a bounce may overshoot
            // the edge by less than the 2 points allowed. The half second above plus these 7
            // seconds stay within the life time of 8.
            ASSERT_TRUE(q.x >= -2 && q.x <= 482 && q.y >= -2 && q.y <= 802) << q.x << ", " << q.y;
        }
        // After it, the next edge lets it out and it leaves the layer.
        step(60 * 12);
        EXPECT_EQ(r->getParent(), nullptr);
    }
}

TEST_F(RewardTest, DrawnInWithoutNaNAtDistanceZeroOrWithoutSpeed)
{
    struct Case {
        float speed, maxSpeed;
        Vec2 at;
    } cases[] = {
        {100, 450, {240, 300}},  // springs 10 points, then drawn in
        {0, 450, {240, 300}},    // lies exactly on the plane
        {100, 0, {240, 380}},    // nothing to be drawn in with, 80 points away
        {0, 0, {240, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " / " << c.maxSpeed);
        GameData::getInstance()->reset();
        // The last case's plane must leave the layer and the target list, or two planes would
        // compete for the pick-up.
        for (Aircraft* p : layer->myPlanes) p->removeFromParent();
        layer->myPlanes.clear();
        addPlayer(Vec2(240, 300));
        // The record is changed before drop() builds the pick-up from it.
        record(kKiller).speed = c.speed;
        record(kKiller).maxSpeed = c.maxSpeed;
        engine::RefPtr<Reward> r(drop(kKiller, c.at));
        EXPECT_TRUE(finite(r->getPosition()));
        step(1);
        EXPECT_TRUE(finite(r->getPosition()));
        // All four cases are collected within the first frame, even where the pick-up has no speed
        // at all or starts 80 points from the plane.
        EXPECT_EQ(r->getParent(), nullptr);
        EXPECT_EQ(value("level_reward"), 1);
    }
}

TEST_F(RewardTest, EachKindIsCollectedOnceWithItsEffectScoreAndPrompt)
{
    struct Case {
        int id;
        int score;
        const char* prompt;
        std::function<void(PlayerPlane*)> check;
    } cases[] = {
        {kWeapon, 100, "t_fire.png", [](PlayerPlane* p) { EXPECT_EQ(p->getBulletLevel(), 1); }},
        {kDefence, 100, "t_fire.png",
         [](PlayerPlane* p) {
             EXPECT_TRUE(p->isDefenceRunning());
             EXPECT_FLOAT_EQ(p->getDefenceRatio(), 0.5f);
             EXPECT_FLOAT_EQ(p->getDefenceTime(), 10);
         }},
        {kHealth, 100, "t_fire.png", [](PlayerPlane* p) { EXPECT_EQ(p->data.hp, p->data.maxHp); }},
        {kKiller, 200, "t_fire.png", [](PlayerPlane*) { EXPECT_EQ(value("killer"), 1); }},
        {kShield, 200, "t_fire.png",
         [](PlayerPlane* p) {
             EXPECT_EQ(value("shield"), 1);
             EXPECT_TRUE(p->isShieldUp());
         }},
        {kMoney, 5, nullptr, [](PlayerPlane*) { EXPECT_EQ(value("level_money"), 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        GameData::getInstance()->reset();
        for (Aircraft* p : layer->myPlanes) p->removeFromParent();
        layer->myPlanes.clear();
        PlayerPlane* player = addPlayer(Vec2(240, 300));
        // The plane starts damaged so that the health pick-up has something to restore.
        player->data.hp = 20;
        record(kMoney).radius = 500;  // wherever the coin spreads to, it is drawn in afterwards
        Reward* r = drop(c.id, Vec2(240, 340));
        // The level's money must come from this value of 7 and not from the record's score of 5,
        // which is booked separately.
        if (auto* coin = dynamic_cast<RewardMoney*>(r)) coin->setMoney(7);
        // Two seconds cover the coin's 0.7 second spread, its way to the plane and the 0.7 seconds
        // for which a prompt rises.
        step(120);

        EXPECT_TRUE(onLayer().empty());
        EXPECT_EQ(value("level_reward"), 1);
        EXPECT_EQ(value("level_score"), c.score);
        c.check(player);
        if (c.prompt) {
            EXPECT_EQ(promptsOf(c.prompt), 0);  // risen over 0.7 s and gone
        }
        // Nothing is collected twice.
        step(60);
        EXPECT_EQ(value("level_reward"), 1);
        EXPECT_EQ(value("level_score"), c.score);
    }
}

TEST_F(RewardTest, PromptRisesOverThePlaneOnceAndMaxShowsAtTheTopGrade)
{
    PlayerPlane* player = addPlayer(Vec2(240, 300));
    drop(kKiller, Vec2(240, 300));
    step(1);
    ASSERT_EQ(promptsOf("t_fire.png"), 1);
    // 0.7 seconds are 42 frames. After 1 + 41 frames the prompt is still there; two more and it
    // must be gone.
    step(41);
    EXPECT_EQ(promptsOf("t_fire.png"), 1);
    step(2);
    EXPECT_EQ(promptsOf("t_fire.png"), 0);

    // Grade 1 of 3 after the first upgrade: the ordinary prompt; the top grade after the second: MAX.
    drop(kWeapon, Vec2(240, 300));
    step(1);
    EXPECT_EQ(promptsOf("t_fire.png"), 1);
    EXPECT_EQ(promptsOf("propsFont2-2.png"), 0);
    // The fixture's plane has three grades, so this second upgrade reaches the top and the
    // ordinary prompt gives way to MAX.
    drop(kWeapon, Vec2(240, 300));
    step(1);
    EXPECT_TRUE(player->isMaxLevelBullet());
    EXPECT_EQ(promptsOf("propsFont2-2.png"), 1);
    step(50);
    EXPECT_EQ(promptsOf("propsFont2-2.png"), 0);
}

TEST_F(RewardTest, OnlyALivingPlayerDrawsPickUpsInButCoinsFollowADeadOneAfterSpreading)
{
    // No plane at all, then a dead one right beside it: the pick-up just drifts.
    Reward* r = drop(kKiller, Vec2(240, 300));
    step(10);
    EXPECT_NE(r->getParent(), nullptr);
    // The plane is put exactly on the pick-up, so only its missing hit points can keep it from
    // collecting.
    PlayerPlane* player = addPlayer(r->getPosition());
    player->data.hp = 0;
    step(10);
    EXPECT_NE(r->getParent(), nullptr);
    EXPECT_EQ(value("level_reward"), 0);

    // A coin is not drawn in while it spreads; after its 0.7 s it is, by the dead plane too.
    engine::RefPtr<RewardMoney> coin(static_cast<RewardMoney*>(drop(kMoney, player->getPosition())));
    coin->setMoney(10);
    // 30 frames are half a second, less than the 0.7 seconds of spreading, so the coin must still
    // be on the layer although a plane started right beneath it.
    step(30);
    EXPECT_NE(coin->getParent(), nullptr);
    player->setPosition(coin->getPosition());
    // Brings the total to 70 frames, past the end of the spread, when the plane now lying on the
    // coin collects it.
    step(40);
    EXPECT_EQ(coin->getParent(), nullptr);
    EXPECT_EQ(value("level_money"), 10);
}

TEST_F(RewardTest, PickUpsLeaveAfterTheirLifeTimeAndCoinsAtTheEndOfTheirFall)
{
    engine::RefPtr<Reward> r(drop(kKiller, Vec2(240, 400)));
    engine::RefPtr<Reward> coin(drop(kMoney, Vec2(240, 400)));
    // Spread for 0.7 s, then a fall at 320 points per second to under the window.
    float lowest = 1e9f;
    // Ends as soon as the coin has left the layer. Its height is sampled only while it is still
    // there, so lowest is the last height seen in play.
    for (int i = 0; i < 60 * 4 && coin->getParent(); ++i) {
        step(1);
        if (coin->getParent()) lowest = std::min(lowest, coin->getPositionY());
    }
    EXPECT_EQ(coin->getParent(), nullptr);
    // A coin that vanished in mid-air would fail here; it has to come down to the bottom edge
    // first.
    EXPECT_LT(lowest, 20.0f);
    // At most 4 + 3 = 7 seconds have passed, less than the life time of 8, so the pick-up must
    // still be in play. The 15 seconds after that let it run out and drift over an edge.
    step(60 * 3);
    EXPECT_NE(r->getParent(), nullptr);
    step(60 * 15);
    EXPECT_EQ(r->getParent(), nullptr);
    EXPECT_EQ(value("level_reward"), 0);
}

TEST_F(RewardTest, CreatorRefusesWhatItCannotMakeAndCountsWhatItMakes)
{
    testsupport::LogCapture log;
    // Logging is switched on for the messages checked below and off again at the end of the test.
    setWriteLog(true);
    for (int id : {kBadDefence, kBadHealth, kUnknown, 31337})
        EXPECT_EQ(RewardCreator::create(layer, &layer->myPlanes, id), nullptr) << id;
    EXPECT_EQ(RewardCreator::create(layer, &layer->myPlanes, "NO_SUCH_TYPE"), nullptr);
    EXPECT_TRUE(log.contains("pData is NULL. Reward type = NO_SUCH_TYPE"));
    EXPECT_TRUE(log.contains("unknown type 'BOMB'"));
    EXPECT_TRUE(log.contains("has no DEFENCE_DURA attribute"));
    // A refused pick-up must not count, or a level could never reach its full number of pick-ups.
    EXPECT_EQ(value("level_reward_total"), 0);
    EXPECT_EQ(value("level_score_total"), 0);

    // Creating by type takes the first record of that type. The complete armour and health records
    // stand ahead of the defective ones, so these calls succeed where the ids above were refused.
    Reward* made[] = {RewardCreator::create(layer, &layer->myPlanes, "WEAPON"),
                      RewardCreator::create(layer, &layer->myPlanes, "DEFENCE"),
                      RewardCreator::create(layer, &layer->myPlanes, "HEALTH"),
                      RewardCreator::create(layer, &layer->myPlanes, "KILLER"),
                      RewardCreator::create(layer, &layer->myPlanes, "SHIELD"),
                      RewardCreator::create(layer, &layer->myPlanes, "MONEY")};
    EXPECT_NE(dynamic_cast<RewardWeapon*>(made[0]), nullptr);
    EXPECT_NE(dynamic_cast<RewardDefence*>(made[1]), nullptr);
    EXPECT_NE(dynamic_cast<RewardHealth*>(made[2]), nullptr);
    EXPECT_NE(dynamic_cast<RewardWingman*>(made[3]), nullptr);
    EXPECT_NE(dynamic_cast<RewardShield*>(made[4]), nullptr);
    EXPECT_NE(dynamic_cast<RewardMoney*>(made[5]), nullptr);
    EXPECT_EQ(made[0]->getBodySize(), Size(20, 20));
    EXPECT_EQ(value("level_reward_total"), 6);
    // Three records score 100, two score 200 and the coin 5, which makes 705.
    EXPECT_EQ(value("level_score_total"), 100 * 3 + 200 * 2 + 5);
    setWriteLog(false);
}

TEST_F(RewardTest, PlayersWreckDropsItsUpgradesAndAShieldEvenInAWonLevel)
{
    TAircraftData many = planeRecord();
    // Three grades come with the base record, so the grades now run from 0 to 11.
    for (int i = 0; i < 9; ++i) many.bulletIds.push_back(grade({kGrade0}));  // twelve grades
    // Level 2 lies below the last finished level, where an enemy's wreck would hold the shield
    // back.
    GameData::getInstance()->setValue("level", 2);
    GameData::getInstance()->setValue("finish_level", 5);
    struct Case {
        int grade;
        // The wreck gives back one upgrade per grade gained and adds one shield. At grade 0 and at
        // the top grade 11 it gives nothing, yet the call still returns true.
        std::size_t upgrades, shields;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {3, 3, 1}, {10, 10, 1}, {11, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grade);
        for (Reward* r : onLayer()) r->removeFromParent();
        PlayerPlane* player = addPlayer(Vec2(240, 200), many);
        for (int i = 0; i < c.grade; ++i) player->upgradeBullet();
        ASSERT_EQ(player->getBulletLevel(), c.grade);
        EXPECT_TRUE(RewardDrop::dropFromPlayer(layer, &layer->myPlanes, player));
        EXPECT_EQ(onLayer<RewardWeapon>().size(), c.upgrades);
        EXPECT_EQ(onLayer<RewardShield>().size(), c.shields);
        // The plane leaves the target list as well as the layer, so the next case starts with a
        // single player.
        layer->myPlanes.eraseObject(player);
        player->removeFromParent();
    }
    EXPECT_FALSE(RewardDrop::dropFromPlayer(layer, &layer->myPlanes, nullptr));
}
