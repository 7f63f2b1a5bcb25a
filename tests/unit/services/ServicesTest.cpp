/*
 * Checks the services around the game: analytics written as JSON lines, crash reports, and the
 * platform bridge for music, the web link and leaving the game. Analytics reports wait in memory
 * until the pump, a flush, going to the background or ending writes them, so the tests look at the
 * file before and after each of these. Crashes run in forked children, whose reports and stderr
 * the parent then reads. Leaving the game is requested at once but carried out in the next engine
 * frame. The services keep process-wide state, which the fixture resets around each test.
 */
#include "support/ConfigTestSupport.h"

#include "Analytics.h"
#include "CmgameInterface.h"
#include "CrashReporter.h"
#include "config/GlobalData.h"
#include "KeyDigest.h"
#include "MobClickCpp.h"
#include "Settings.h"
#include "base/Ref.h"
#include "core/Director.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

using namespace testsupport;
using umeng::MobClickCpp;
using umeng::MobClickCppDelegate;

namespace {

void stepFrames(int frames)
{
    // Scheduled work, such as the analytics pump or a pending exit, runs only when the director is
    // stepped; 60 steps make one second.
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->stepLogic(1.0f / 60);
}

// Environment variables the services read; each test starts without them.
const char* const kEnvironment[] = {"VORTEX_MUSIC", "VORTEX_MOREGAME_URL"};

class ServicesTest : public FreshDirsTest {
protected:
    void SetUp() override
    {
        FreshDirsTest::SetUp();
        // The director is one instance for the whole process, so anything an earlier test
        // scheduled would otherwise run here.
        engine::Director::getInstance()->reset();
        // A value set in the shell that runs the tests would change the results.
        for (const char* name : kEnvironment) ::unsetenv(name);
    }
    void TearDown() override
    {
        // Ending writes the pending lines, so it comes before the base class's TearDown. It also
        // runs for tests that never started analytics or have already ended it.
        MobClickCpp::end();
        for (const char* name : kEnvironment) ::unsetenv(name);
        engine::Director::getInstance()->reset();
        // Comes after the director's reset, so objects released into the pool up to that point do
        // not outlive the test.
        engine::AutoreleasePool::getInstance()->clear();
        FreshDirsTest::TearDown();
    }
    static void logging(bool on) { setWriteLog(on); }

    std::string analyticsFile() const { return writable(MobClickCpp::kFileName); }
    std::string analyticsText() const { return readFile(analyticsFile()); }

