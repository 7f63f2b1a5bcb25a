/*
 * Checks how LevelSchedule turns level entries into a time-sorted list of copies and hands them
 * out as its clock advances. build() lays out the copies from relative times, pauses and repeats;
 * advance() then moves the clock, asks a callback whether enemies are on screen and passes due
 * copies to a spawn callback. The clock does not simply add up frame times: it can jump forward
 * over an empty stretch and is set back to a copy's own time when that copy spawns. The last test
 * covers the search for the densest time window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/LevelSchedule.h"

namespace {

// The time is an offset from the base left by the earlier entries, not a clock time. The defaults
// give a single copy without a pause.
TLevelEnemyData entry(int seq, float time, int pause = 0, int repeat = 1, float interval = 0, int score = 10)
{
    TLevelEnemyData e;
    e.seq = seq;
    e.time = time;
    e.pause = pause;
    e.repeat = repeat;
    e.interval = interval;
    e.score = score;
    e.type = 1;
    return e;
}

std::vector<float> times(const LevelSchedule& s)
{
    std::vector<float> out;
    for (const TLevelEnemyData& e : s.all()) out.push_back(e.time);
    return out;
}

TEST(LevelScheduleTest, BuildsCopiesFromBaseTimesPausesAndRepeats)
{
    struct Case {
        const char* what;
        std::vector<TLevelEnemyData> entries;
        std::vector<float> times;
        std::vector<int> seqs;
    };
    // An entry's base is the previous base plus its time, and copies follow at the interval. In
    // the first case the copies at 2, 3, 4 are followed by a pause entry at 4 + 3 = 7, then 7 + 1
    // = 8. Without the pause the second base is 2 + 3 = 5.
    const Case cases[] = {
        {"a pause entry counts from the last copy so far",
         {entry(1, 2, 0, 3, 1), entry(2, 3, 1), entry(3, 1)},
         {2, 3, 4, 7, 8},
         {1, 1, 1, 2, 3}},
        {"the same entries without the pause count from the previous base",
         {entry(1, 2, 0, 3, 1), entry(2, 3, 0), entry(3, 1)},
         {2, 3, 4, 5, 6},
         {1, 1, 1, 2, 3}},
        {"a pause entry that comes first counts from 0", {entry(1, 2, 1), entry(2, 1)}, {2, 3}, {1, 2}},
        {"repeat 0 adds nothing but moves the base", {entry(1, 2), entry(2, 3, 0, 0), entry(3, 1)}, {2, 6}, {1, 3}},
        {"copies are sorted by time, equal times keeping their order",
         {entry(1, 5, 0, 2, 2), entry(2, 0, 0, 2, 1)},
         {5, 5, 6, 7},
         {1, 2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSchedule s;
        s.build(c.entries);
        EXPECT_EQ(times(s), c.times);
        std::vector<int> seqs;
        for (const TLevelEnemyData& e : s.all()) seqs.push_back(e.seq);
        EXPECT_EQ(seqs, c.seqs);
        // Nothing has been advanced yet, so every copy built is still pending.
        EXPECT_EQ(s.pending(), c.times.size());
    }
}

TEST(LevelScheduleTest, OnlyTheFirstCopyKeepsThePauseAndOnlyTheLastTheDrops)
{
    // The entries hold pointers to their drops, so this object has to outlive the schedules that
    // are checked against it.
    TRewardGroupData drop;
    TLevelEnemyData e = entry(1, 0, 1, 3, 0.5f, 25);
    e.rewards = {&drop};
    LevelSchedule s;
    // The first entry sets the base to 10.
    int score = s.build({entry(0, 10, 0, 0), e});
    // The leading entry with repeat 0 adds neither a copy nor a score, which leaves the three
    // copies of the second entry and 3 x 25 = 75 points.
    ASSERT_EQ(s.builtCount(), 3u);
    EXPECT_EQ(times(s), (std::vector<float>{10, 10.5f, 11}));
    EXPECT_EQ(s.all()[0].pause, 1);
    EXPECT_EQ(s.all()[1].pause, 0);
    EXPECT_EQ(s.all()[2].pause, 0);
    EXPECT_TRUE(s.all()[0].rewards.empty());
    EXPECT_TRUE(s.all()[1].rewards.empty());
    EXPECT_EQ(s.all()[2].rewards.size(), 1u);
    EXPECT_EQ(score, 75) << "each copy counts its score";

    // A single copy keeps its drops.
    TLevelEnemyData single = entry(1, 0);
    single.rewards = {&drop};
    s.build({single});
    EXPECT_EQ(s.front().rewards.size(), 1u);
}

// Runs frames of `dt`, spawning into `spawned` (seq and the clock at the spawn); `enemies` says whether
// the screen holds enemies.
struct Clock {
    LevelSchedule schedule;
    bool enemies = false;
    std::vector<std::pair<int, float>> spawned;

    void frame(float dt)
    {
        // The spawn callback reads the clock while advance() is still running, so the recorded
        // time shows whether the clock was set back before the spawn.
        schedule.advance(
            dt, [this] { return enemies; },
            [this](const TLevelEnemyData& e) { spawned.emplace_back(e.seq, schedule.getTime()); });
    }
};

TEST(LevelScheduleTest, AnEmptyScreenJumpsTheClockToOneSecondBeforeAFarEntry)
{
    struct Case {
        const char* what;
        float ahead;
        bool enemies;
        float clockAfter;
    };
    // The jump lands one second before the next entry, 5.0 - 1.0 = 4.0, and happens only when the
    // entry is more than one second ahead and no enemy is on screen.
    const Case cases[] = {
        {"5.0 s ahead on an empty screen", 5.0f, false, 4.0f},
        {"0.8 s ahead does not jump", 0.8f, false, 0.0f},
        {"exactly 1.0 s ahead does not jump", 1.0f, false, 0.0f},
        {"5.0 s ahead with an enemy on screen", 5.0f, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clock clock;
        clock.schedule.build({entry(1, c.ahead)});
        clock.enemies = c.enemies;
        // A frame of length zero adds no time, so any change of the clock comes from the jump
        // alone.
        clock.frame(0);
        EXPECT_FLOAT_EQ(clock.schedule.getTime(), c.clockAfter);
        EXPECT_TRUE(clock.spawned.empty());
    }
    // After the jump the entry comes due one second later.
    Clock clock;
    clock.schedule.build({entry(1, 5.0f)});
    clock.frame(0);
    // From 4.0, 59 frames reach about 4.983. The last frame is slightly longer so that float
    // rounding cannot leave the clock just short of 5.
    for (int i = 0; i < 59; ++i) clock.frame(1.0f / 60);
    EXPECT_TRUE(clock.spawned.empty());
    clock.frame(1.0f / 60 + 1e-4f);
    ASSERT_EQ(clock.spawned.size(), 1u);
    EXPECT_FLOAT_EQ(clock.spawned[0].second, 5.0f);
}

TEST(LevelScheduleTest, ALongFrameSpawnsOnlyTheEarliestDueTimeAndSetsTheClockBack)
{
    Clock clock;
    clock.schedule.build({entry(1, 1), entry(2, 0), entry(3, 1), entry(4, 1)});  // at 1, 1, 2, 3
    clock.enemies = true;  // no jumps
    clock.frame(3.5f);
    // At 3.5 all four copies are due, yet only the two sharing the earliest time spawn. The clock
    // returns to 1.0, so the copies at 2 and 3 do not arrive in the same burst.
    ASSERT_EQ(clock.spawned.size(), 2u);
    EXPECT_EQ(clock.spawned[0], std::make_pair(1, 1.0f));
    EXPECT_EQ(clock.spawned[1], std::make_pair(2, 1.0f));
    EXPECT_FLOAT_EQ(clock.schedule.getTime(), 1.0f);
    EXPECT_EQ(clock.schedule.pending(), 2u);
    // The others keep their spacing from there.
    clock.frame(0.99f);
    // 1.0 + 0.99 = 1.99 is still short of the copy at 2.0; the next 0.02 passes it.
    EXPECT_EQ(clock.spawned.size(), 2u);
    clock.frame(0.02f);
    ASSERT_EQ(clock.spawned.size(), 3u);
    EXPECT_EQ(clock.spawned[2].first, 3);
    EXPECT_FLOAT_EQ(clock.spawned[2].second, 2.0f);
}

TEST(LevelScheduleTest, ADuePauseEntryWaitsForAnEmptyScreenWhileTheClockRuns)
{
    Clock clock;
    clock.schedule.build({entry(1, 1), entry(2, 2, 1), entry(3, 0.5f)});  // at 1, 3, 3.5
    clock.enemies = true;
    clock.frame(1.0f);
    ASSERT_EQ(clock.spawned.size(), 1u);
    // The clock passes the pause entry's time of 3 during these frames and ends at 1 + 5 = 6.
    for (int i = 0; i < 5; ++i) clock.frame(1.0f);
    EXPECT_EQ(clock.spawned.size(), 1u) << "the pause entry waits while an enemy is listed";
    EXPECT_FLOAT_EQ(clock.schedule.getTime(), 6.0f) << "the clock keeps counting";
    clock.enemies = false;
    clock.frame(1.0f / 60);
    ASSERT_EQ(clock.spawned.size(), 2u);
    EXPECT_EQ(clock.spawned[1], std::make_pair(2, 3.0f)) << "the clock goes back to the entry's time";
    // An enemy spawned by the pause entry holds nothing back for the next, non-pause entry.
    clock.enemies = true;
    // The clock was set back to 3.0, so half a second is exactly enough for the entry at 3.5.
    clock.frame(0.5f);
    ASSERT_EQ(clock.spawned.size(), 3u);
    EXPECT_EQ(clock.spawned[2].first, 3);
    EXPECT_TRUE(clock.schedule.empty());
}

TEST(LevelScheduleTest, FindsTheBusiestWindow)
{
    LevelSchedule s;
    EXPECT_EQ(s.busiest(1).count, 0);
    // Copies at 2, 2.5, 3 (a repeat), then 10, 10.2, 10.4, 10.6 (another), then 11.
    s.build({entry(1, 2, 0, 3, 0.5f), entry(2, 8, 0, 4, 0.2f), entry(3, 1)});
    LevelSchedule::Window w = s.busiest(1.0f);
    EXPECT_FLOAT_EQ(w.start, 10);
    EXPECT_EQ(w.count, 4) << "11 lies just outside [10, 11)";
    // Two seconds from 10 also take in the copy at 11. A window of 0.1 is shorter than the
    // smallest gap of 0.2, so it holds one copy.
    EXPECT_EQ(s.busiest(2.0f).count, 5);
    EXPECT_EQ(s.busiest(0.1f).count, 1);
}

}  // namespace
