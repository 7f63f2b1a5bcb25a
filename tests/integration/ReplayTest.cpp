/*
 * Runs the program with different command lines, records headless games, replays them, and judges
 * the exit status, the printed text and the trace files. A recording is a text file of JSON lines:
 * a header with the seed, level, plane, version, configuration digest and starting save files,
 * then the input in frame order, then an end line with the frame count. The helpers read such
 * files, change a line and write them back, so one good recording serves many broken cases.
 * Replays run in fresh folders, which keeps them from leaning on files that the recorded run left
 * behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

// `vortex --record` and `--replay` as players and CI run them: the real program, headless.
namespace {

// A file that cannot be opened gives an empty string, so it shows up as a failed search in the
// caller.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Index i holds line i + 1 of the file, without its line break; a final line break adds no empty
// entry, and an unreadable file gives an empty list.
std::vector<std::string> lines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// The counterpart of lines: each entry gets its line break back, and an empty list leaves an empty
// file. An existing file is overwritten, which lets the cases below share one path.
void writeLines(const std::string& path, const std::vector<std::string>& ls)
{
    std::ofstream out(path);
    for (const std::string& l : ls) out << l << "\n";
}

// Replaces the first `from` in `text` by `to`; the test fails when there is none.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    // EXPECT records the failure but goes on, so this test keeps replace from being called with
    // npos, which would throw.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// A finger on the plane swaying it, and a held steering key: both kinds of input in one run.
std::string fingerAndKeys(const std::string& dir)
{
    std::string path = dir + "/input.txt";
    std::ofstream out(path);
    out << "200 down 240 120\n";
    // Frames 204 to 699 in steps of 3 make 166 moves, well over the 100 that the test asks for. x
    // swings between 120 and 360, one full swing taking about 251 frames.
    for (int f = 204; f < 700; f += 3) out << f << " move " << 240 + 120 * std::sin(f / 40.0) << " 120\n";
    // Two keys, each pressed and released, give the four key events that the test expects in the
    // recording.
    out << "700 up 240 120\n720 key left down\n800 key left up\n810 key up down\n840 key up up\n";
    return path;
}

}  // namespace

// The trace of a replay is the recorded run's, line for line, whoever gave the input.
TEST(ReplayTest, AReplayGivesTheRecordedRunsTraceLineForLine)
{
    struct Case {
        const char* name;
        std::string args;
    };
    std::string dir = tempDir();
    const Case cases[] = {
        {"script", "--input " + fingerAndKeys(dir)},
        {"pilot", "--autoplay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recording, the trace of the recorded run (a) and the trace of its replay (b); the
        // case's name keeps the files of the two cases apart in one folder.
        std::string rec = dir + "/" + c.name + ".jsonl", a = dir + "/" + c.name + "-a.jsonl",
                    b = dir + "/" + c.name + "-b.jsonl";
        ProgramRun r = vortex("--headless --level 1 --seed 11 --frames 1500 " + c.args + " --record " + rec + " --trace " + a, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string recording = readText(rec);
        EXPECT_NE(recording.find("\"seed\":11,\"level\":1,\"plane\":"), std::string::npos) << recording.substr(0, 300);
        EXPECT_NE(recording.find("{\"end\":1500,"), std::string::npos);
        EXPECT_GT(count(recording, "\"touch\":\"move\""), 100);
        const int keys = std::string(c.name) == "script" ? 4 : 0;  // the pilot only touches
        EXPECT_EQ(count(recording, "\"key\":"), keys);

        // The replay gets an empty folder of its own, and the false in the next call leaves out
        // --data-dir, which the program refuses together with --replay.
        std::string other = tempDir();
        r = vortex("--headless --replay " + rec + " --trace " + b, other, false);
        EXPECT_EQ(r.status, 0) << r.err << r.out;
        EXPECT_NE(r.out.find("the replay matches its recording (1500 frames"), std::string::npos) << r.out;
        std::vector<std::string> traceA = lines(a), traceB = lines(b);
        // Without a lower bound, two empty traces would pass as equal.
        EXPECT_GT(traceA.size(), 1000u);
        // The loop below indexes both lists by the size of the first, so unequal sizes have to
        // stop the test here.
        ASSERT_EQ(traceA.size(), traceB.size());
        // ASSERT stops at the first line that differs; the ones after it would mostly repeat the
        // same divergence.
        for (std::size_t i = 0; i < traceA.size(); ++i) ASSERT_EQ(traceA[i], traceB[i]) << "line " << i + 1;
    }
}

// The recording keeps the save it started from; its replay starts from that copy, in a folder of its
// own, and leaves the player's folder as it was.
TEST(ReplayTest, AReplayStartsFromItsOwnCopyOfTheStartingSave)
{
    std::string dir = tempDir();
    {
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete before the program starts.
        std::ofstream(dir + "/aircraft.key") << "0";
        std::ofstream(dir + "/pelkor.json") << "{\"player\":2,\"shield\":4}";
    }
    std::string rec = dir + "/run.jsonl";
    ProgramRun r = vortex("--headless --level 1 --seed 3 --frames 900 --autoplay --record " + rec, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string header = lines(rec).at(0);
    // No plane is given on the command line; the 2 comes from the player value in the save written
    // above.
    EXPECT_NE(header.find("\"plane\":2"), std::string::npos) << header;
    // The header carries the content of a save file in base64, in which the single character 0
    // written above reads MA==.
    EXPECT_NE(header.find("\"aircraft.key\":\"MA==\""), std::string::npos) << header;
    EXPECT_NE(header.find("\"pelkor.json\":"), std::string::npos) << header;

    std::string before = readText(dir + "/pelkor.json");
    // With both files gone from the recorded folder, the replay can take its start only from the
    // copies in the header. If pelkor.json exists again afterwards, the replay wrote there.
    std::filesystem::remove(dir + "/pelkor.json");
    std::filesystem::remove(dir + "/aircraft.key");
    r = vortex("--headless --replay " + rec, tempDir(), false);
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("matches"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir + "/pelkor.json")) << "the replay wrote into the recorded folder";
    (void)before;
}

// A recording made with other data, another version or a changed starting save says so and does not
// play (status 2); one that cannot be read names its line; one that plays differently ends with 3.
TEST(ReplayTest, ARecordingThatWouldPlayAnotherGameDoesNotPlay)
{
    std::string dir = tempDir();
    std::string rec = dir + "/run.jsonl";
    ProgramRun r = vortex("--headless --level 1 --seed 5 --frames 600 --autoplay --record " + rec, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> good = lines(rec);
    // The cases below change lines up to index 20, so the recording needs at least 21 lines.
    ASSERT_GT(good.size(), 20u);
    const std::string& header = good[0];
    // The search text is 11 characters long, so version points at the first character of the
    // value; the next line reads from there up to the closing quote.
    std::size_t version = header.find("\"version\":\"") + 11;
    std::string ver = header.substr(version, header.find('"', version) - version);
    std::size_t config = header.find("\"config\":\"") + 10;
    // Takes 16 characters of the configuration digest, which one case replaces by as many zeros.
    std::string cfg = header.substr(config, 16);

    struct Case {
        const char* name;
        std::vector<std::string> file;
        int status;
        const char* says;
    };
    auto with = [&](std::size_t line, const std::string& text) {
        std::vector<std::string> f = good;
        f[line] = text;
        return f;
    };
    std::vector<std::string> swapped = good;
    // Both lines stay valid on their own; only their order by frame is broken.
    std::swap(swapped[5], swapped[15]);
    std::vector<std::string> moved = good;
    std::size_t x = moved[20].find("\"x\":");
    // Keeps the start of the line, with its frame, and puts the finger at 5,5. The line remains
    // readable, so the recording is accepted and played, and the difference shows only in the
    // result: status 3, not 2.
    moved[20] = moved[20].substr(0, x) + "\"x\":5,\"y\":5}";
    // The text searched for the version stops before the closing quote, so the quote already in
    // the header closes the new value.
    const Case cases[] = {
        {"another version", with(0, replaced(header, "\"version\":\"" + ver, "\"version\":\"0.0.1")), 2, "recorded by vortex 0.0.1"},
        {"other data", with(0, replaced(header, cfg, "0000000000000000")), 2, "other configuration data"},
        {"a changed save", with(0, replaced(header, "\"files\":{}", "\"files\":{\"pelkor.json\":\"e30=\"}")), 2,
         "does not match its digest"},
        {"a foreign file", with(0, replaced(header, "\"files\":{}", "\"files\":{\"../x\":\"e30=\"}")), 2, "line 1"},
        {"not a recording", with(0, "{\"frames\":3}"), 2, "not a recording"},
        {"broken line", with(3, "{\"frame\":"), 2, "line 4: not a JSON object"},
        {"frames out of order", swapped, 2, "in frame order"},
        {"an unknown key", with(4, "{\"frame\":40,\"key\":\"f13\",\"down\":true}"), 2, "line 5"},
        {"an empty file", {}, 2, "empty"},
        {"a finger moved elsewhere", moved, 3, "differs from its recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/case.jsonl";
        writeLines(path, c.file);
        r = vortex("--headless --replay " + path, tempDir(), false);
        EXPECT_EQ(r.status, c.status) << r.err << r.out;
        // The two outputs are joined because the message may come on either of them.
        EXPECT_NE((r.err + r.out).find(c.says), std::string::npos) << r.err << r.out;
    }
    // No case writes this file, so this is the answer to a path that does not exist.
    r = vortex("--headless --replay " + dir + "/none.jsonl", tempDir(), false);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("cannot be read"), std::string::npos) << r.err;
    // The recording itself is good, so the refusal is due to the added option alone.
    for (const char* clash : {"--autoplay", "--input x.txt", "--record y.jsonl", "--weapon 1"}) {
        SCOPED_TRACE(clash);
        r = vortex("--headless --replay " + rec + " " + clash, tempDir(), false);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("cannot come with it"), std::string::npos) << r.err;
    }
    r = vortex("--headless --replay " + rec, tempDir(), true);
    EXPECT_EQ(r.status, 2) << "--data-dir with --replay";
}

// The committed runs (tests/replays, re-recorded by tests/replays/record.sh) replay to their digests:
// a change that alters gameplay fails here until they are recorded again on purpose.
TEST(ReplayTest, EveryCommittedRecordingMatchesItsDigest)
{
    // The replays folder lies beside the fixtures folder, hence the step up to the parent.
    std::filesystem::path folder = std::filesystem::path(VORTEX_FIXTURES).parent_path() / "replays";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The folder also holds record.sh, which is no recording.
        if (entry.path().extension() != ".jsonl") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ProgramRun r = vortex("--headless --replay " + entry.path().string(), tempDir(), false);
        EXPECT_EQ(r.status, 0) << r.err << r.out << "\n(tests/replays/record.sh records them again; docs/replay.md)";
        EXPECT_NE(r.out.find("matches its recording"), std::string::npos) << r.out;
        ++replayed;
    }
    // An empty folder would run the loop no times and pass; the count prevents that.
    EXPECT_GT(replayed, 0) << "no recordings in " << folder;
}

// With --until-over the pilot's run ends a second after the level's end.
TEST(ReplayTest, ThePilotFliesBetterThanAStillFingerAndStopsAtTheEnd)
{
    std::string dir = tempDir();
    int hitsPilot = 0, hitsStill = 0, killsPilot = 0, killsStill = 0;
    // The totals over both seeds are compared, so a single seed may go the other way without
    // failing the test.
    for (int seed : {1, 2}) {
        std::string p = dir + "/p" + std::to_string(seed) + ".jsonl", s = dir + "/s" + std::to_string(seed) + ".jsonl";
        ProgramRun r = vortex("--headless --level 1 --frames 4000 --autoplay --seed " + std::to_string(seed) + " --trace " + p, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        // The same level, seed and length as the run before, but without --autoplay, so the pilot
        // is the only difference.
        r = vortex("--headless --level 1 --frames 4000 --seed " + std::to_string(seed) + " --trace " + s, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string pt = readText(p), st = readText(s);
        hitsPilot += count(pt, "\"type\":\"hit\"");
        hitsStill += count(st, "\"type\":\"hit\"");
        killsPilot += count(pt, "\"side\":\"enemy\"");
        killsStill += count(st, "\"side\":\"enemy\"");
    }
    EXPECT_LT(hitsPilot, hitsStill);
    EXPECT_GT(killsPilot, killsStill);

    std::string t = dir + "/over.jsonl";
    // The 100000 frames are only an upper limit; --until-over is expected to stop the run long
    // before.
    ProgramRun r = vortex("--headless --level 1 --seed 7 --frames 100000 --autoplay --until-over --trace " + t, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<rapidjson::Document> trace = readTrace(t);
    ASSERT_FALSE(trace.empty());
    // -1 means that no end has been seen. The first win or loss sets the frame, and later ones
    // leave it alone.
    long endFrame = -1;
    for (const auto& line : trace)
        for (const auto& e : line["events"].GetArray()) {
            std::string type = e["type"].GetString();
            if ((type == "win" || type == "loss") && endFrame < 0) endFrame = line["frame"].GetInt64();
        }
    ASSERT_GE(endFrame, 0) << "the level did not end within 100000 frames";
    long last = trace.back()["frame"].GetInt64();
    // One second is 60 frames, and two more are allowed as slack.
    EXPECT_LE(last - endFrame, 62);
    // A last frame well under the limit shows that the end of the level stopped the run, not the
    // frame count.
    EXPECT_LT(last, 99000);
}