    // Every line of the analytics file as a JSON object; fails the test on a line that is not one.
    std::vector<rapidjson::Document> analyticsLines() const
    {
        std::vector<rapidjson::Document> out;
        std::istringstream in(analyticsText());
        std::string line;
        while (std::getline(in, line)) {
            rapidjson::Document d;
            d.Parse(line.c_str());
            EXPECT_FALSE(d.HasParseError()) << line;
            EXPECT_TRUE(d.IsObject()) << line;
            // Bad lines have already failed the test by now; leaving them out lets callers look up
            // members without checking the type.
            if (d.HasParseError() || !d.IsObject()) continue;
            // A rapidjson document cannot be copied, only moved, which is also why eventNames()
            // takes its list by reference.
            out.push_back(std::move(d));
        }
        return out;
    }
    static std::vector<std::string> eventNames(const std::vector<rapidjson::Document>& lines)
    {
        std::vector<std::string> names;
        // Reading a missing member would trip an assertion inside rapidjson; the "?" gives a
        // readable mismatch in the comparison instead.
        for (const auto& d : lines) names.push_back(d.HasMember("event") ? d["event"].GetString() : "?");
        return names;
    }
};

// ---- analytics ----

TEST_F(ServicesTest, AnalyticsWritesEachReportAsOneJsonLineAtMostOncePerSecond)
{
    const std::string key = Settings::getAnalyticsAppKey();
    // Capturing begins before analytics start, so the search for the key at the end covers what
    // the start itself logs.
    LogCapture log;
    logging(true);
    // Taken in milliseconds before the first report, as a lower bound for the time stamp of each
    // line.
    int64_t before = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();

    // Starting is a report of its own, which accounts for the "start" line ahead of the others.
    MobClickCpp::doNotCallItFromYourCode(key, "0");
    Analytics* analytics = Analytics::getInstance();
    analytics->startLevel("Level 1");
    analytics->event("plane", "3");
    analytics->buy("plane_4th", 1, 50000);
    analytics->use("shield", 2, 1.5);
    analytics->bonus(120.0, 3);
    analytics->bonus("killer", 1, 0.5, 4);
    analytics->finishLevel("Level 1");
    // Written raw, the quotes would break the JSON and the newline would split the record in two;
    // parsing line by line below shows that both are escaped.
    analytics->failLevel("Level \"2\"\n");

    // Nothing touches the file on the frame of a report, nor before a second has passed.
    EXPECT_FALSE(std::filesystem::exists(analyticsFile()));
    MobClickCpp::mainloop(0.5f);
    EXPECT_FALSE(std::filesystem::exists(analyticsFile()));
    // Brings the total to 1.1 seconds, past the one-second limit.
    MobClickCpp::mainloop(0.6f);
    ASSERT_TRUE(std::filesystem::exists(analyticsFile()));

    std::vector<rapidjson::Document> lines = analyticsLines();
    // Lines come out in the order of the calls, so the indexes below can be fixed.
    ASSERT_EQ(eventNames(lines), (std::vector<std::string>{"start", "startLevel", "event", "buy", "use", "bonus",
                                                            "bonus", "finishLevel", "failLevel"}));
    for (const auto& d : lines) {
        ASSERT_TRUE(d.HasMember("time") && d["time"].IsInt64());
        EXPECT_GE(d["time"].GetInt64(), before);
    }
    EXPECT_STREQ(lines[0]["channel"].GetString(), "0");
    EXPECT_EQ(lines[0]["key"].GetString(), keyDigest(key));
    EXPECT_STREQ(lines[1]["level"].GetString(), "Level 1");
    EXPECT_STREQ(lines[2]["id"].GetString(), "plane");
    EXPECT_STREQ(lines[2]["label"].GetString(), "3");
    EXPECT_STREQ(lines[3]["item"].GetString(), "plane_4th");
    EXPECT_EQ(lines[3]["amount"].GetInt(), 1);
    EXPECT_DOUBLE_EQ(lines[3]["price"].GetDouble(), 50000);
    EXPECT_DOUBLE_EQ(lines[5]["coin"].GetDouble(), 120.0);
    EXPECT_EQ(lines[5]["source"].GetInt(), 3);
    EXPECT_STREQ(lines[6]["item"].GetString(), "killer");
    EXPECT_EQ(lines[6]["source"].GetInt(), 4);
    EXPECT_STREQ(lines[8]["level"].GetString(), "Level \"2\"\n") << "quotes and newlines stay inside one line";

    // A report after a flush waits for the next second; ending writes it and the end line.
    analytics->startLevel("Level 3");
    MobClickCpp::mainloop(0.5f);
    // Half a second into the new interval the file still holds the first nine lines.
    EXPECT_EQ(analyticsLines().size(), 9u);
    MobClickCpp::end();
    EXPECT_EQ(eventNames(analyticsLines()).back(), "end");
    // Nine lines from before, the waiting startLevel and the end line.
    EXPECT_EQ(analyticsLines().size(), 11u);

    // The key itself is nowhere: not in the file, not in the log.
    EXPECT_EQ(analyticsText().find(key), std::string::npos);
    for (const std::string& line : log.all()) EXPECT_EQ(line.find(key), std::string::npos) << line;
    logging(false);
}

TEST_F(ServicesTest, AnalyticsPumpRunsEveryFrameOnTheScheduler)
{
    startAnalytics();
    ASSERT_TRUE(MobClickCpp::isStarted());
    EXPECT_TRUE(MobClickCppDelegate::getInstance()->isScheduled());
    startAnalytics();  // a second start changes nothing

    Analytics::getInstance()->startLevel("Level 1");
    // Half a second of frames, too early for a write; the 40 frames below take the total to about
    // 1.17 seconds.
    stepFrames(30);
    EXPECT_FALSE(std::filesystem::exists(analyticsFile()));
    stepFrames(40);
    // The single "start" also shows that the second startAnalytics() reported nothing.
    EXPECT_EQ(eventNames(analyticsLines()), (std::vector<std::string>{"start", "startLevel"}));

    // Going to the background writes at once; the return is written by the pump.
    MobClickCpp::applicationDidEnterBackground();
    EXPECT_EQ(eventNames(analyticsLines()).back(), "background");
    MobClickCpp::applicationWillEnterForeground();
    EXPECT_EQ(eventNames(analyticsLines()).back(), "background");
    // More than one second again, enough for the pump to write the waiting line.
    stepFrames(70);
    EXPECT_EQ(eventNames(analyticsLines()).back(), "foreground");
}

TEST_F(ServicesTest, AnalyticsInstanceIsOneImplementationAndTheBaseForwardsToIt)
{
    Analytics* a = Analytics::getInstance();
    EXPECT_EQ(a, Analytics::getInstance());
    EXPECT_EQ(a, Analytics::m_AnalyticsImpl);
    EXPECT_NE(dynamic_cast<UmenAnalytics*>(a), nullptr);

    MobClickCpp::doNotCallItFromYourCode("k", "0");
    // The qualified name bypasses virtual dispatch. The base body has to hand the call to the
    // shared implementation exactly once, which the single finishLevel line confirms.
    a->Analytics::finishLevel("Level 7");  // the base class's own body
    MobClickCpp::end();
    std::vector<rapidjson::Document> lines = analyticsLines();
    ASSERT_EQ(eventNames(lines), (std::vector<std::string>{"start", "finishLevel", "end"}));
    EXPECT_STREQ(lines[1]["level"].GetString(), "Level 7");
}

TEST_F(ServicesTest, AnalyticsInAnUnwritableFolderLogsOnceAndCarriesOn)
{
    // Reports before start, or after end, are dropped.
    Analytics::getInstance()->startLevel("too early");

    // No user can create a folder below a plain file, not even root, whereas missing permissions
    // would not stop root.
    writeFile(writable("blocker"), "a file, not a folder");
    LogCapture log;
    engine::FileUtils::getInstance()->setWritablePath(writable("blocker/data"));
    MobClickCpp::doNotCallItFromYourCode("k", "0");
    Analytics::getInstance()->startLevel("Level 1");
    EXPECT_FALSE(MobClickCpp::flush());
    Analytics::getInstance()->startLevel("Level 2");
    MobClickCpp::mainloop(2.0f);
    MobClickCpp::applicationDidEnterBackground();
    // The flush, the overdue mainloop and the move to the background each had lines to write, yet
    // the failure is logged a single time.
    EXPECT_EQ(log.count("Analytics: cannot write"), 1u);

    // Once the folder is usable again the next reports arrive; the lost ones are gone.
    engine::FileUtils::getInstance()->setWritablePath(data.path());
    Analytics::getInstance()->failLevel("Level 3");
    EXPECT_TRUE(MobClickCpp::flush());
    std::vector<rapidjson::Document> lines = analyticsLines();
    // The "start" line is gone as well: reports that could not be written are not kept for a later
    // attempt.
    ASSERT_EQ(eventNames(lines), (std::vector<std::string>{"failLevel"}));
    EXPECT_EQ(analyticsText().find("too early"), std::string::npos);
}

// ---- crash reporter ----

struct ChildResult {
    bool signalled = false;
    // Holds the exit status instead when the child was not killed by a signal. It stays 0 if the
    // fork or the wait failed.
    int signal = 0;
    std::string stderrText;
};

// Runs `body` in a forked child with stderr sent to a file, and reports how the child ended.
template <typename Body>
ChildResult runInChild(const std::string& stderrPath, Body body)
{
    ChildResult result;
    // Output still buffered at the fork would be copied into the child and could appear twice.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child's memory is separate from the parent's, so its stderr has to come back through
        // a file. Redirecting the descriptor also catches output written with plain system calls,
        // as signal handlers do.
        int fd = ::open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) ::dup2(fd, STDERR_FILENO);
        body();
        ::_exit(99);  // the body was meant to crash
    }
    int status = 0;
    // On failure the untouched defaults say "not signalled", which callers assert against.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return result;
    result.signalled = WIFSIGNALED(status);
    result.signal = result.signalled ? WTERMSIG(status) : WEXITSTATUS(status);
    result.stderrText = readFile(stderrPath);
    return result;
}

