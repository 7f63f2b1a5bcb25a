/*
 * Runs a boss through its life, from creation and flight to phases, weapons, fires, hits and
 * death, and compares the outcome with recorded calls and state. The fixture registers the boss,
 * its hull, bullets and bullet groups in the GlobalData singleton, and TearDown takes them out
 * again. A test describes phases with act() and phase(), gets a boss from makeBoss() or
 * readyBoss(), then advances frames with step(), stepUntil() or stepTrace(). The layer and the hp
 * listener log into lists, so the order and number of calls can be checked. Times convert at 60
 * frames a second: a 0.5 s segment ends at frame 30.
 */
#include "planes/Boss.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "planes/Shake.h"
#include "scene/LayerColor.h"
#include "scene/ParticleSystem.h"
#include "support/LogCapture.h"
#include "tests/unit/game/planes/PlaneFixture.h"

#include <gtest/gtest.h>

#include <functional>

using engine::Color3B;
using engine::Rect;
using engine::Size;
using engine::Vec2;
using namespace planetest;

namespace {

constexpr int kBossId = 9701, kHullId = 9801;
// SetUp assigns these keys in bulletGradeMap and TearDown erases them by key, so they must not
// match a group that other tests rely on: that group would be overwritten, then lost.
constexpr int kGroupA = 9901, kGroupB = 9902, kLimitedGroup = 9903;
constexpr int kLimitedA = 9111, kLimitedB = 9112;

// The battle layer as the boss sees it: it also records when the player is told to fire or hold.
class BossLayer : public testsupport::RecordingBattleLayer {
public:
    static BossLayer* create() { return engine::initAndAutorelease(new BossLayer); }
    void bossReady() override { calls.push_back("ready"); }
    void bossUnready() override { calls.push_back("unready"); }
    std::vector<std::string> calls;
};

// Puts the four callbacks into one list of text lines, so a test can compare their relative order
// as well as the values passed.
class BossHpRecorder : public IBossHpListener {
public:
    void displayBossHp() override { calls.push_back("display"); }
    void hideBossHp() override { calls.push_back("hide"); }
    void updateBossHp(int hp) override { calls.push_back("hp " + std::to_string(hp)); }
    void updateBossMaxHp(int maxHp) override { calls.push_back("max " + std::to_string(maxHp)); }
    std::vector<std::string> calls;
};

// The defaults give a step that can be hit, starts without delay and plays once. A repeat of 0 and
// of 1 is not the same as 2: with 2 the movement plays twice before the boss moves on. A flag of 0
// leaves the weapons as they are.
TBossActionGroupData act(const char* movement, int noDie = 0, float delay = 0, int repeat = 0, int grade = 0,
                         int flag = 0)
{
    TBossActionGroupData s;
    s.actionName = movement;
    s.noDie = noDie;
    s.delay = delay;
    s.repeat = repeat;
    s.bulletGradeId = grade;
    s.bulletFlag = flag;
    return s;
}

// The threshold is a percentage of maximum hp: 60 with 1000 hp is reached at 600. A repeat of -1
// runs the steps without end, while a positive number is the count of passes before the phase is
// dropped.
TBossHpActionData phase(int threshold, int repeat, std::vector<TBossActionGroupData> steps)
{
    TBossHpActionData p;
    p.hpThreshold = threshold;
    p.repeat = repeat;
    p.actions = std::move(steps);
    return p;
}

// Tracks built here start at (240, 600), which is the position the boss takes as soon as fly() is
// called.
TTrackData trackOf(std::vector<TPos> segments, int loop = 0)
{
    TTrackData t;
    t.id = 77;
    t.startPosX = 240;
    t.startPosY = 600;
    t.loop = loop;
    t.segments = std::move(segments);
    return t;
}

class BossTest : public PlaneTest {
protected:
    void SetUp() override
    {
        PlaneTest::SetUp();
        std::string dir = std::string(VORTEX_FIXTURES) + "/armature/";
        ASSERT_TRUE(engine::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo(
            dir + "Tiny.png", dir + "Tiny.plist", dir + "BossTest.json"));
        // The frame cache and the armature manager are singletons that outlive a test, so TearDown
        // removes this frame and the armature file again.
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(
            engine::SpriteFrame::create(sheet.get(), engine::Rect(0, 0, 128, 128)), "blast1.png");

        hull = planeRecord(kHullId);
        // With 1000 hp, one percent is 10 hp, which keeps the threshold sums in the tests in whole
        // numbers.
        hull.hp = hull.maxHp = 1000;
        hull.bodySizeW = hull.bodySizeH = 0;
        hull.blastMusicId = -1;
        GlobalData* g = GlobalData::getInstance();
        // The global lists store plain pointers to fixture members. TearDown must take them out
        // before the fixture is destroyed, or the lists would keep dangling pointers.
        g->enemyList.insert(g->enemyList.begin(), &hull);
        for (int id : {kLimitedA, kLimitedB}) {
            auto b = std::make_unique<TBulletData>(testsupport::bulletRecord("SIMPLE"));
            b->id = id;
            // Two shots 0.05 s apart use the weapon up within a few frames, which the test of
            // cycling grades depends on.
            b->count = 2;
            b->interval = 0.05f;
            limited.push_back(std::move(b));
        }
        // The list borrows the pointers while `limited` owns the records. Growing `limited` moves
        // the unique_ptrs but not the records, so the addresses stay valid.
        for (auto& b : limited) g->bulletList.insert(g->bulletList.begin(), b.get());
        g->bulletGradeMap[kGroupA] = {{kGrade0}};
        // Group B has two grades, the second with two weapons. A boss that takes up this group
        // starts with the first grade, so the weapons test expects kGrade1 alone.
        g->bulletGradeMap[kGroupB] = {{kGrade1}, {kGrade2a, kGrade2b}};
        g->bulletGradeMap[kLimitedGroup] = {{kLimitedA}, {kLimitedB}};

        record.id = kBossId;
        record.aircraftId = kHullId;
        record.armatureName = "BossTest";
        g->bossList.insert(g->bossList.begin(), &record);

        bossLayer = BossLayer::create();
        scene->addChild(bossLayer);
    }
    void TearDown() override
    {
        GlobalData* g = GlobalData::getInstance();
        g->enemyList.erase(std::find(g->enemyList.begin(), g->enemyList.end(), &hull));
        g->bossList.erase(std::find(g->bossList.begin(), g->bossList.end(), &record));
        for (auto& b : limited) g->bulletList.erase(std::find(g->bulletList.begin(), g->bulletList.end(), b.get()));
        for (int id : {kGroupA, kGroupB, kLimitedGroup}) g->bulletGradeMap.erase(id);
        bossLayer = nullptr;
        PlaneTest::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName("blast1.png");
        engine::armature::ArmatureDataManager::getInstance()->removeArmatureFileInfo(
            std::string(VORTEX_FIXTURES) + "/armature/BossTest.json");
    }

