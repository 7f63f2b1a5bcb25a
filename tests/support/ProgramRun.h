#pragma once

// Running the game's own program from a test, as players and testers run it.

#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string err, out;
};

inline std::string tempDir()
{
    char tmpl[] = "/tmp/vortex-level-XXXXXX";
    return mkdtemp(tmpl);
}

// The game program with `args`, its data folder `dir` (none when `withDataDir` is false: the program
// then needs none of its own, as a replay); stdout and stderr are kept.
inline ProgramRun vortex(const std::string& args, const std::string& dir, bool withDataDir = true)
{
    std::string errFile = dir + "/stderr.txt", outFile = dir + "/stdout.txt";
    std::string cmd = std::string(VORTEX_EXE) + " --res-dir " + VORTEX_RES_ROOT +
                      (withDataDir ? " --data-dir " + dir : std::string()) + " " + args + " > " + outFile + " 2> " + errFile;
    ProgramRun r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    std::ifstream outIn(outFile);
    std::stringstream os;
    os << outIn.rdbuf();
    r.out = os.str();
    return r;
}

inline std::vector<rapidjson::Document> readTrace(const std::string& path)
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