std::vector<std::string> crashReports(const std::string& dir)
{
    std::vector<std::string> out;
    std::error_code ec;
    // With an error code in place of an exception, a folder that does not exist gives an empty
    // list.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start of the name, so this is
        // a prefix test.
        if (name.rfind("crash-", 0) == 0 && entry.path().extension() == ".txt") out.push_back(entry.path().string());
    }
    return out;
}

TEST_F(ServicesTest, CrashHandlerWritesAReportThenDiesByTheSameSignal)
{
    // A page the child may not touch: a real fault, not a raised signal.
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // Mapped before the fork, so the child inherits the page at the same address and the parent
    // knows which address the report must name.
    void* page = ::mmap(nullptr, static_cast<size_t>(pageSize), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    std::ostringstream pageAddress;
    pageAddress << "address: " << page;

    // Fault reads the forbidden page, Raise sends the signal directly, and Abort goes through the
    // C library.
    enum class How { Fault, Raise, Abort };
    struct Case {
        const char* what;
        How how;
        int signal;
        const char* name;
        // Whether the report should be echoed to stderr as well as written to its file.
        bool localDebug;
    };
    const Case cases[] = {
        {"segfault", How::Fault, SIGSEGV, "SIGSEGV", false},
        {"abort", How::Abort, SIGABRT, "SIGABRT", true},
        {"floating point", How::Raise, SIGFPE, "SIGFPE", false},
        {"illegal instruction", How::Raise, SIGILL, "SIGILL", false},
        {"bus error", How::Raise, SIGBUS, "SIGBUS", true},
    };
    const std::string key = Settings::getCrashAppKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that exactly one report can be expected in it.
        std::string dir = writable(std::string("case-") + c.name);
        engine::FileUtils::getInstance()->setWritablePath(dir);
        ChildResult child = runInChild(writable(std::string("stderr-") + c.name), [&] {
            // Installed inside the child, so the test program's own signal handling stays as it
            // was.
            TestinCrashHelper::initTestinAgent(key, "default");
            TestinCrashHelper::setLocalDebug(c.localDebug);
            switch (c.how) {
            // Volatile makes the compiler keep a read whose result is thrown away; without it the
            // fault might never happen.
            case How::Fault: (void)*static_cast<volatile int*>(page); break;
            // No break is needed because abort() does not return.
            case How::Abort: std::abort();
            case How::Raise: ::raise(c.signal); break;
            }
        });
        // An exit status of 99 here means that the body returned without crashing.
        ASSERT_TRUE(child.signalled) << "exit status " << child.signal;
        // Reporting must not hide the crash: whoever started the process still sees the signal
        // that ended it.
        EXPECT_EQ(child.signal, c.signal);

        std::vector<std::string> reports = crashReports(dir);
        ASSERT_EQ(reports.size(), 1u);
        std::string report = readFile(reports[0]);
        EXPECT_NE(report.find("Vortex crash report"), std::string::npos);
        EXPECT_NE(report.find("signal: " + std::to_string(c.signal) + " (" + c.name + ")"), std::string::npos) << report;
        EXPECT_NE(report.find(" UTC)"), std::string::npos) << report;
        EXPECT_NE(report.find("channel: default"), std::string::npos);
        EXPECT_NE(report.find("key: " + keyDigest(key)), std::string::npos);
        EXPECT_EQ(report.find(key), std::string::npos) << "the key is never written";
        size_t trace = report.find("backtrace:\n");
        ASSERT_NE(trace, std::string::npos);
        // The search begins at the backtrace heading, so the program's name further up in the
        // report does not count.
        EXPECT_NE(report.find("unit_tests", trace), std::string::npos) << "frames of this program: " << report;
        // Only the real fault has an address known in advance.
        if (c.how == How::Fault) {
            EXPECT_NE(report.find(pageAddress.str()), std::string::npos) << report;
        }

        bool echoed = child.stderrText.find("Vortex crash report") != std::string::npos;
        EXPECT_EQ(echoed, c.localDebug) << child.stderrText;
    }
    ::munmap(page, static_cast<size_t>(pageSize));
}