    // A boss of `phases` on the recording layer, told its listener.
    Boss* makeBoss(std::vector<TBossHpActionData> phases)
    {
        // Boss::create finds the record by id, so the phases must be in place before the call. A
        // boss works on its own copy, so changing the record for the next boss leaves an earlier
        // one alone.
        record.hpActions = std::move(phases);
        Boss* boss = Boss::create(bossLayer, kBossId);
        EXPECT_NE(boss, nullptr);
        if (!boss) return nullptr;
        boss->addBossHpListener(&hp);
        boss->setOtherSidePlane(&bossLayer->myPlanes);
        return boss;
    }
    // Flies a track with no segment: ready in the first frame.
    Boss* readyBoss(std::vector<TBossHpActionData> phases)
    {
        Boss* boss = makeBoss(std::move(phases));
        if (!boss) return nullptr;
        // noTrack is a member, so the address handed to fly() stays valid for the whole test.
        boss->fly(&noTrack);
        step(1);
        EXPECT_TRUE(boss->isBossReady());
        return boss;
    }
    // Steps until `done` holds, at most `frames` frames; whether it did.
    static bool stepUntil(const std::function<bool()>& done, int frames = 600)
    {
        // The condition is tested before a frame is spent, so one that already holds costs no
        // step. With frames = 4 it is looked at after 0, 1, 2, 3 and 4 frames, the last time by
        // the final return.
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step(1);
        }
        return done();
    }
    // The steps a boss plays, one line each time its decision changes: remaining phases, step index,
    // passes through the phase, plays of the step, movement.
    static std::vector<std::string> stepTrace(Boss* boss, int frames)
    {
        std::vector<std::string> out;
        // For example "2 0 1 1 once" means two phases left, step 0, one pass completed, first play
        // of "once". Inside this function the name hides the `line` helper that builds track
        // segments.
        auto line = [boss] {
            return std::to_string(boss->getBossData().hpActions.size()) + " " + std::to_string(boss->getStepIndex()) +
                   " " + std::to_string(boss->getPhaseRepeatCount()) + " " + std::to_string(boss->getActionCount()) +
                   " " + boss->getCurrentActionName();
        };
        // The state before the first frame is recorded too, so a trace has at least one entry.
        // Later entries are added only on a change, which makes the trace independent of how many
        // frames a movement lasts.
        out.push_back(line());
        for (int i = 0; i < frames; ++i) {
            step(1);
            if (line() != out.back()) out.push_back(line());
        }
        return out;
    }
    static std::vector<BulletGroup*> weapons(Boss* boss)
    {
        return {boss->getBulletGroups().begin(), boss->getBulletGroups().end()};
    }
    // Asks the armature what is really playing. During a delay this differs from
    // getCurrentActionName(), which already names the step that is waiting.
    static std::string movement(Boss* boss) { return boss->getArmature()->getAnimation()->getCurrentMovementID(); }

