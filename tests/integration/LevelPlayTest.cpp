#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Common/DbHelper.h"
#include "battle/LevelSchedule.h"
#include "config/GlobalData.h"
#include "platform/FileUtils.h"

// `vortex --level N` as players and testers run it: the real program, headless, with a seed, a
// scripted finger and the state trace.
namespace {

struct ProgramRun {
    int status = -1;
    std::string err;
};

std::string tempDir()
{
    char tmpl[] = "/tmp/vortex-level-XXXXXX";
    return mkdtemp(tmpl);
}

ProgramRun vortex(const std::string& args, const std::string& dir)
{
    std::string errFile = dir + "/stderr.txt";
    std::string cmd = std::string(VORTEX_EXE) + " --res-dir " + VORTEX_RES_ROOT + " --data-dir " + dir + " " + args +
                      " > /dev/null 2> " + errFile;
    ProgramRun r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

std::vector<rapidjson::Document> readTrace(const std::string& path)
{
    std::vector<rapidjson::Document> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.emplace_back();
        lines.back().Parse(line.c_str());
        EXPECT_FALSE(lines.back().HasParseError()) << line;
    }
    return lines;
}

// A finger that comes down on the plane (frame 200, after its flight in) and sways it from side to
// side at its height, `amplitude` points either way, one swing every 2 pi x `period` frames.
std::string swayScript(const std::string& dir, int frames, double amplitude, double period)
{
    std::string path = dir + "/finger.txt";
    std::ofstream out(path);
    out << "200 down 240 120\n";
    for (int f = 204; f < frames; f += 4) out << f << " move " << 240 + amplitude * std::sin(f / period) << " 120\n";
    return path;
}

TEST(LevelPlayTest, AnUnknownLevelIsAClearErrorWithStatus2)
{
    std::string dir = tempDir();
    for (const char* arg : {"--level 999", "--level 0"}) {
        SCOPED_TRACE(arg);
        ProgramRun r = vortex(std::string(arg) + " --headless --frames 5", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("there is no level"), std::string::npos) << r.err;
    }
    for (const char* arg : {"--level many", "--level -3"}) {
        SCOPED_TRACE(arg);
        ProgramRun r = vortex(std::string(arg) + " --headless --frames 5", dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("whole-number"), std::string::npos) << r.err;
    }
}

TEST(LevelPlayTest, LevelOneFollowsItsScheduleKillsScoreAndCostsALifeInTheFire)
{
    std::string dir = tempDir();
    // The finger sways the plane across the lower screen, under the waves.
    std::string script = swayScript(dir, 3600, 150, 90);
    std::string trace = dir + "/trace.jsonl";
    ProgramRun r = vortex("--level 1 --headless --seed 7 --frames 3600 --input " + script + " --trace " + trace, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<rapidjson::Document> lines = readTrace(trace);
    ASSERT_GT(lines.size(), 3000u);

    // The schedule as the level builds it, from the same database.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(VORTEX_RES_ROOT);
    files->setSearchPaths({"res"});
    files->setWritablePath(dir);
    ASSERT_EQ(GlobalData::getInstance()->initialize(), 1);
    LevelSchedule schedule;
    schedule.build(GlobalData::getInstance()->getLevelData(1)->enemies);
    const std::vector<TLevelEnemyData>& copies = schedule.all();

    std::size_t spawned = 0;
    int kills = 0, livesLost = 0;
    unsigned frame = lines.front()["frame"].GetUint();
    int score = 0, lives = lines.front()["lives"].GetInt();
    for (const rapidjson::Document& l : lines) {
        EXPECT_EQ(l["frame"].GetUint(), frame++) << "one line per frame";
        for (const auto& e : l["events"].GetArray()) {
            std::string type = e["type"].GetString();
            if (type == "spawn") {
                ASSERT_LT(spawned, copies.size());
                EXPECT_EQ(e["seq"].GetInt(), copies[spawned].seq);
                EXPECT_FLOAT_EQ(e["time"].GetFloat(), copies[spawned].time) << "each copy at its own time";
                ++spawned;
            } else if (type == "death" && std::string(e["side"].GetString()) == "enemy") {
                ++kills;
            } else if (type == "life_lost") {
                ++livesLost;
                EXPECT_EQ(e["lives"].GetInt(), lives - 1);
            }
        }
        EXPECT_GE(l["score"].GetInt(), score) << "the score only rises";
        score = l["score"].GetInt();
        lives = l["lives"].GetInt();
    }
    EXPECT_GT(spawned, 20u);
    EXPECT_GT(kills, 10);
    EXPECT_GT(score, 0);
    EXPECT_GE(livesLost, 1) << "swaying under the waves' fire costs a life";

    DbHelper::getInstance()->close();
    GlobalData::getInstance()->destory();
    files->setWritablePath("");
}

TEST(LevelPlayTest, WritingTheTraceChangesNothingInTheGame)
{
    std::string dir = tempDir();
    std::string script = swayScript(dir, 1500, 120, 70);
    auto picture = [&](const std::string& extra, const std::string& png) {
        std::string data = tempDir();
        ProgramRun r = vortex("--level 1 --headless --seed 11 --frames 1500 --input " + script + " --screenshot " + png +
                                  extra,
                              data);
        EXPECT_EQ(r.status, 0) << r.err;
        std::ifstream in(png, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string without = picture("", dir + "/a.png");
    std::string with = picture(" --trace " + dir + "/t.jsonl", dir + "/b.png");
    ASSERT_FALSE(without.empty());
    EXPECT_TRUE(without == with) << "the same seed and finger give the same frame with or without the trace";
}

}  // namespace

namespace {

// The swaying finger with the killer key pressed every 9 s; a save of many lives and killers gets
// the player through to the end.
std::string winningScript(const std::string& dir, int frames)
{
    std::ostringstream out;
    out << "0 down 240 120\n";
    for (int f = 204; f < frames; f += 4) {
        out << f << " move " << 240 + 170 * std::sin(f / 45.0) << " 120\n";
        if (f % 540 == 0) out << f << " key k down\n" << f + 1 << " key k up\n";
    }
    std::string path = dir + "/win.txt";
    std::ofstream(path) << out.str();
    return path;
}

}  // namespace

// Level 1 played to its end by the program: the level-over screen books it into the save, and the
// next start of the program finds the money, the stars and level 2 open.
TEST(LevelPlayTest, LevelOneWonIsBookedAndKeptAcrossARestart)
{
    std::string dir = tempDir();
    std::ofstream(dir + "/aircraft.key") << "0";
    std::ofstream(dir + "/pelkor.json") << R"({"life": 60, "killer": 60, "tutorial_plane": 1})";
    // The win, its banner and the way to the level-over screen fit well inside this.
    const int frames = 12000;
    std::string trace = dir + "/trace.jsonl";
    ProgramRun r = vortex("--level 1 --headless --seed 7 --frames " + std::to_string(frames) + " --input " +
                              winningScript(dir, frames) + " --trace " + trace,
                          dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<rapidjson::Document> lines = readTrace(trace);
    ASSERT_FALSE(lines.empty());
    const rapidjson::Document& last = lines.back();
    ASSERT_LT(last["frame"].GetInt(), frames - 1) << "the battle ended before the run";
    const int money = last["money"].GetInt();
    const int score = last["score"].GetInt();
    EXPECT_GT(money, 0);

    // The program again, to its cover and past it: the save is read, not lost.
    r = vortex("--headless --frames 120", dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir + "/pelkor.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    rapidjson::Document save;
    save.Parse(text.c_str());
    ASSERT_FALSE(save.HasParseError()) << text;
    EXPECT_EQ(save["money"].GetInt(), money);
    EXPECT_EQ(save["score"].GetInt(), score);
    EXPECT_EQ(save["level"].GetInt(), 2);
    EXPECT_EQ(save["max_level"].GetInt(), 2) << "the next level is open";
    EXPECT_EQ(save["finish_level"].GetInt(), 1);
    EXPECT_GE(save["level_grade_1"].GetInt(), 1);
    EXPECT_LE(save["level_grade_1"].GetInt(), 3);
    EXPECT_EQ(save["life"].GetInt(), last["lives"].GetInt()) << "the lives left carry over";
    // "First Flight" (win level 1) was judged before the save: finished, its reward not yet taken.
    EXPECT_EQ(std::string(save["achievement"].GetString()).rfind("1,1,0;", 0), 0u) << save["achievement"].GetString();
}
