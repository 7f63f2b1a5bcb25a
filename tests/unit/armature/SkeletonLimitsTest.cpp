// Skeleton files with values no artist's file has: nesting that would exhaust the stack, numbers
// beyond int's range, movements too short to measure or played billions of times.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureData.h"
#include "unit/armature/ArmatureTestSupport.h"

using namespace engine;
using namespace engine::armature;
using armature_test::EngineLog;
using armature_test::fixture;

namespace {

// One armature "Odd" over Tiny's parts: a slot, a movement named "m" and the given numbers.
std::string skeleton(const std::string& frameRate, const std::string& displayIndex, const std::string& duration,
                     const std::string& playTimes, const std::string& displayValue)
{
    return R"({ "version": "5.5", "name": "Odd", "frameRate": )" + frameRate + R"(,
  "armature": [ { "name": "Odd",
    "bone": [ { "name": "root" } ],
    "slot": [ { "name": "s", "parent": "root", "displayIndex": )" + displayIndex + R"( } ],
    "skin": [ { "slot": [ { "name": "s", "display": [ { "name": "square" }, { "name": "bar" } ] } ] } ],
    "animation": [ { "name": "m", "duration": )" + duration + R"(, "playTimes": )" + playTimes + R"(,
      "slot": [ { "name": "s", "displayFrame": [ { "duration": 1, "value": )" + displayValue + R"( } ] } ] } ] } ] })";
}

class SkeletonLimitsTest : public armature_test::SkeletonTextTest {};

TEST_F(SkeletonLimitsTest, NestingDeeperThanAnyFileIsRefusedWithoutRecursing)
{
    // Deep enough to overflow the stack of a recursive reader many times over.
    const size_t depth = 200000;
    for (const std::string& open : {std::string("["), std::string("{\"a\":")}) {
        SCOPED_TRACE(open);
        std::string json = "{\"armature\": ";
        for (size_t i = 0; i < depth; ++i) json += open;
        SkeletonFile file;
        std::vector<std::string> problems;
        EXPECT_FALSE(parseSkeleton(json, file, problems));
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems[0].rfind("refused: nested deeper than 128 levels", 0), 0u) << problems[0];
    }
    // The limit leaves room for real files: the same data nested 100 levels down is only ignored.
    std::string deepButFine = skeleton("24", "0", "2", "1", "0");
    deepButFine.insert(deepButFine.size() - 1, ", \"extra\": " + std::string(100, '[') + std::string(100, ']'));
    SkeletonFile file;
    std::vector<std::string> problems;
    EXPECT_TRUE(parseSkeleton(deepButFine, file, problems));
    ASSERT_EQ(file.armatures.size(), 1u);

    EngineLog log;
    EXPECT_EQ(build("{\"armature\": " + std::string(depth, '[')), nullptr);
    EXPECT_EQ(log.count("refused: nested deeper than 128 levels"), 1u);
}

// Numbers outside int's range are clamped into it (converting them was undefined behaviour).
TEST_F(SkeletonLimitsTest, NumbersBeyondIntAreClamped)
{
    struct Case {
        const char* number;
        int asInt;  // displayIndex and displayFrame value
        int playTimes;
    } cases[] = {
        {"1e300", INT_MAX, INT_MAX},
        {"-1e300", INT_MIN, 1},  // a negative play count is refused and 1 used
        {"2147483648", INT_MAX, INT_MAX},
        {"-2147483649", INT_MIN, 1},
        {"3.9", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SkeletonFile file;
        std::vector<std::string> problems;
        ASSERT_TRUE(parseSkeleton(skeleton("24", c.number, "2", c.number, c.number), file, problems));
        ASSERT_EQ(file.armatures.size(), 1u);
        const ArmatureData& data = file.armatures[0];
        ASSERT_EQ(data.slots.size(), 1u);
        EXPECT_EQ(data.slots[0].displayIndex, c.asInt);
        ASSERT_EQ(data.movements.size(), 1u);
        EXPECT_EQ(data.movements[0].playTimes, c.playTimes);
        ASSERT_EQ(data.movements[0].slots.size(), 1u);
        ASSERT_EQ(data.movements[0].slots[0].display.size(), 1u);
        EXPECT_EQ(data.movements[0].slots[0].display[0].value, c.asInt);

        // Played, the slot shows nothing for an index it does not have.
        Armature* a = build(skeleton("24", c.number, "2", c.number, c.number));
        ASSERT_NE(a, nullptr);
        a->getAnimation()->play("m");
        a->update(1.0f / 60);
        EXPECT_EQ(a->getSlot("s")->getDisplayIndex(), c.asInt);
        EXPECT_EQ(a->getSlot("s")->getDisplaySprite() == nullptr, c.asInt < 0 || c.asInt > 1);
    }
}

// A movement shorter than the clock can tell ends no passes (it used to end one per frame, or spin for
// ever); a long one played many times ends a bounded number of passes however long the update, and
// keeps its phase.
TEST_F(SkeletonLimitsTest, EveryUpdateEndsWhateverTheMovementsLengthAndCount)
{
    struct Case {
        const char* name;
        const char* frameRate;
        const char* duration;
        const char* playTimes;
        float dt;
        int minLoops, maxLoops;  // LOOP_COMPLETE events in that one update
    } cases[] = {
        // Shorter than the clock can tell: a pose, with no passes to report.
        {"a nanosecond, for ever", "1e9", "1", "0", 1.0f / 60, 0, 0},
        {"no length at all, for ever", "24", "0", "0", 1.0f / 60, 0, 0},
        {"a tick, two billion times, a day's stall", "60", "1", "2000000000", 86400.0f, 1, 64},
        {"a tick, for ever, a year's stall", "60", "1", "0", 3.15e7f, 1, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Armature* a = build(skeleton(c.frameRate, "0", c.duration, c.playTimes, "0"));
        ASSERT_NE(a, nullptr);
        int loops = 0, completes = 0;
        a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType type, const std::string&) {
            loops += type == MovementEventType::LOOP_COMPLETE;
            completes += type == MovementEventType::COMPLETE;
        });
        a->getAnimation()->play("m");
        a->update(1.0f / 60);  // START
        loops = 0;
        a->update(c.dt);
        EXPECT_GE(loops, c.minLoops);
        EXPECT_LE(loops, c.maxLoops);
        EXPECT_EQ(completes, 0);
        EXPECT_TRUE(a->getAnimation()->isPlaying());
        // And it goes on playing afterwards, a pass at most per update.
        loops = 0;
        for (int i = 0; i < 3; ++i) a->update(1.0f / 60);
        EXPECT_GE(loops, 3 * c.minLoops);
        EXPECT_LE(loops, 3 * c.maxLoops);
    }

    // Played a number of times, a movement without length completes on its first update, once.
    for (const char* playTimes : {"1", "3", "2000000000"}) {
        SCOPED_TRACE(playTimes);
        Armature* a = build(skeleton("1e9", "0", "1", playTimes, "0"));
        ASSERT_NE(a, nullptr);
        std::vector<MovementEventType> events;
        a->getAnimation()->setMovementEventCallFunc(
            [&](Armature*, MovementEventType type, const std::string&) { events.push_back(type); });
        a->getAnimation()->play("m");
        for (int i = 0; i < 5; ++i) a->update(1.0f / 60);
        EXPECT_EQ(events, (std::vector<MovementEventType>{MovementEventType::START, MovementEventType::COMPLETE}));
        EXPECT_TRUE(a->getAnimation()->isComplete());
    }
}

}  // namespace
