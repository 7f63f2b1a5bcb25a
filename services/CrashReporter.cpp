/*
 * Writes a text report when a fatal signal arrives, then lets the process die of that same signal.
 * initTestinAgent() does the preparation: it fills the global folder and header buffers, loads the
 * unwinder and only then installs onCrash(). When a signal comes, onCrash() takes the backtrace,
 * builds a file name from those buffers and has writeReport() send the text through the put
 * functions straight to a descriptor. dieByDefault() comes last on every path through the handler.
 */
#include "CrashReporter.h"

#include "Common/Utils.h"
#include "KeyDigest.h"
#include "Settings.h"
#include "platform/FileUtils.h"
#include "platform/SignalStack.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#ifndef VORTEX_VERSION
#define VORTEX_VERSION "0.0.0"
#endif

// The handler may only use async-signal-safe calls: everything it needs is prepared at start in
// fixed buffers, and it formats numbers by hand instead of with printf.

namespace {

// Used twice at start: to install the handler and to build the mask of signals blocked while it
// runs. A signal added here also needs a case in signalName().
constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kMaxFrames = 64;

char g_folder[4096];       // ends with '/'; empty when reports cannot be written there
char g_header[1024];       // version, channel and key digest lines
size_t g_headerLength = 0;
// volatile sig_atomic_t is the type the language lets a signal handler share with the code it
// interrupts.
volatile sig_atomic_t g_localDebug = 0;
volatile sig_atomic_t g_inHandler = 0;

void put(int fd, const char* text, size_t length)
{
    while (length > 0) {
        // write() may take only part of the text, so the loop advances by what was written. An
        // interrupted call is retried; any other error drops the rest, since a handler has nowhere
        // to report it.
        ssize_t n = ::write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void put(int fd, const char* text) { put(fd, text, std::strlen(text)); }

// Decimal digits of `value` into `out` (at least 21 bytes); returns the length, no terminator.
size_t formatDecimal(char* out, uint64_t value, int minDigits = 1)
{
    // The largest 64-bit value has 20 digits, so 24 bytes are enough as long as minDigits stays at
    // 24 or below.
    char digits[24];
    size_t n = 0;
    // Digits come out lowest first and are reversed below. The body runs at least once, so 0 gives
    // "0"; 7 with minDigits 2 gives "07".
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 || n < static_cast<size_t>(minDigits));
    for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

void putDecimal(int fd, uint64_t value, int minDigits = 1)
{
    char buffer[24];
    put(fd, buffer, formatDecimal(buffer, value, minDigits));
}

void putHex(int fd, uintptr_t value)
{
    // Room for "0x" and two hex digits for each byte of the value; no terminator is stored, as
    // put() gets the length.
    char buffer[2 + 2 * sizeof(uintptr_t)];
    size_t n = 0;
    buffer[n++] = '0';
    buffer[n++] = 'x';
    bool started = false;
    for (int shift = static_cast<int>(sizeof(uintptr_t) * 8) - 4; shift >= 0; shift -= 4) {
        unsigned digit = static_cast<unsigned>((value >> shift) & 0xf);
        // Skips leading zeros but keeps later ones: 0x1f0 prints as "0x1f0". The test for shift 0
        // makes a zero value print as "0x0".
        if (digit || started || shift == 0) {
            buffer[n++] = "0123456789abcdef"[digit];
            started = true;
        }
    }
    put(fd, buffer, n);
}

// "YYYY-MM-DD hh:mm:ss UTC" without gmtime, which is not async-signal-safe.
void putUtc(int fd, int64_t seconds)
{
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division truncates toward zero, so a time before 1970 leaves a negative rest: -1 second
    // becomes day -1 with 86399 seconds.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Civil date from a day count (Howard Hinnant's algorithm).
    days += 719468;
    // An era is 400 years, or 146097 days, and years are counted from 1 March so that the leap day
    // falls last. For second 0 the shifted count is 719468: era 4, day 135080 of the era, year 369
    // of it, day 306 of that year.
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t year = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t day = doy - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the March-based year before. Second 0 arrives here as 1969,
    // month 1, day 1 and becomes 1970-01-01.
    if (month <= 2) ++year;
    putDecimal(fd, static_cast<uint64_t>(year), 4);
    put(fd, "-");
    putDecimal(fd, static_cast<uint64_t>(month), 2);
    put(fd, "-");
    putDecimal(fd, static_cast<uint64_t>(day), 2);
    put(fd, " ");
    putDecimal(fd, static_cast<uint64_t>(rest / 3600), 2);
    put(fd, ":");
    putDecimal(fd, static_cast<uint64_t>(rest / 60 % 60), 2);
    put(fd, ":");
    putDecimal(fd, static_cast<uint64_t>(rest % 60), 2);
    put(fd, " UTC");
}

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGBUS: return "SIGBUS";
    default: return "?";
    }
}

bool hasFaultAddress(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

void writeReport(int fd, int sig, const siginfo_t* info, int64_t now, void* const* frames, int frameCount)
{
    put(fd, "Vortex crash report\nsignal: ");
    putDecimal(fd, static_cast<uint64_t>(sig));
    put(fd, " (");
    put(fd, signalName(sig));
    put(fd, ")\n");
    // A positive si_code means the kernel raised the signal for a fault; one sent with kill() or
    // raise() carries no fault address.
    if (info && hasFaultAddress(sig) && info->si_code > 0) {
        put(fd, "address: ");
        putHex(fd, reinterpret_cast<uintptr_t>(info->si_addr));
        put(fd, "\n");
    }
    put(fd, "time: ");
    putDecimal(fd, static_cast<uint64_t>(now));
    put(fd, " (");
    putUtc(fd, now);
    put(fd, ")\npid: ");
    putDecimal(fd, static_cast<uint64_t>(::getpid()));
    put(fd, "\n");
    put(fd, g_header, g_headerLength);
    put(fd, "backtrace:\n");
    // Writes directly to the descriptor, unlike backtrace_symbols(), which returns memory from
    // malloc().
    backtrace_symbols_fd(frames, frameCount, fd);
}

void dieByDefault(int sig)
{
    struct sigaction byDefault;
    std::memset(&byDefault, 0, sizeof byDefault);
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(sig, &byDefault, nullptr);
    // Still blocked while we run: delivered, with the default action, as soon as the handler returns.
    ::raise(sig);
}

void onCrash(int sig, siginfo_t* info, void*)
{
    if (g_inHandler) {  // a second crash while reporting the first
        dieByDefault(sig);
        return;
    }
    // Never cleared, because the process ends once this handler returns.
    g_inHandler = 1;
    int savedErrno = errno;

    void* frames[kMaxFrames];
    int frameCount = backtrace(frames, kMaxFrames);
    int64_t now = static_cast<int64_t>(::time(nullptr));

    if (g_folder[0]) {
        // The 64 extra bytes cover the file name: "crash-" takes 6, two numbers at most 20 each,
        // the dash 1, and ".txt" with its terminator 5, which makes 52.
        char path[sizeof g_folder + 64];
        size_t n = std::strlen(g_folder);
        std::memcpy(path, g_folder, n);
        std::memcpy(path + n, "crash-", 6);
        n += 6;
        n += formatDecimal(path + n, static_cast<uint64_t>(now));
        path[n++] = '-';
        n += formatDecimal(path + n, static_cast<uint64_t>(::getpid()));
        std::memcpy(path + n, ".txt", 5);
        int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeReport(fd, sig, info, now, frames, frameCount);
            ::fsync(fd);
            ::close(fd);
        }
    }
    if (g_localDebug) writeReport(STDERR_FILENO, sig, info, now, frames, frameCount);

    errno = savedErrno;
    dieByDefault(sig);
}

// A stack overflow leaves no room to run the handler on the faulting stack. The engine's own threads
// have theirs; this gives one to the thread that starts the reporter, for as long as it lives.
void installAltStack()
{
    // Being thread_local, the stack is released when this thread ends, and a second start on the
    // same thread keeps the first one.
    thread_local std::unique_ptr<engine::SignalStack> stack;
    if (!stack) stack = std::make_unique<engine::SignalStack>();
}

bool isWritableFolder(const std::string& dir, std::string& why)
{
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "not a folder";
        return false;
    }
    if (::access(dir.c_str(), W_OK) != 0) {
        why = std::strerror(errno);
        return false;
    }
    // The extra byte is for the terminator, which initTestinAgent() copies along with the path.
    if (dir.size() + 1 > sizeof g_folder) {
        why = "path too long";
        return false;
    }
    return true;
}

}  // namespace

