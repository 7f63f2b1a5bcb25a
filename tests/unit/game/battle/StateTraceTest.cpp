/*
 * Drives the shared trace singleton through a recording and checks the text it leaves on disk.
 * Events reported between frames wait for the next writeFrame call, which puts them with that
 * frame's numbers into one JSON object on one line; the following line starts with an empty event
 * list. Both tests use the same StateTrace instance, so each closes it when done, and the file is
 * read back only after close.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

#include "battle/StateTrace.h"
#include "config/ConfigData.h"
#include "support/ConfigTestSupport.h"

namespace {

std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(StateTraceTest, WritesOneJsonLinePerFrameWithThatFramesEvents)
{
    testsupport::TempDir dir;
    StateTrace* trace = StateTrace::getInstance();
    ASSERT_TRUE(trace->open(dir.file("trace.jsonl")));
    TLevelEnemyData e;
    e.seq = 4;
    e.time = 7.5f;
    e.type = 1;
    e.enemyId = 102;
    e.trackId = 20;
    trace->spawn(e);
    trace->death("enemy", 101, 3);
    trace->playerHit("bullet", 12, 88);
    StateTrace::Frame f;
    f.frame = 42;
    f.clock = 7.5f;
    f.hasPlayer = true;
    f.x = 240;
    f.y = 120.25f;
    f.hp = 88;
    f.lives = 3;
    f.score = 100;
    f.money = 6;
    f.enemies = 2;
    f.enemyBullets = 9;
    f.playerBullets = 14;
    trace->writeFrame(f);
    trace->lifeLost(2);
    trace->command(4);
    trace->shield(1, 5);
    trace->win();
    trace->loss();
    f.frame = 43;
    f.hasPlayer = false;
    trace->writeFrame(f);
    f.frame = 44;
    trace->writeFrame(f);
    // Counts frames, not events: 3, 5 and 0 events went into these three lines.
    EXPECT_EQ(trace->linesWritten(), 3u);
    trace->close();
    EXPECT_FALSE(trace->isOpen());

    std::vector<std::string> lines = readLines(dir.file("trace.jsonl"));
    ASSERT_EQ(lines.size(), 3u);
    std::vector<rapidjson::Document> docs(3);
    for (std::size_t i = 0; i < 3; ++i) {
        docs[i].Parse(lines[i].c_str());
        // Stops the test at once, because looking up a member in a document that failed to parse
        // would trip an assertion inside rapidjson.
        ASSERT_FALSE(docs[i].HasParseError()) << lines[i];
    }
    const rapidjson::Document& a = docs[0];
    EXPECT_EQ(a["frame"].GetInt(), 42);
    EXPECT_DOUBLE_EQ(a["clock"].GetDouble(), 7.5);
    EXPECT_DOUBLE_EQ(a["player"]["x"].GetDouble(), 240);
    // The tolerance leaves room for one decimal place: 120.2 and 120.3 are both 0.05 away from
    // 120.25 and pass.
    EXPECT_NEAR(a["player"]["y"].GetDouble(), 120.25, 0.06);
    EXPECT_EQ(a["player"]["hp"].GetInt(), 88);
    for (const char* key : {"lives", "score", "money", "enemies", "enemyBullets", "playerBullets"})
        EXPECT_TRUE(a[key].IsInt()) << key;
    EXPECT_EQ(a["enemyBullets"].GetInt(), 9);
    const auto& events = a["events"];
    ASSERT_EQ(events.Size(), 3u);
    EXPECT_STREQ(events[0]["type"].GetString(), "spawn");
    EXPECT_EQ(events[0]["seq"].GetInt(), 4);
    EXPECT_EQ(events[0]["enemy"].GetInt(), 102);
    EXPECT_EQ(events[0]["track"].GetInt(), 20);
    EXPECT_STREQ(events[1]["type"].GetString(), "death");
    EXPECT_EQ(events[1]["plane"].GetInt(), 101);
    EXPECT_STREQ(events[2]["by"].GetString(), "bullet");

    const rapidjson::Document& b = docs[1];
    EXPECT_TRUE(b["player"].IsNull());
    std::vector<std::string> types;
    for (const auto& ev : b["events"].GetArray()) types.push_back(ev["type"].GetString());
    EXPECT_EQ(types, (std::vector<std::string>{"life_lost", "command", "shield", "win", "loss"}));
    EXPECT_EQ(docs[2]["events"].Size(), 0u) << "events belong to one line only";
}

TEST(StateTraceTest, AnUnwritableFileIsRefusedAndClosedTraceRecordsNothing)
{
    testsupport::TempDir dir;
    testsupport::LogCapture log;
    StateTrace* trace = StateTrace::getInstance();
    EXPECT_FALSE(trace->open(dir.file("no/such/folder/trace.jsonl")));
    EXPECT_FALSE(trace->isOpen());
    EXPECT_TRUE(log.contains("cannot be written"));
    // Closed: events and frames go nowhere, and nothing fails.
    trace->death("enemy", 1, 1);
    trace->writeFrame(StateTrace::Frame{});
    // The same instance opens normally after the refused attempt. Had the death reported while
    // closed been queued, it would turn up in the first line written here.
    ASSERT_TRUE(trace->open(dir.file("trace.jsonl")));
    trace->writeFrame(StateTrace::Frame{});
    trace->close();
    std::vector<std::string> lines = readLines(dir.file("trace.jsonl"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"events\":[]"), std::string::npos) << "nothing from before the file was opened";
}

}  // namespace