TEST_F(ServicesTest, CrashReporterWithoutAUsableFolderLogsAndStillEndsTheProcess)
{
    writeFile(writable("blocker"), "a file, not a folder");
    engine::FileUtils::getInstance()->setWritablePath(writable("blocker/data"));
    ChildResult child = runInChild(writable("stderr"), [] {
        startCrashReporter();  // local debug on
        ::raise(SIGSEGV);
    });
    ASSERT_TRUE(child.signalled);
    EXPECT_EQ(child.signal, SIGSEGV);
    // With no file to write to, stderr is the one place left where this test can find both the
    // complaint and the report.
    EXPECT_NE(child.stderrText.find("Crash reporter: cannot write reports to"), std::string::npos) << child.stderrText;
    EXPECT_NE(child.stderrText.find("signal: 11 (SIGSEGV)"), std::string::npos) << child.stderrText;
    // The report was not quietly written to the test's usual folder either.
    EXPECT_TRUE(crashReports(data.path()).empty());
    EXPECT_EQ(child.stderrText.find(Settings::getCrashAppKey()), std::string::npos);
}

// ---- the platform side ----

TEST_F(ServicesTest, MusicSwitchComesFromTheEnvironmentAndDefaultsToOn)
{
    // Only 0, false, off and no switch the music off, in upper or lower case. Unset, empty or
    // other text leaves it on.
    struct Case {
        const char* value;  // null: unset
        bool enabled;
    };
    const Case cases[] = {
        {nullptr, true}, {"", true},     {"1", true},   {"yes", true}, {"on", true},
        {"0", false},    {"false", false}, {"OFF", false}, {"No", false},
    };
    logging(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // The last argument of setenv allows overwriting, which is needed because the previous
        // case's value is still set.
        if (c.value)
            ::setenv("VORTEX_MUSIC", c.value, 1);
        else
            ::unsetenv("VORTEX_MUSIC");
        // A new capture for each case, so the two lines expected below belong to this call alone.
        LogCapture log;
        EXPECT_EQ(CmgameInterface::isMusicEnabled(), c.enabled);
        std::vector<std::string> lines = log.all();
        // One line on entry and one with the result; the first also has to name the source file it
        // came from.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("CmgameInterface.cpp:"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("]>> jni:CmgameInterface::isMusicEnabled() ok"), std::string::npos) << lines[0];
        std::string finish = std::string("]>> jni-java: CmgameInterface::isMusicEnabled finish : ") +
                             (c.enabled ? "true" : "false");
        EXPECT_NE(lines[1].find(finish), std::string::npos) << lines[1];
    }
    logging(false);
}