void TestinCrashHelper::initTestinAgent(const std::string& appKey, const std::string& channel)
{
    std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    std::string why;
    if (isWritableFolder(dir, why)) {
        std::memcpy(g_folder, dir.c_str(), dir.size() + 1);
    } else {
        g_folder[0] = '\0';
        GAME_ERROR("Crash reporter: cannot write reports to %s (%s)", dir.c_str(), why.c_str());
    }

    std::string digest = keyDigest(appKey);
    // The channel is cut to 200 characters so that a long one cannot push the key line out of the
    // buffer.
    int n = std::snprintf(g_header, sizeof g_header, "version: %s\nchannel: %.200s\nkey: %s\n", VORTEX_VERSION,
                          channel.c_str(), digest.c_str());
    // snprintf returns the length it wanted, not what it stored. A cut header therefore counts as
    // 1023 bytes, and an error as 0.
    g_headerLength = n < 0 ? 0 : static_cast<size_t>(n) < sizeof g_header ? static_cast<size_t>(n) : sizeof g_header - 1;

    // The first backtrace() loads the unwinder, which must not happen inside the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    installAltStack();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_sigaction = &onCrash;
    // SA_SIGINFO selects the three-argument handler; SA_ONSTACK runs it on the alternate stack
    // installed above.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // Blocks all five signals in the handling thread while the handler runs, whichever of them
    // started it.
    for (int sig : kSignals) sigaddset(&action.sa_mask, sig);
    for (int sig : kSignals) {
        if (::sigaction(sig, &action, nullptr) != 0)
            GAME_ERROR("Crash reporter: cannot catch %s: %s", signalName(sig), std::strerror(errno));
    }
    GAME_LOG("Crash reporter: started, channel %s, key %s", channel.c_str(), digest.c_str());
}

void TestinCrashHelper::setLocalDebug(bool enable) { g_localDebug = enable ? 1 : 0; }

std::string TestinCrashHelper::getReportFolder() { return g_folder; }

void startCrashReporter()
{
    // The handlers are live after this call, but reports reach stderr only once local debug is on.
    TestinCrashHelper::initTestinAgent(Settings::getCrashAppKey(), "default");
    TestinCrashHelper::setLocalDebug(true);
}
