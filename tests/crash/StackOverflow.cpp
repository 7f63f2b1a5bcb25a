// Overflows the stack of one thread with the crash reporter started, so that its test can look for
// the report: "loader" overflows on an engine loader thread (which has an alternate signal stack),
// "plain" on a bare std::thread (which has none, so nothing can be reported).
//   StackOverflow loader|plain DATA_DIR

#include <climits>
#include <cstdio>
#include <string>
#include <thread>

#include "CrashReporter.h"
#include "Settings.h"
#include "platform/FileUtils.h"
#include "platform/WorkerThread.h"

namespace {

// The buffer is used after the call, so that the recursion cannot become a loop.
int overflow(int depth)
{
    if (depth == INT_MAX) return 0;
    volatile char frame[512];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    return overflow(depth + 1) + frame[(depth + 1) % sizeof frame];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: StackOverflow loader|plain DATA_DIR\n");
        return 2;
    }
    std::string mode = argv[1];
    engine::FileUtils::getInstance()->setWritablePath(argv[2]);
    TestinCrashHelper::initTestinAgent(Settings::getCrashAppKey(), "default");
    if (mode == "loader") {
        engine::WorkerThread loader("stack-overflow");
        loader.post([] { overflow(0); }, nullptr);
        loader.waitIdle();
    } else {
        std::thread([] { overflow(0); }).join();
    }
    return 0;  // not reached
}