TEST_F(ServicesTest, BridgeIsSilentWithLoggingOff)
{
    logging(false);
    LogCapture log;
    // With logging on, these two calls write two and three lines, as the tests around this one
    // show.
    CmgameInterface::isMusicEnabled();
    CmgameInterface::moreGame();
    EXPECT_TRUE(log.all().empty());
}

TEST_F(ServicesTest, MoreGameOpensOnlyWebAddressesAndNothingHeadless)
{
    struct Case {
        const char* value;
        const char* url;
    };
    // Kept in a variable of its own because the table below stores pointers into its text.
    const std::string fallback = CmgameInterface::kDefaultMoreGameUrl;
    // An address needs http or https in any case, something after the slashes and no spaces; an
    // accepted one is returned exactly as written. Everything else here falls back to the default,
    // including other schemes and text without a scheme.
    const Case cases[] = {
        {nullptr, fallback.c_str()},
        {"https://example.org/more?x=1", "https://example.org/more?x=1"},
        {"HTTP://Example.org/", "HTTP://Example.org/"},
        {"file:///etc/passwd", fallback.c_str()},
        {"javascript:alert(1)", fallback.c_str()},
        {"https://a b", fallback.c_str()},
        {"http://", fallback.c_str()},
        {"xdg-open", fallback.c_str()},
    };
    for (const Case& c : cases) {
        if (c.value)
            ::setenv("VORTEX_MOREGAME_URL", c.value, 1);
        else
            ::unsetenv("VORTEX_MOREGAME_URL");
        EXPECT_EQ(CmgameInterface::getMoreGameUrl(), c.url) << (c.value ? c.value : "(unset)");
    }

    ::unsetenv("VORTEX_MOREGAME_URL");
    // Checked before the call because with a window moreGame() could really open a browser.
    ASSERT_FALSE(CmgameInterface::hasWindow());
    logging(true);
    LogCapture log;
    CmgameInterface::moreGame();
    std::vector<std::string> lines = log.all();
    // Entry, the address that was not opened, and the finish line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("]>> jni:CmgameInterface::moreGame() ok"), std::string::npos);
    EXPECT_NE(lines[1].find("not opening " + fallback), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("]>> jni-java: CmgameInterface::moreGame finish"), std::string::npos);
    logging(false);
}

