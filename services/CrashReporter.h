#pragma once

#include <string>

// Our crash reporter. Once started it catches SIGSEGV, SIGABRT, SIGFPE, SIGILL and SIGBUS, writes a
// report (signal, time, backtrace) to "crash-<time>-<pid>.txt" in the writable directory as it was at
// start, and lets the signal's default action end the process. The report names the application key
// only by its digest.
class TestinCrashHelper {
public:
    // Installs the handlers. A writable directory that cannot take a report is logged; the handlers
    // are installed anyway and the report then goes to stderr only (with local debug on).
    static void initTestinAgent(const std::string& appKey, const std::string& channel);
    // Also copies each report to stderr.
    static void setLocalDebug(bool enable);

    // Where the next report goes (empty before start or when the directory is unusable).
    static std::string getReportFolder();

private:
    TestinCrashHelper() = delete;
};

// Start-up of the crash reporter, for the application to call once at launch: the configured
// application key, channel "default", local debug on.
void startCrashReporter();