    TAircraftData hull;
    TBossData record;
    TTrackData noTrack = trackOf({});
    std::vector<std::unique_ptr<TBulletData>> limited;
    BossLayer* bossLayer = nullptr;
    BossHpRecorder hp;
};

}  // namespace

TEST_F(BossTest, SetUpCopiesItsRecordAddsTwoFiresAndStaysImmuneUntilItFlies)
{
    Boss* boss = makeBoss({phase(100, -1, {act("loop")})});
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getParent(), bossLayer);
    EXPECT_EQ(boss->getLocalZOrder(), Boss::kZOrder);
    EXPECT_EQ(boss->getKind(), Aircraft::KIND_NONE);
    EXPECT_TRUE(boss->isNoDie());
    EXPECT_FALSE(boss->isBossReady());
    // The fires at 70 and 40 percent are added to the boss's copy. The record in GlobalData must
    // stay empty, or every further boss made from it would inherit them.
    ASSERT_EQ(boss->getBossData().burnings.size(), 2u);
    EXPECT_FLOAT_EQ(boss->getBossData().burnings[0].hpPercent, 70);
    EXPECT_FLOAT_EQ(boss->getBossData().burnings[1].hpPercent, 40);
    EXPECT_EQ(GlobalData::getInstance()->getBossData(kBossId)->burnings.size(), 0u);
    EXPECT_EQ(boss->getArmature()->getParent(), boss);
    // The boss has not flown yet, so it is immune and the hit leaves hp at 1000.
    boss->reduceHp(100);
    EXPECT_EQ(boss->data.hp, 1000);

    testsupport::LogCapture log;
    // Each refusal below has one cause. The hull id is restored before the armature name is
    // spoiled, so the second create() can fail on the armature alone.
    record.aircraftId = 424242;
    EXPECT_EQ(Boss::create(bossLayer, kBossId), nullptr);
    record.aircraftId = kHullId;
    record.armatureName = "NoSuchArmature";
    EXPECT_EQ(Boss::create(bossLayer, kBossId), nullptr);
    EXPECT_EQ(Boss::create(bossLayer, 424243), nullptr);
    EXPECT_TRUE(log.contains("no boss record 424243"));
    EXPECT_TRUE(log.contains("no armature 'NoSuchArmature'"));
    // A refused boss does not stay on the layer.
    int bosses = 0;
    for (engine::Node* n : bossLayer->getChildren()) bosses += dynamic_cast<Boss*>(n) != nullptr;
    EXPECT_EQ(bosses, 1);
}

