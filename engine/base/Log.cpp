/*
 * Formats a printf-style message into one line and hands it to the installed sink or, without one,
 * to the platform's log.
 */
#include "base/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace engine {

namespace {
std::atomic<LogSink> g_sink{nullptr};
}

void setLogSink(LogSink sink) { g_sink.store(sink); }

void logMessage(const char* fmt, ...)
{
    // Longer messages are cut to 1023 characters plus the terminating zero.
    char line[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (LogSink sink = g_sink.load()) {
        sink(line);
        return;
    }
#ifdef __ANDROID__
    __android_log_print(ANDROID_LOG_DEBUG, "engine", "%s", line);
#else
    std::fprintf(stderr, "%s\n", line);
#endif
}

}  // namespace engine