TEST_F(ServicesTest, ExitWithoutAWindowEndsAnalyticsThenTheEngineOnTheNextFrame)
{
    MobClickCpp::doNotCallItFromYourCode("k", "0");
    Analytics::getInstance()->failLevel("Level 1");
    logging(true);
    LogCapture log;
    // This only asks for the ending: analytics and the director are still to be closed by the
    // frame stepped below.
    CmgameInterface::exit();
    logging(false);
    EXPECT_TRUE(log.contains("]>> jni:CmgameInterface::exit ok"));
    EXPECT_FALSE(engine::Director::getInstance()->isEnding()) << "the ending waits for the main thread's frame";
    stepFrames(1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_FALSE(MobClickCpp::isStarted());
    // The report still waiting in memory is written ahead of the end line, so leaving the game
    // loses nothing.
    EXPECT_EQ(eventNames(analyticsLines()), (std::vector<std::string>{"start", "failLevel", "end"}));
}

TEST_F(ServicesTest, ExitConfirmedOnAnotherThreadEndsOnTheMainThread)
{
    MobClickCpp::doNotCallItFromYourCode("k", "0");
    // The Java side confirms on its own thread while the game goes on reporting.
    std::thread javaSide([] { CmgameInterface::exitConfirm(); });
    // Waiting for the thread means the request has certainly been made before the checks, so they
    // show that it was put off and not merely late.
    javaSide.join();
    EXPECT_TRUE(MobClickCpp::isStarted()) << "analytics must not be ended off the main thread";
    EXPECT_FALSE(engine::Director::getInstance()->isEnding());
    // A report made after the confirmation but before the next frame is still accepted.
    Analytics::getInstance()->finishLevel("Level 2");

    stepFrames(1);
    EXPECT_TRUE(engine::Director::getInstance()->isEnding());
    EXPECT_FALSE(MobClickCpp::isStarted());
    std::vector<rapidjson::Document> lines = analyticsLines();
    // The order shows that the end came with the frame: ended on the other thread, analytics would
    // have dropped finishLevel.
    ASSERT_EQ(eventNames(lines), (std::vector<std::string>{"start", "finishLevel", "end"}));
    EXPECT_STREQ(lines[1]["level"].GetString(), "Level 2");
}

}  // namespace