TEST_F(BossTest, BecomesReadyWhenItsFirstFlownSegmentEnds)
{
    // A segment of type ARC is skipped and its 0.5 s does not count: in the case that uses it, the
    // boss is ready after the 0.25 s of the next segment, at frame 15.
    TPos arc = line(0.5f, 0, 0);
    arc.type = "ARC";
    struct Case {
        const char* what;
        TTrackData track;
        int readyFrame;  // the frame after which it is ready
    } cases[] = {
        {"no segment: at once", trackOf({}), 1},
        {"one segment", trackOf({line(0.5f, 240, 500)}), 30},
        {"two segments: the first", trackOf({line(0.5f, 240, 500), line(1.0f, 100, 500)}), 30},
        {"a skipped segment first", trackOf({arc, line(0.25f, 240, 500), line(1.0f, 100, 500)}), 15},
        {"a looping one-segment track", trackOf({line(0.5f, 240, 500)}, 1), 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hp.calls.clear();
        bossLayer->calls.clear();
        Boss* boss = makeBoss({phase(100, -1, {act("long")})});
        boss->fly(&c.track);
        EXPECT_EQ(boss->getPosition(), Vec2(240, 600));
        // Stops one frame short of the expected one; with readyFrame 1 this is no step at all. The
        // two frames that follow reach the expected frame plus one to spare.
        step(c.readyFrame - 1);
        EXPECT_FALSE(boss->isBossReady());
        EXPECT_TRUE(boss->isNoDie());
        step(2);
        EXPECT_TRUE(boss->isBossReady());
        EXPECT_FALSE(boss->isNoDie());
        // 120 frames are 2 s, enough for the looping 0.5 s track to go round several times and
        // show a repeated announcement if there were one.
        step(120);
        // Told once, however often the track loops.
        EXPECT_EQ(std::count(hp.calls.begin(), hp.calls.end(), "display"), 1);
        EXPECT_EQ(bossLayer->calls.front(), "ready");
        boss->reduceHp(10);
        EXPECT_EQ(boss->data.hp, 990);
        // The cases share one layer, so each boss is ended and removed before the next is made.
        boss->destory();
        boss->removeFromParent();
    }
}

TEST_F(BossTest, PhasesTakeOverBelowTheirThresholdOnePerMovementEnd)
{
    // The hit lands while all three phases are left. At 250 of 1000 hp, 25 percent, both lower
    // phases are due, yet each movement end drops just one phase, so the count goes 3, 2, 1. The
    // limit is inclusive: 600 switches, while 601, which is 60.1 percent, does not.
    struct Case {
        const char* what;
        int hpAfterHit;
        std::vector<std::string> trace;
    } cases[] = {
        {"one hit to 250: the 60 phase first, the 30 one at the next end", 250,
         {"3 0 0 1 loop", "2 0 0 1 once", "1 0 0 1 long"}},
        {"exactly 600 reaches the 60 phase", 600, {"3 0 0 1 loop", "2 0 0 1 once", "2 0 1 1 once"}},
        {"601 stays", 601, {"3 0 0 1 loop", "3 0 1 1 loop", "3 0 2 1 loop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boss* boss = readyBoss({phase(100, -1, {act("loop")}), phase(60, -1, {act("once")}),
                                phase(30, -1, {act("long")})});
        boss->reduceHp(1000 - c.hpAfterHit);
        std::vector<std::string> trace = stepTrace(boss, 16);
        // Cuts the trace to the expected length because the steps go on repeating. A trace that is
        // too short is not padded, so it still fails the comparison.
        trace.resize(std::min(trace.size(), c.trace.size()));
        EXPECT_EQ(trace, c.trace);
        boss->destory();
        boss->removeFromParent();
    }
}

TEST_F(BossTest, StepsRepeatAndPhasesRunTheirPassesThenTheBossKeepsItsLastStep)
{
    // In the first case "once" plays twice and "twice" once, which makes one pass; the pass count
    // then goes from 0 to 1 for the second. When the phase is used up the counters return to 0 and
    // the last movement's name stays. A first phase without steps is not dropped: one phase
    // remains, with no play and no name.
    struct Case {
        const char* what;
        std::vector<TBossHpActionData> phases;
        std::vector<std::string> trace;
    } cases[] = {
        {"a step repeated, a phase run twice, then nothing more",
         {phase(100, 2, {act("once", 0, 0, 2), act("twice")})},
         {"1 0 0 1 once", "1 0 0 2 once", "1 1 0 1 twice", "1 0 1 1 once", "1 0 1 2 once", "1 1 1 1 twice",
          "0 0 0 0 twice"}},
        {"an entry phase once, then a phase for ever",
         {phase(100, 1, {act("once")}), phase(100, -1, {act("loop")})},
         {"2 0 0 1 once", "1 0 0 1 loop", "1 0 1 1 loop", "1 0 2 1 loop"}},
        {"a first phase without steps", {phase(100, -1, {})}, {"1 0 0 0 "}},
        {"no phase at all", {}, {"0 0 0 0 "}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        bossLayer->calls.clear();
        Boss* boss = readyBoss(c.phases);
        std::vector<std::string> trace = stepTrace(boss, 60);
        // A looping step's count keeps growing; compare its first passes only.
        trace.resize(std::min(trace.size(), c.trace.size()));
        EXPECT_EQ(trace, c.trace);
        step(60);
        // Out of steps the boss stays open to fire and the player is told to shoot.
        EXPECT_FALSE(boss->isNoDie());
        EXPECT_EQ(bossLayer->calls.back(), "ready");
        boss->destory();
        boss->removeFromParent();
    }
}

TEST_F(BossTest, ImmuneStepsHoldThePlayersFireUntilAStepThatIsNot)
{
    // Step 1 is the immune one. Entering it must hold the player's fire and entering step 2 must
    // release it, so the log is cleared first to contain just these two calls.
    Boss* boss = readyBoss({phase(100, -1, {act("once"), act("once", 1), act("twice")})});
    bossLayer->calls.clear();
    ASSERT_TRUE(stepUntil([&] { return boss->getStepIndex() == 1; }));
    EXPECT_TRUE(boss->isNoDie());
    EXPECT_EQ(bossLayer->calls, std::vector<std::string>({"unready"}));
    boss->reduceHp(400);
    EXPECT_EQ(boss->data.hp, 1000);
    EXPECT_EQ(hp.calls.back(), "hp 1000");  // still reported, and the armature still flashes
    EXPECT_EQ(boss->getArmature()->getColor(), Color3B(255, 85, 85));
    ASSERT_TRUE(stepUntil([&] { return boss->getStepIndex() == 2; }));
    EXPECT_FALSE(boss->isNoDie());
    EXPECT_EQ(bossLayer->calls, std::vector<std::string>({"unready", "ready"}));
    // The earlier 400 was ignored and this one counts, so 1000 - 400 leaves 600.
    boss->reduceHp(400);
    EXPECT_EQ(boss->data.hp, 600);
}

TEST_F(BossTest, OneStepAtATimeWhileALoopingMovementWaitsOutADelay)
{
    // The second step waits 0.5 s, or 30 frames. The boss has already chosen it, so index 1 and
    // "once" show at once, but its play count stays 0 until the movement starts. Movement ends of
    // the loop in that time must not advance the steps.
    Boss* boss = readyBoss({phase(100, -1, {act("loop"), act("once", 0, 0.5f)})});
    ASSERT_TRUE(stepUntil([&] { return boss->getStepIndex() == 1; }));
    EXPECT_TRUE(boss->isStepPending());
    // The loop goes on through the delay (five more passes) without deciding anything.
    std::vector<std::string> during = stepTrace(boss, 28);
    EXPECT_EQ(during, std::vector<std::string>({"1 1 0 0 once"}));
    EXPECT_EQ(movement(boss), "loop");
    // With the 28 frames above, the four allowed here bracket the 30 frame delay from both sides.
    ASSERT_TRUE(stepUntil([&] { return movement(boss) == "once"; }, 4));
    EXPECT_FALSE(boss->isStepPending());
    // Then one pass of the delayed step and back to the first.
    std::vector<std::string> after = stepTrace(boss, 8);
    EXPECT_EQ(after, std::vector<std::string>({"1 1 0 1 once", "1 0 1 1 loop"}));
}

TEST_F(BossTest, WeaponsFollowTheStepsBulletGradeGroups)
{
    Boss* boss = readyBoss({phase(100, 1,
                                  {
                                      act("once"),                        // before any group: none
                                      act("once", 0, 0, 0, kGroupA, 2),   // group A
                                      act("once", 0, 0, 0, kGroupA, 1),   // same movement, shooting: kept
                                      act("twice", 0, 0, 0, kGroupB, 1),  // another movement: rebuilt
                                      act("twice", 0, 0, 0, kGroupB, 2),  // flag 2: rebuilt even so
                                      act("twice", 0, 0, 0, kGroupA, 0),  // flag 0: unchanged
                                      act("once", 0, 0, 0, 424242, 2),    // no such group: silent
                                      act("once", 0, 0, 0, kGroupA, 1),   // not shooting: rebuilt
                                  })});
    // A rebuild hands new weapons to the layer; a kept weapon is not handed again.
    std::vector<std::size_t> handed;
    std::vector<std::vector<int>> ids;
    std::vector<bool> shooting;
    // Samples as each step is entered. The layer's list of added weapons is never cleared, so
    // `handed` holds running totals, and an increase marks a rebuild.
    for (int s = 1; s < 8; ++s) {
        ASSERT_TRUE(stepUntil([&] { return boss->getStepIndex() == s; })) << s;
        handed.push_back(bossLayer->added.size());
        ids.push_back(weaponIds(boss));
        shooting.push_back(boss->isShooting());
    }
    // Totals rise at steps 1, 3, 4 and 7. Step 6 names an unknown group: shooting stops, but the
    // old weapons remain attached, which is why kGrade1 is still listed there. Step 7 repeats the
    // movement of step 6 and is rebuilt because the boss was not shooting.
    EXPECT_EQ(handed, std::vector<std::size_t>({1, 1, 2, 3, 3, 3, 4}));
    EXPECT_EQ(ids, std::vector<std::vector<int>>({{kGrade0}, {kGrade0}, {kGrade1}, {kGrade1}, {kGrade1}, {kGrade1}, {kGrade0}}));
    EXPECT_EQ(shooting, std::vector<bool>({true, true, true, true, true, false, true}));
}

TEST_F(BossTest, UsedUpWeaponsCycleThroughTheGroupsGrades)
{
    // The first phase would loop for ever, but the second also has threshold 100, which full hp
    // already meets, so it takes over at the first movement end.
    Boss* boss = readyBoss({phase(100, -1, {act("loop")}), phase(100, -1, {act("long", 0, 0, 0, kLimitedGroup, 2)})});
    ASSERT_TRUE(stepUntil([&] { return !weaponIds(boss).empty(); }));
    std::vector<std::vector<int>> grades = {weaponIds(boss)};
    for (int i = 0; i < 50 && grades.size() < 3; ++i) {
        step(1);
        // Notes a grade only when the weapons change. Two changes within 50 frames show the step
        // from the first grade to the second and the wrap back to the first.
        if (weaponIds(boss) != grades.back()) grades.push_back(weaponIds(boss));
    }
    EXPECT_EQ(grades, std::vector<std::vector<int>>({{kLimitedA}, {kLimitedB}, {kLimitedA}}));
}

TEST_F(BossTest, OneHitThroughBothMarksLightsBothFiresAtTheNextMovementEnd)
{
    Boss* boss = readyBoss({phase(100, -1, {act("loop")})});
    boss->setPosition(200, 500);
    boss->reduceHp(200);  // 800: no fire yet
    ASSERT_TRUE(stepUntil([&] { return boss->getPhaseRepeatCount() == 1; }));
    EXPECT_TRUE(boss->getFires().empty());
    boss->reduceHp(450);  // 350: below 70 % and 40 %
    // Crossing a mark does not light a fire by itself; that waits for the movement end, so the
    // list is still empty right after the hit.
    EXPECT_TRUE(boss->getFires().empty());
    ASSERT_TRUE(stepUntil([&] { return boss->getPhaseRepeatCount() == 2; }));
    ASSERT_EQ(boss->getFires().size(), 2u);
    ASSERT_EQ(bossLayer->planeBlasts.size(), 2u);
    Size half = boss->getArmature()->getContentSize() / 2;
    // The boss stands at (200, 500), so the two blasts lie at offsets (-50, 30) and (10, -15) from
    // it.
    EXPECT_EQ(bossLayer->planeBlasts[0].second.position, Vec2(150, 530));
    EXPECT_EQ(bossLayer->planeBlasts[1].second.position, Vec2(210, 485));
    EXPECT_EQ(bossLayer->planeBlasts[0].first, half);
    for (engine::Node* fire : boss->getFires()) {
        EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(fire), nullptr);
        EXPECT_EQ(fire->getParent(), boss);
        EXPECT_EQ(fire->getLocalZOrder(), Boss::kFireZOrder);
    }
    // Each fire starts at its mark in the armature's frame, whatever the hull picture's size.
    EXPECT_EQ(boss->getArmature()->getPosition() + Vec2(-50, 30), boss->getFires()[0]->getPosition());
    EXPECT_TRUE(boss->getBossData().burnings.empty());
    // Lighting a fire uses up its entry in the boss's copy, so going further down to 250 hp adds
    // no third one.
    boss->reduceHp(100);
    step(10);
    EXPECT_EQ(boss->getFires().size(), 2u);
}

TEST_F(BossTest, HitsFlashTheArmatureAndReachTheListenersButAKillDoesNotFlash)
{
    Boss* boss = readyBoss({phase(100, -1, {act("long")})});
    hp.calls.clear();
    boss->reduceHp(10);
    EXPECT_EQ(boss->getArmature()->getColor(), Color3B(255, 85, 85));
    EXPECT_EQ(boss->getColor(), Color3B::WHITE);  // the hull itself is not tinted
    step(5);
    EXPECT_EQ(boss->getArmature()->getColor(), Color3B::WHITE);
    // The sum is 990 + 5 = 995, so the next hit takes exactly what is left and kills.
    boss->recoverHp(5);
    boss->reduceHp(995);
    EXPECT_EQ(boss->getArmature()->getColor(), Color3B::WHITE);
    boss->destory();
    EXPECT_EQ(hp.calls, std::vector<std::string>({"hp 990", "hp 995", "hp 0", "hp 0", "hide"}));
}

TEST_F(BossTest, HitThroughItsColliderPolygonsInTheLayersSpace)
{
    // Round (240, 600) the collider covers x 200 to 280 and y 580 to 620. The box at (280, 620)
    // shares just the corner point and still hits, while those starting at x 290 and y 630 are 10
    // units clear.
    Boss* boss = readyBoss({phase(100, -1, {act("long")})});
    boss->setPosition(240, 600);
    // The hull's collider spans 80 x 40 round the boss's position.
    struct Case {
        Rect box;
        bool hit;
    } cases[] = {
        {{235, 595, 10, 10}, true},  {{275, 615, 10, 10}, true},  // overlapping a corner
        {{280, 620, 10, 10}, true},                               // touching counts
        {{290, 600, 10, 10}, false}, {{240, 630, 5, 5}, false},
    };
    for (int shifted = 0; shifted < 2; ++shifted) {
        // A shaken layer moves the boss and the boxes alike.
        bossLayer->setPosition(shifted ? Vec2(30, -25) : Vec2::ZERO);
        for (const Case& c : cases)
            EXPECT_EQ(boss->isCollsion(c.box), c.hit) << c.box.origin.x << ", " << c.box.origin.y << " shifted " << shifted;
    }
}

TEST_F(BossTest, DeathSequenceExplodesFiveTimesFlashesAndLeavesAfterTwoSeconds)
{
    Boss* boss = readyBoss(
        {phase(100, -1, {act("loop", 0, 0, 0, kGroupA, 2)}), phase(100, -1, {act("loop", 0, 0, 0, kGroupA, 2)})});
    ASSERT_TRUE(stepUntil([&] { return boss->isShooting(); }));
    boss->setPosition(240, 600);
    boss->reduceHp(1000);
    // Clears what the killing hit reported, so that the calls checked later come from the death
    // sequence.
    hp.calls.clear();
    bossLayer->planeBlasts.clear();
    boss->blast();
    EXPECT_FALSE(boss->isShooting());
    EXPECT_FALSE(boss->getArmature()->getAnimation()->isPlaying());

    struct Blast {
        Vec2 offset;
        float divisor;
    } expected[] = {{{50, 50}, 3}, {{-70, 0}, 2}, {{30, 20}, 3}, {{-70, 0}, 2}, {{50, 50}, 3}};
    // Read now because the boss leaves the layer when the sequence ends, and the expected blast
    // sizes are fractions of this size.
    Size size = boss->getArmature()->getContentSize();
    // Counted from blast(), the checks fall at frames 1, 31, 119 and 122. The boss must still be
    // there at 119 and gone by 122, which brackets the 2 s, or 120 frames.
    step(1);
    EXPECT_EQ(bossLayer->planeBlasts.size(), 1u);
    step(30);
    EXPECT_EQ(bossLayer->planeBlasts.size(), 2u);
    step(88);
    EXPECT_TRUE(bossLayer->destroyed.empty());
    step(3);
    ASSERT_EQ(bossLayer->planeBlasts.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bossLayer->planeBlasts[i].second.position, Vec2(240, 600) + expected[i].offset) << i;
        EXPECT_EQ(bossLayer->planeBlasts[i].first, size / expected[i].divisor) << i;
    }
    // The removed boss is compared by address only and not used again.
    EXPECT_EQ(bossLayer->destroyed, std::vector<Aircraft*>({boss}));
    EXPECT_EQ(hp.calls.back(), "hide");
    // The white flash and the shake are on the layer; the flash goes after 0.15 s.
    auto whites = [this] {
        int n = 0;
        for (engine::Node* c : bossLayer->getChildren()) n += dynamic_cast<engine::LayerColor*>(c) != nullptr;
        return n;
    };
    EXPECT_EQ(whites(), 1);
    EXPECT_NE(bossLayer->getActionByTag(Shake::kTag), nullptr);
    // Ten frames are just over the flash's 0.15 s, which is 9 frames.
    step(10);
    EXPECT_EQ(whites(), 0);
    // The boss's own flash sprite, at z-order 4001, fades out and is gone after its 5 s.
    auto flashes = [this] {
        int n = 0;
        for (engine::Node* c : bossLayer->getChildren()) n += c->getLocalZOrder() == 4001;
        return n;
    };
    EXPECT_EQ(flashes(), 1);
    // These 240 frames bring the total since blast() to 372, beyond the 300 frames that 5 s take.
    step(60 * 4);
    EXPECT_EQ(flashes(), 0);
}

TEST_F(BossTest, ElsewhereTheBossJustStopsWhenItDies)
{
    // Sets the phases on the record directly because makeBoss() always uses the battle layer, and
    // this boss needs a plain node as parent.
    record.hpActions = {phase(100, -1, {act("loop")})};
    engine::Node* plain = engine::Node::create();
    scene->addChild(plain);
    Boss* boss = Boss::create(plain, kBossId);
    ASSERT_NE(boss, nullptr);
    boss->fly(&noTrack);
    step(2);
    boss->reduceHp(1000);
    boss->blast();
    // 180 frames are 3 s, longer than the 2 s death sequence on a battle layer, so a late removal
    // would show up here.
    step(180);
    EXPECT_EQ(boss->getParent(), plain);
    EXPECT_FALSE(boss->getArmature()->getAnimation()->isPlaying());
}
