// vortex-tool balance: the pilot plays levels headless with several seeds, in parallel processes, and
// the tool reads their traces into a per-level report (and a picture of it), so a level designer sees
// whether a later level is harder than an earlier one.

#include "Tool.h"
#include "Picture.h"

#include <rapidjson/document.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "scene/DrawNode.h"

// Passed to posix_spawn, so the games run with the tool's own environment.
extern char** environ;

using engine::Color4F;
using engine::Vec2;

namespace {

// One game process: what it is asked to play, how the process ended, and what its trace says.
// runBalance fills the first two parts, and readTrace the last.
struct Run {
    int level = 0, seed = 0;
    std::string dataDir, trace;
    pid_t pid = -1;
    // A run that is never reaped keeps -1, which WIFEXITED does not take for a normal exit, so it
    // is reported as failed.
    int status = -1;
    // Read from the trace.
    bool won = false, lost = false, read = false;
    int livesLost = 0, score = 0, money = 0, kills = 0, spawned = 0;
    // bossSeconds stays negative when no boss kill was timed, which tells such a run from one with
    // a time of 0.
    double clearSeconds = 0, bossSeconds = -1;
};

// One level over all its seeds. The doubles hold sums while summarise goes through the runs and
// means when it returns.
struct Row {
    int level = 0, runs = 0, wins = 0, failed = 0;
    double livesLost = 0, clearSeconds = 0, score = 0, money = 0, killShare = 0, bossSeconds = 0;
    int bossRuns = 0;
};

// Reads "3-7" as 3 and 7, and a single "5" as 5 and 5. The outputs are left alone when the text is
// refused.
bool parseRange(const std::string& text, int& a, int& b)
{
    char* end = nullptr;
    long x = std::strtol(text.c_str(), &end, 10);
    long y = x;
    if (end == text.c_str()) return false;
    if (*end == '-') {
        const char* rest = end + 1;
        y = std::strtol(rest, &end, 10);
        if (end == rest) return false;
    }
    // Trailing text, a start below 1, a reversed range or an end above 1000 is refused. These
    // limits also make the casts to int below lossless.
    if (*end || x < 1 || y < x || y > 1000) return false;
    a = static_cast<int>(x);
    b = static_cast<int>(y);
    return true;
}

bool parseCount(const std::string& text, int& out, int most)
{
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // The lowest count accepted is 1, so runBalance can use 0 to mean that an option was not
    // given.
    if (text.empty() || *end || v < 1 || v > most) return false;
    out = static_cast<int>(v);
    return true;
}

// The game program: beside this one (a build or an install), else in the resource root (a build).
std::string findGame(const std::string& given, const std::string& resDir)
{
    // A path given by the user is not tested here; a wrong one shows when start() fails.
    if (!given.empty()) return given;
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::vector<std::filesystem::path> tries;
    // With this program at /b/tools/vortex-tool/vortex-tool, the two tries are
    // /b/tools/vortex-tool/vortex and /b/vortex.
    if (!ec) tries = {self.parent_path() / "vortex", self.parent_path().parent_path().parent_path() / "vortex"};
    tries.push_back(std::filesystem::path(resDir) / "vortex");
    // access() also grants X_OK for a directory that can be entered, so a directory named vortex
    // has to be ruled out separately.
    for (const auto& p : tries)
        if (::access(p.c_str(), X_OK) == 0 && !std::filesystem::is_directory(p, ec)) return p.string();
    return "";
}

// Launches one game without waiting for it and stores its pid in the run; runBalance collects it
// later with wait().
bool start(Run& run, const std::string& game, const std::string& resDir, long frames)
{
    std::vector<std::string> args = {game, "--headless", "--autoplay", "--until-over", "--level",
                                     std::to_string(run.level), "--seed", std::to_string(run.seed), "--frames",
                                     std::to_string(frames), "--res-dir", resDir, "--data-dir", run.dataDir,
                                     "--trace", run.trace};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change or go away before the spawn
    // call has returned.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The games' output is thrown away so that parallel runs do not write into the progress line
    // or the report. Results come back through the trace file.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error number itself instead of setting errno, so 0 is the one good
    // result.
    int rc = posix_spawn(&run.pid, game.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

// The level's story from its trace: the first attempt only (the pilot ends the program after it).
void readTrace(Run& run)
{
    // If the trace was never written, the first getline fails, run.read stays false and the run is
    // counted as failed.
    std::ifstream in(run.trace);
    std::string line;
    long first = -1, bossSpawn = -1;
    while (std::getline(in, line)) {
        rapidjson::Document d;
        d.Parse(line.c_str());
        // A line that does not parse, such as one cut off when the game died, or that has no frame
        // number is passed over.
        if (d.HasParseError() || !d.IsObject() || !d.HasMember("frame")) continue;
        run.read = true;
        long frame = d["frame"].GetInt64();
        // Times are measured from the first frame in the trace, which need not be frame 0.
        if (first < 0) first = frame;
        // Each line overwrites the score and money, so the run ends up with the values of the last
        // line read.
        run.score = d["score"].GetInt();
        run.money = d["money"].GetInt();
        for (const auto& e : d["events"].GetArray()) {
            std::string type = e["type"].GetString();
            if (type == "spawn") {
                // Kind 2 starts the boss clock and stays out of `spawned`, so the share of kills
                // is taken over the other enemies alone.
                if (e["kind"].GetInt() == 2)
                    bossSpawn = frame;
                else
                    ++run.spawned;
            } else if (type == "death") {
                std::string side = e["side"].GetString();
                if (side == "enemy") ++run.kills;
                // Frames are turned into seconds at 60 a second: a boss that appears at frame 1200
                // and dies at 3000 took 30 s. Only the first boss death is timed.
                if (side == "boss" && bossSpawn >= 0 && run.bossSeconds < 0) run.bossSeconds = (frame - bossSpawn) / 60.0;
            } else if (type == "life_lost") {
                ++run.livesLost;
            } else if (type == "win" && !run.won && !run.lost) {
                // Whichever comes first, win or loss, decides the run; the conditions on both
                // branches keep a later one from changing it.
                run.won = true;
                run.clearSeconds = (frame - first) / 60.0;
            } else if (type == "loss" && !run.won) {
                run.lost = true;
            }
        }
        if (run.won || run.lost) {
            // The rest of the frames are the end's; the score and money stand.
            if (run.lost) break;
        }
    }
}

std::vector<Row> summarise(const std::vector<Run>& runs)
{
    // The map keeps levels in ascending order, so the report and the bars run from the lowest
    // level to the highest.
    std::map<int, Row> rows;
    for (const Run& r : runs) {
        Row& row = rows[r.level];
        row.level = r.level;
        ++row.runs;
        // A failed run counts in `runs` and `failed` but adds nothing to the sums, so it cannot
        // pull the means down.
        if (!r.read) {
            ++row.failed;
            continue;
        }
        row.wins += r.won;
        row.livesLost += r.livesLost;
        if (r.won) row.clearSeconds += r.clearSeconds;
        row.score += r.score;
        row.money += r.money;
        // A run in which nothing spawned adds 0 instead of dividing by zero.
        row.killShare += r.spawned ? static_cast<double>(r.kills) / r.spawned : 0;
        if (r.bossSeconds >= 0) {
            row.bossSeconds += r.bossSeconds;
            ++row.bossRuns;
        }
    }
    std::vector<Row> out;
    for (auto& kv : rows) {
        Row r = kv.second;
        // Means are taken over the runs that gave a result: with 5 runs, 1 failed and 6 lives lost
        // in all, the mean is 6 / 4 = 1.5.
        int played = r.runs - r.failed;
        if (played > 0) {
            r.livesLost /= played;
            r.score /= played;
            r.money /= played;
            r.killShare /= played;
        }
        // The time to clear is averaged over the wins alone, and the boss time over the runs that
        // killed a boss; the other runs have no such time.
        if (r.wins > 0) r.clearSeconds /= r.wins;
        if (r.bossRuns > 0) r.bossSeconds /= r.bossRuns;
        out.push_back(r);
    }
    return out;
}

// One panel per figure, a bar per level.
bool plot(const std::vector<Row>& rows, int runs, const std::string& out)
{
    struct Panel {
        const char* title;
        double (*value)(const Row&);
        Color4F color;
    };
    // The clear rate divides by all runs, failed ones included, so 4 wins in 5 runs give 80 even
    // if the fifth never started. The lambdas capture nothing, which lets them be stored as plain
    // function pointers.
    const Panel panels[] = {
        {"clear rate %", [](const Row& r) { return r.runs ? 100.0 * r.wins / r.runs : 0; }, Color4F(0.35f, 0.9f, 0.47f, 1)},
        {"lives lost", [](const Row& r) { return r.livesLost; }, Color4F(1.0f, 0.35f, 0.35f, 1)},
        {"time to clear s", [](const Row& r) { return r.wins ? r.clearSeconds : 0; }, Color4F(0.35f, 0.82f, 1, 1)},
        {"score", [](const Row& r) { return r.score; }, Color4F(1.0f, 0.85f, 0.3f, 1)},
        {"money", [](const Row& r) { return r.money; }, Color4F(1.0f, 0.67f, 0.24f, 1)},
        {"kills of the schedule %", [](const Row& r) { return 100.0 * r.killShare; }, Color4F(0.8f, 0.5f, 1, 1)},
        {"boss time to kill s", [](const Row& r) { return r.bossRuns ? r.bossSeconds : 0; }, Color4F(0.9f, 0.9f, 0.95f, 1)},
    };
    const int cols = 2, panelW = 460, panelH = 220, titleH = 44;
    const int count = static_cast<int>(sizeof panels / sizeof panels[0]);
    // Rounds up so that an odd panel gets its own row: 7 panels in 2 columns need (7 + 1) / 2 = 4
    // rows, and the height is 4 * 220 + 44 = 924.
    const int rowsOfPanels = (count + cols - 1) / cols;
    const int width = cols * panelW, height = rowsOfPanels * panelH + titleH;
    return renderPicture(width, height, out, [&](engine::Scene* scene) {
        engine::DrawNode* draw = engine::DrawNode::create();
        scene->addChild(draw, 0);
        draw->drawSolidRect(Vec2::ZERO, Vec2(width, height), Color4F(0.07f, 0.08f, 0.11f, 1));
        char text[160];
        // front() and back() need at least one row. runBalance guarantees that, because an
        // accepted range holds at least one level.
        std::snprintf(text, sizeof text, "balance: levels %d-%d, %d seeds each, the autoplay pilot", rows.front().level,
                      rows.back().level, runs);
        addLabel(scene, text, Vec2(12, height - 10), Vec2(0, 1), 0.8f, Color4F(1, 1, 1, 1), width - 24);
        for (int p = 0; p < count; ++p) {
            float x0 = static_cast<float>((p % cols) * panelW) + 50;
            // y grows upward, so panels are placed down from under the title. Panel 3 is in column
            // 1, row 1: x0 = 460 + 50 = 510 and y0 = 924 - 44 - 440 + 34 = 474.
            float y0 = static_cast<float>(height - titleH - (p / cols + 1) * panelH) + 34;
            float w = panelW - 70.0f, h = panelH - 70.0f;
            draw->drawSolidRect(Vec2(x0, y0), Vec2(x0 + w, y0 + h), Color4F(0.13f, 0.19f, 0.28f, 1));
            double top = 0;
            for (const Row& r : rows) top = std::max(top, panels[p].value(r));
            // Each panel is scaled to its own highest value. When all values are 0 the scale
            // becomes 1, which avoids dividing by zero below.
            if (top <= 0) top = 1;
            float bar = w / static_cast<float>(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // The plot area is 150 high, so clear rates of 50 and 100 give bars of 75 and 150.
                float v = static_cast<float>(panels[p].value(rows[i]) / top) * h;
                float bx = x0 + bar * static_cast<float>(i);
                if (v > 0) draw->drawSolidRect(Vec2(bx + bar * 0.15f, y0), Vec2(bx + bar * 0.85f, y0 + v), panels[p].color);
                addLabel(scene, std::to_string(rows[i].level), Vec2(bx + bar * 0.5f, y0 - 4), Vec2(0.5f, 1), 0.45f,
                         Color4F(0.7f, 0.75f, 0.85f, 1));
            }
            std::snprintf(text, sizeof text, "%s (top %.0f)", panels[p].title, top);
            addLabel(scene, text, Vec2(x0, y0 + h + 22), Vec2(0, 1), 0.6f, panels[p].color, w);
        }
    });
}

}  // namespace

int runBalance(const ToolOptions& options)
{
    // 0 marks --runs and --levels as not given; both are required and tested after the loop. The
    // number of jobs has a default.
    int runs = 0, first = 0, last = 0, jobs = 3;
    // 15 minutes of play at 60 frames a second, or 54000 frames, after which a run that has not
    // been decided is ended.
    long frames = 60L * 60 * 15;
    std::string plotFile, game;
    const std::vector<std::string>& a = options.args;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Options come in pairs of name and value. A name at the end of the list has no value and
        // is refused, and the extra ++i at the foot of the loop steps over the value.
        bool hasValue = i + 1 < a.size();
        std::string v = hasValue ? a[i + 1] : "";
        bool ok = hasValue;
        if (a[i] == "--runs") ok = ok && parseCount(v, runs, 1000);
        else if (a[i] == "--levels") ok = ok && parseRange(v, first, last);
        else if (a[i] == "--jobs") ok = ok && parseCount(v, jobs, 64);
        else if (a[i] == "--plot") plotFile = v;
        else if (a[i] == "--vortex") game = v;
        else if (a[i] == "--frames") {
            int f = 0;
            ok = ok && parseCount(v, f, 100000000);
            frames = f;
        } else ok = false;
        if (!ok) {
            std::fprintf(stderr, "vortex-tool balance: \"%s\" needs %s\n", a[i].c_str(),
                         a[i] == "--levels" ? "a range A-B of level ids, e.g. 1-12" : "a value (see vortex-tool --help)");
            return 2;
        }
        ++i;
    }
    if (runs == 0 || first == 0) {
        std::fprintf(stderr, "vortex-tool balance: needs --runs N and --levels A-B\n");
        return 2;
    }
    game = findGame(game, options.resDir);
    if (game.empty()) {
        std::fprintf(stderr, "vortex-tool balance: the game program vortex is not beside vortex-tool; name it with --vortex PATH\n");
        return 2;
    }
    TempWritableDir work;
    if (!work.ok()) return 1;
    std::vector<Run> all;
    // Every level is played with the same seeds, 1 to `runs`, so levels are compared on equal
    // terms and a repeated command asks for the same games.
    for (int level = first; level <= last; ++level)
        for (int seed = 1; seed <= runs; ++seed) {
            Run r;
            r.level = level;
            r.seed = seed;
            std::string name = "l" + std::to_string(level) + "s" + std::to_string(seed);
            // Each run has its own data directory and trace, such as l3s2 and l3s2.jsonl, so games
            // running side by side do not write to the same files.
            r.dataDir = work.path() + "/" + name;
            r.trace = work.path() + "/" + name + ".jsonl";
            std::filesystem::create_directories(r.dataDir);
            all.push_back(r);
        }
    // `next` is the first run not yet tried, and next == running + done holds after each pass. A
    // run that could not be started counts as done, or the loop would never end.
    std::size_t next = 0, running = 0, done = 0;
    while (done < all.size()) {
        while (running < static_cast<std::size_t>(jobs) && next < all.size()) {
            if (!start(all[next], game, options.resDir, frames)) {
                std::fprintf(stderr, "vortex-tool balance: %s cannot be started\n", game.c_str());
                // After a failed spawn the pid has no defined value; -1 keeps it from matching a
                // child that wait() returns.
                all[next].pid = -1;
                ++done;
            } else {
                ++running;
            }
            ++next;
        }
        // Nothing is running only when every remaining start failed, and then wait() would have no
        // child to wait for.
        if (running == 0) continue;
        int status = 0;
        // Blocks until any one child ends, whichever it is, and that frees a place for the next
        // start.
        pid_t pid = ::wait(&status);
        if (pid < 0) break;
        for (Run& r : all)
            if (r.pid == pid) r.status = status;
        --running;
        ++done;
        std::fprintf(stderr, "\rbalance: %zu of %zu runs done", done, all.size());
    }
    std::fprintf(stderr, "\n");
    int failed = 0;
    for (Run& r : all) {
        readTrace(r);
        // A trace alone is not enough: a game that crashed or returned an error is a failure too.
        // WEXITSTATUS has a meaning only after WIFEXITED, hence the order.
        if (!r.read || !WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
            ++failed;
            std::fprintf(stderr, "vortex-tool balance: level %d seed %d: the run failed (status %d)\n", r.level, r.seed,
                         WIFEXITED(r.status) ? WEXITSTATUS(r.status) : -1);
            // Clearing `read` makes summarise leave out whatever the broken run managed to write.
            r.read = false;
        }
    }
    std::vector<Row> rows = summarise(all);
    std::printf("level  runs  clear   lives lost  time to clear  score    money   kills   boss time\n");
    for (const Row& r : rows) {
        char clear[16], boss[16];
        // A level without a win shows a dash; the value still passed to snprintf is then unused,
        // which printf formats allow.
        std::snprintf(clear, sizeof clear, r.wins ? "%.1fs" : "-", r.clearSeconds);
        std::snprintf(boss, sizeof boss, r.bossRuns ? "%.1fs" : "-", r.bossSeconds);
        std::printf("%5d  %4d  %4.0f%%  %10.2f  %13s  %7.0f  %6.0f  %5.0f%%  %9s\n", r.level, r.runs,
                    r.runs ? 100.0 * r.wins / r.runs : 0.0, r.livesLost, clear, r.score, r.money, 100 * r.killShare, boss);
    }
    if (!plotFile.empty() && !plot(rows, runs, plotFile)) return 1;
    // One failed run makes the exit code 1 even though the table has been printed, so a script can
    // tell that the figures rest on fewer runs.
    return failed ? 1 : 0;
}
