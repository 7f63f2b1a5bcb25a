/*
 * Checks the helpers for file names, text to number conversion, random draws and log lines. The
 * random seed and the log switch are global, so the tests that change them put them back with
 * clearRandomSeed() and setWriteLog(false). Log tests read their lines through a capture held by
 * the fixture.
 */
#include "support/ConfigTestSupport.h"

#include "Common/Utils.h"
#include "config/GlobalData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>

using testsupport::LogCapture;

namespace {

struct FileNameCase {
    const char* path;
    const char* expected;
};

TEST(UtilsTest, GetFileNameTakesTextAfterTheLastSeparatorOfEitherKind)
{
    const FileNameCase cases[] = {
        {"Classes/Aircraft.cpp", "Aircraft.cpp"},
        {"C:\\src\\Classes/Common\\DbHelper.cpp", "DbHelper.cpp"},
        {"src\\game/Classes\\x/Boss.cpp", "Boss.cpp"},
        {"PlaneLayer.cpp", "PlaneLayer.cpp"},
        {"Classes/", ""},
        {"", ""},
    };
    for (const FileNameCase& c : cases) {
        const char* result = getFileName(c.path);
        EXPECT_STREQ(result, c.expected) << c.path;
        // A pointer into the argument, not a copy.
        EXPECT_EQ(result, c.path + std::strlen(c.path) - std::strlen(c.expected)) << c.path;
    }
    EXPECT_STREQ(getFileName(nullptr), "null");
}

TEST(UtilsTest, TextToNumberFollowsAtoiAndStrtod)
{
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
    };
    // Parsing stops at the first character that does not fit the type, so "1e2" is 1 as an integer
    // but 100 as a float. Text with no leading number gives 0.
    const Case cases[] = {
        {"", 0, 0.0f},       {"42abc", 42, 42.0f},  {"abc", 0, 0.0f},      {"0.25", 0, 0.25f},
        {"-7", -7, -7.0f},   {"  12", 12, 12.0f},   {"350.7", 350, 350.7f}, {"1e2", 1, 100.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str2int(c.text), c.asInt) << c.text;
        EXPECT_EQ(str2int(std::string(c.text)), c.asInt) << c.text;
        EXPECT_FLOAT_EQ(str2float(c.text), c.asFloat) << c.text;
        EXPECT_FLOAT_EQ(str2float(std::string(c.text)), c.asFloat) << c.text;
    }
}

TEST(UtilsTest, RandomDrawsStayBelowOne)
{
    // Starts from unseeded draws, whatever ran before.
    clearRandomSeed();
    std::set<float> seen;
    for (int i = 0; i < 2000; ++i) {
        float r = getRandom();
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        seen.insert(r);
    }
    // Two draws may round to the same float, so a few repeats among the 2000 are allowed.
    EXPECT_GT(seen.size(), 1900u);  // independent draws, not one repeated value
}

TEST(UtilsTest, SeedMakesTheDrawsReplayable)
{
    setRandomSeed(1234);
    std::vector<float> first;
    for (int i = 0; i < 50; ++i) first.push_back(getRandom());
    setRandomSeed(1234);
    std::vector<float> second;
    for (int i = 0; i < 50; ++i) second.push_back(getRandom());
    setRandomSeed(99);
    std::vector<float> other;
    for (int i = 0; i < 50; ++i) other.push_back(getRandom());
    // Done before the checks, which need just the stored draws, so a failing check cannot leave
    // the seed set.
    clearRandomSeed();

    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    for (float r : first) {
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
    }
    // The seeded sequence is MT19937's, draws of 2^31 or more skipped, scaled by 2^-31.
    std::mt19937 reference(1234);
    uint32_t v;
    // Skips as the code under test does, so first[0] is compared with the first draw that is kept,
    // which need not be the generator's first output. A kept draw of 0x40000000 would give 0.5.
    do v = static_cast<uint32_t>(reference()); while (v >= 0x80000000u);
    EXPECT_FLOAT_EQ(first[0], static_cast<float>(v / 2147483648.0));
}

// Turns logging on for each test and off afterwards. GoogleTest builds a new fixture object per
// test, so each one has its own capture.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { setWriteLog(true); }
    void TearDown() override { setWriteLog(false); }
    LogCapture capture;
};

TEST_F(LogTest, LineCarriesFileBaseNameLineAndMessage)
{
    // GAME_LOG must stay on the very next line, or the expected number no longer matches.
    int line = __LINE__ + 1;
    GAME_LOG("Can't find bullet data[%d]", 17);
    ASSERT_EQ(capture.all().size(), 1u);
    EXPECT_EQ(capture.all()[0], "[UtilsTest.cpp:" + std::to_string(line) + "]>> Can't find bullet data[17]");
}

// The "exactly 1" rule for the setting is the configuration store's (GlobalDataTest).
TEST_F(LogTest, LogsOnlyWhenSwitchedOn)
{
    setWriteLog(false);
    GAME_LOG("hidden %d", 1);
    EXPECT_TRUE(capture.all().empty());
    setWriteLog(false);
    GAME_ERROR("always %s", "shown");  // failures are reported even with logging off
    EXPECT_EQ(capture.count("]>> always shown"), 1u);
}

TEST_F(LogTest, LongLinesAreCutTo255Characters)
{
    // The message alone is over the limit. The prefix must survive at the start, so the cut falls
    // on the end of the message.
    std::string message(400, 'x');
    GAME_LOG("%s", message.c_str());
    ASSERT_EQ(capture.all().size(), 1u);
    EXPECT_EQ(capture.all()[0].size(), 255u);
    EXPECT_EQ(capture.all()[0].rfind("[UtilsTest.cpp:", 0), 0u);
}

TEST_F(LogTest, MessageIsWrittenAsTextNotAsAFormat)
{
    // The argument holds format marks of its own. Formatting the finished line a second time would
    // read arguments that were not passed.
    GAME_LOG("%s", "100% %s %n");
    ASSERT_EQ(capture.all().size(), 1u);
    EXPECT_NE(capture.all()[0].find("]>> 100% %s %n"), std::string::npos);
}

}  // namespace
