#include "Common/Utils.h"


#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <vector>

#ifdef __ANDROID__
#include <android/log.h>
#endif

namespace {

std::atomic<GameLogSink> g_sink{nullptr};

void emit(const char* line)
{
    if (GameLogSink sink = g_sink.load()) {
        sink(line);
        return;
    }
#ifdef __ANDROID__
    __android_log_write(ANDROID_LOG_DEBUG, "vortex", line);
#else
    std::fprintf(stderr, "%s\n", line);
#endif
}

void formatAndEmit(const char* file, int line, const char* fmt, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::vector<char> message(needed > 0 ? static_cast<size_t>(needed) + 1 : 1, '\0');
    if (needed > 0) std::vsnprintf(message.data(), message.size(), fmt, args);

    // One buffer per call: the loading worker logs while the main thread does.
    char out[256];
    std::snprintf(out, sizeof out, "[%s:%d]>> %s", getFileName(file), line, message.data());
    emit(out);
}

// The seeded sequence, when a seed was given; guarded because tests and tools may draw from threads.
std::mutex g_randomMutex;
bool g_seeded = false;
std::mt19937 g_seededGenerator;

uint32_t drawBelow2To31(std::mt19937& generator)
{
    uint32_t v;
    do {
        v = static_cast<uint32_t>(generator());
    } while (v >= 0x80000000u);
    return v;
}

}  // namespace

namespace {
// Written by the configuration store on the loading worker, read by every thread that logs.
std::atomic<bool> logEnabled{false};
}  // namespace

bool isWriteLog() { return logEnabled.load(std::memory_order_relaxed); }
void setWriteLog(bool on) { logEnabled.store(on, std::memory_order_relaxed); }

const char* getFileName(const char* path)
{
    if (!path) return "null";
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\') base = p + 1;
    return base;
}

int str2int(const char* text) { return text ? std::atoi(text) : 0; }
int str2int(const std::string& text) { return std::atoi(text.c_str()); }
float str2float(const char* text) { return text ? static_cast<float>(std::strtod(text, nullptr)) : 0.0f; }
float str2float(const std::string& text) { return static_cast<float>(std::strtod(text.c_str(), nullptr)); }

float getRandom()
{
    uint32_t v;
    {
        std::lock_guard<std::mutex> lock(g_randomMutex);
        if (g_seeded) {
            v = drawBelow2To31(g_seededGenerator);
        } else {
            std::random_device device("default");
            std::mt19937 generator(device());
            v = drawBelow2To31(generator);
        }
    }
    // Exact in double; values just under 2^31 would round up to 1.0 in float, so stay below it.
    float r = static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

void setRandomSeed(uint32_t seed)
{
    std::lock_guard<std::mutex> lock(g_randomMutex);
    g_seededGenerator.seed(seed);
    g_seeded = true;
}

void clearRandomSeed()
{
    std::lock_guard<std::mutex> lock(g_randomMutex);
    g_seeded = false;
}

void writeLog(const char* file, int line, const char* fmt, ...)
{
    if (!isWriteLog()) return;
    va_list args;
    va_start(args, fmt);
    formatAndEmit(file, line, fmt, args);
    va_end(args);
}

void writeError(const char* file, int line, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    formatAndEmit(file, line, fmt, args);
    va_end(args);
}

void setGameLogSink(GameLogSink sink) { g_sink.store(sink); }
