/*
 * These tests run the file helper against temporary folders: looking names up, reading, writing,
 * zip members, checks on paths named by data, and clearing leftovers. A name is looked up in the
 * resource root first and then in the search paths in order, and reads and zip access build on
 * that lookup. Failures come back as an empty result, false or a status, and many tests also count
 * the log lines that go with them. The helper is one shared instance, so each test must put back
 * the root and search paths it changes.
 */
#include "support/ConfigTestSupport.h"

#include "platform/FileUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/resource.h>
#include <atomic>
#include <thread>

using namespace testsupport;
using engine::FileUtils;

namespace {

// Each test gets its own empty root and an unrelated second folder. The settings live in the
// shared instance and would otherwise carry over into later tests.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedRoot = files->getResourceRoot();
        savedPaths = files->getSearchPaths();
        files->setResourceRoot(root.path());
        files->setSearchPaths({});
    }
    // Runs before the TempDir members are destroyed, so the shared instance stops pointing at
    // these folders while they still exist.
    void TearDown() override
    {
        files->setResourceRoot(savedRoot);
        files->setSearchPaths(savedPaths);
        files->setWritablePath("");
    }
    FileUtils* files = FileUtils::getInstance();
    TempDir root;
    TempDir elsewhere;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(FileUtilsTest, RootFirstThenSearchPathsInOrder)
{
    // The content of each file names its place, and a.png and c.png exist twice to show which copy
    // wins.
    writeFile(root.file("res/img/a.png"), "res a");
    writeFile(root.file("more/img/a.png"), "more a");
    writeFile(root.file("more/img/b.png"), "more b");
    writeFile(root.file("img/c.png"), "root c");
    writeFile(root.file("res/img/c.png"), "res c");
    writeFile(elsewhere.file("img/d.png"), "abs d");

    files->addSearchPath("res");
    files->addSearchPath("more");
    files->addSearchPath(elsewhere.path());
    // Adding a path a second time neither repeats it nor moves it.
    files->addSearchPath("res");  // already there
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{"res", "more", elsewhere.path()}));

    // An empty path means the name must not be found, and the expected answer of isFileExist is
    // derived from that.
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"img/a.png", root.file("res/img/a.png")},  // "res" comes before "more"
        {"img/b.png", root.file("more/img/b.png")},
        {"img/c.png", root.file("img/c.png")},      // the root itself is searched first
        {"img/d.png", elsewhere.file("img/d.png")}, // absolute search paths stay absolute
        {"img/none.png", ""},
        {"img", ""},  // folders are not files
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.path) << c.name;
        EXPECT_EQ(files->isFileExist(c.name), !c.path.empty()) << c.name;
    }

    writeFile(root.file("first/img/a.png"), "first a");
    // Only the search paths are reordered; the root itself would still be tried before "first".
    files->addSearchPath("first", true);  // to the front
    EXPECT_EQ(files->fullPathForFilename("img/a.png"), root.file("first/img/a.png"));
    // Setting replaces the whole list. b.png exists only under "more", so it can no longer be
    // found.
    files->setSearchPaths({"res"});
    EXPECT_EQ(files->fullPathForFilename("img/b.png"), "");

    // Absolute names are taken as they are.
    EXPECT_EQ(files->fullPathForFilename(elsewhere.file("img/d.png")), elsewhere.file("img/d.png"));
    EXPECT_EQ(files->fullPathForFilename(elsewhere.file("img/x.png")), "");
}

TEST_F(FileUtilsTest, ReadsWholeFilesAndMissingOnesAreEmpty)
{
    // The length is given because the text starts with a zero byte and has another inside; without
    // it the string would end up empty. The 14 bytes must come back unchanged from both read
    // calls.
    std::string binary("\0\x01\xff text \0 end", 14);
    writeFile(root.file("res/data.bin"), binary);
    files->addSearchPath("res");
    std::vector<unsigned char> data = files->getDataFromFile("data.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), binary);
    EXPECT_EQ(files->getStringFromFile("data.bin"), binary);
    EXPECT_TRUE(files->getDataFromFile("nothing.bin").empty());
    EXPECT_EQ(files->getStringFromFile(elsewhere.file("nothing.txt")), "");
    writeFile(root.file("empty.txt"), "");
    // An empty file and a missing one look the same through this call; readFile is the one that
    // tells them apart.
    EXPECT_TRUE(files->getDataFromFile("empty.txt").empty());
}

TEST_F(FileUtilsTest, WritesReplaceTheWholeFileWithoutLeavingTemporaries)
{
    std::string target = elsewhere.file("save.json");
    ASSERT_TRUE(files->writeStringToFile("first, longer content", target));
    // Three bytes over 21: any part of the longer text left behind would show in the comparison.
    ASSERT_TRUE(files->writeDataToFile({'2', 'n', 'd'}, target));
    EXPECT_EQ(readFile(target), "2nd");
    ASSERT_TRUE(files->writeStringToFile("", target));
    EXPECT_EQ(readFile(target), "");
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere.path())) {
        (void)entry;
        ++count;
    }
    // Only save.json may remain, so every temporary used by the three writes is gone.
    EXPECT_EQ(count, 1u);
}

TEST_F(FileUtilsTest, FailedWritesReportAndLeaveTheOldFile)
{
    std::string target = elsewhere.file("save.json");
    ASSERT_TRUE(files->writeStringToFile("old", target));
    LogCapture log;

    // A folder that does not exist, and a target that is a folder.
    EXPECT_FALSE(files->writeStringToFile("x", elsewhere.file("no/such/folder/file")));
    std::filesystem::create_directories(elsewhere.file("adir"));
    EXPECT_FALSE(files->writeStringToFile("x", elsewhere.file("adir")));
    EXPECT_TRUE(std::filesystem::is_directory(elsewhere.file("adir")));

    // A write that fails part-way (the file-size limit): the old content stays.
    struct sigaction ignore = {}, previous = {};
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with an error instead, so it has to be set before the limit is lowered.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit tiny = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again.
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    bool result = files->writeStringToFile("new content that is too long", target);
    // The limit covers every file the process writes, so it is lifted before anything is checked
    // or reported.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(result);
    EXPECT_EQ(readFile(target), "old");

    // One line for each failure: the missing folder, the folder as target, and the size limit.
    EXPECT_EQ(log.count("FileUtils: cannot"), 3u);
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere.path())) {
        (void)entry;
        ++count;
    }
    EXPECT_EQ(count, 2u);  // save.json and adir
}

TEST_F(FileUtilsTest, ScratchFilesReplaceOldCopiesAndLinksAndReportFailures)
{
    std::string target = elsewhere.file("vortex.db");
    ASSERT_TRUE(files->writeScratchFile({'o', 'l', 'd', '!', '!'}, target));
    // Three bytes replace five, so leftovers of the old copy would show.
    ASSERT_TRUE(files->writeScratchFile({'n', 'e', 'w'}, target));
    EXPECT_EQ(readFile(target), "new");

    // A link planted at the working path is replaced, never written through.
    std::string victim = elsewhere.file("victim");
    ASSERT_TRUE(files->writeStringToFile("keep", victim));
    std::filesystem::remove(target);
    std::filesystem::create_symlink(victim, target);
    ASSERT_TRUE(files->writeScratchFile({'c', 'o', 'p', 'y'}, target));
    // The path now holds a regular file of its own, and the file the link pointed to keeps its
    // content.
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(readFile(target), "copy");
    EXPECT_EQ(readFile(victim), "keep");

    LogCapture log;
    EXPECT_FALSE(files->writeScratchFile({'x'}, elsewhere.file("no/such/folder/file")));
    EXPECT_FALSE(files->writeScratchFile({'x'}, ""));
    EXPECT_EQ(log.count("FileUtils: cannot"), 2u);
}

TEST_F(FileUtilsTest, RemovingAMissingFileIsNoError)
{
    std::string target = elsewhere.file("gone.db");
    writeFile(target, "x");
    EXPECT_TRUE(files->removeFile(target));
    EXPECT_FALSE(std::filesystem::exists(target));
    // The file is already gone, which is the state the caller asked for, so the second call
    // succeeds too.
    EXPECT_TRUE(files->removeFile(target));
}

TEST_F(FileUtilsTest, WritablePathEndsWithASlashAndIsCreated)
{
    std::string dir = elsewhere.file("data/nested");
    files->setWritablePath(dir);
    EXPECT_EQ(files->getWritablePath(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // A slash that is already there is not doubled.
    files->setWritablePath(dir + "/");
    EXPECT_EQ(files->getWritablePath(), dir + "/");
}

TEST_F(FileUtilsTest, ZipMembersAreReadAndEveryFailureIsEmpty)
{
    // Large and repetitive, so that it compresses well, with a zero byte near the start to show
    // that the length doesn't come from a string terminator.
    std::string content(100000, 'z');
    content[5] = '\0';
    buildZip(root.file("res/cfg/pack.dat"), "vortex.db", content);
    files->addSearchPath("res");

    std::vector<unsigned char> member = files->getFileDataFromZip("cfg/pack.dat", "vortex.db");
    EXPECT_EQ(std::string(member.begin(), member.end()), content);
    // The archive may be given by its full path as well as by a name to look up.
    std::vector<unsigned char> byPath = files->getFileDataFromZip(root.file("res/cfg/pack.dat"), "vortex.db");
    EXPECT_EQ(byPath.size(), content.size());

    LogCapture log;
    EXPECT_TRUE(files->getFileDataFromZip("cfg/pack.dat", "other.db").empty());
    EXPECT_TRUE(files->getFileDataFromZip("cfg/none.dat", "vortex.db").empty());
    // Begins like a zip's first local header but has no central directory, so it can't be opened
    // as an archive.
    writeFile(root.file("not-a-zip.dat"), "PK\x03\x04 but nothing more");
    EXPECT_TRUE(files->getFileDataFromZip("not-a-zip.dat", "vortex.db").empty());
    // A missing member, a missing archive and a broken archive each log exactly one line.
    EXPECT_EQ(log.all().size(), 3u);

    // A damaged member fails its checksum instead of coming back wrong.
    std::string stored;
    {
        // An uncompressed member, so that a flipped byte is a flipped byte of the content.
        int err = 0;
        zip_t* archive = zip_open(root.file("stored.dat").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(archive, nullptr);
        static const char data[] = "0123456789abcdef0123456789abcdef";
        // The length leaves out the terminating zero. The last argument tells libzip not to free
        // the buffer, which is static and so still there when zip_close reads it.
        zip_source_t* source = zip_source_buffer(archive, data, sizeof data - 1, 0);
        zip_int64_t index = zip_file_add(archive, "m", source, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        // Closing is what writes the archive to disk, so the file can only be read back
        // afterwards.
        ASSERT_EQ(zip_close(archive), 0);
        stored = readFile(root.file("stored.dat"));
    }
    size_t at = stored.find("0123456789abcdef");
    ASSERT_NE(at, std::string::npos);
    // Turns the '3' of the first group into 'X'. The size still fits, so only the checksum can
    // tell.
    stored[at + 3] = 'X';
    writeFile(root.file("stored.dat"), stored);
    EXPECT_TRUE(files->getFileDataFromZip("stored.dat", "m").empty());
}

// A member whose sizes do not match its data, in either direction, is refused with a line that says
// so (libzip itself reports nothing wrong then, so the line used to read "No error").
TEST_F(FileUtilsTest, DamagedCompressedMembersSayWhatIsWrong)
{
    std::string content(5000, 'q');
    // Every seventh byte gets a changing letter, so the content is not one single run.
    for (size_t i = 0; i < content.size(); i += 7) content[i] = static_cast<char>('a' + i % 26);
    buildZip(root.file("good.dat"), "vortex.db", content);
    std::string archive = readFile(root.file("good.dat"));
    ASSERT_EQ(archive.compare(0, 4, "PK\x03\x04"), 0);
    // The local header starts at byte 0, as checked above; the central directory entry is found by
    // its signature.
    size_t central = archive.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    // The uncompressed size, in the local header and in the central directory, little-endian.
    auto withSize = [&](uint32_t size) {
        // Each call works on a fresh copy of the good archive. Both size fields, at byte 22 of the
        // local header and byte 24 of the central entry, get the same value so that they agree
        // with each other. For 9000, which is 0x2328, the bytes written are 28 23 00 00.
        std::string out = archive;
        for (size_t at : {size_t{22}, central + 24})
            for (int b = 0; b < 4; ++b) out[at + b] = static_cast<char>((size >> (8 * b)) & 0xff);
        return out;
    };
    // The member really holds 5000 bytes. A claim of 9000 runs out of data early, and a claim of
    // 3000 leaves data over.
    struct Case {
        const char* name;
        uint32_t size;
        const char* says;
    } cases[] = {
        {"claims more", 9000, "its data ends after 5000 of 9000 bytes"},
        {"claims less", 3000, "its data runs past the 3000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(root.file("bad.dat"), withSize(c.size));
        LogCapture log;
        EXPECT_TRUE(files->getFileDataFromZip("bad.dat", "vortex.db").empty());
        ASSERT_EQ(log.all().size(), 1u);
        const std::string line = log.all()[0];
        EXPECT_NE(line.find("vortex.db in " + root.file("bad.dat") + " is damaged and was not read"), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
        EXPECT_EQ(line.find("No error"), std::string::npos) << line;
    }
}

TEST_F(FileUtilsTest, ReadsTellMissingFromUnreadable)
{
    writeFile(root.file("ok.txt"), "content");
    writeFile(root.file("empty.txt"), "");
    std::filesystem::create_directories(root.file("folder"));
    // A link to itself is there but can never be opened, whoever runs the test.
    ASSERT_EQ(::symlink("loop", root.file("loop").c_str()), 0);
    using Status = FileUtils::ReadStatus;
    // A path that goes on below a regular file counts as missing, while a folder and a link that
    // loops are there but can't be read, each with its own status.
    struct Case {
        std::string name;
        Status status;
        std::string data;
    } cases[] = {
        {"ok.txt", Status::Ok, "content"},
        {root.file("ok.txt"), Status::Ok, "content"},
        {"empty.txt", Status::Ok, ""},
        {"missing.txt", Status::Missing, ""},
        {root.file("missing.txt"), Status::Missing, ""},
        {root.file("ok.txt/below"), Status::Missing, ""},
        {root.file("folder"), Status::NotAFile, ""},
        {root.file("loop"), Status::Unreadable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a byte in it, so a read that failed without emptying the buffer would be
        // noticed.
        std::vector<unsigned char> data{'x'};
        std::string reason;
        EXPECT_EQ(files->readFile(c.name, data, &reason), c.status);
        EXPECT_EQ(std::string(data.begin(), data.end()), c.data);
        // A reason is given only when something is there and can't be read. A missing file is an
        // ordinary answer and leaves it empty.
        EXPECT_EQ(reason.empty(), c.status == Status::Ok || c.status == Status::Missing) << reason;
    }
    LogCapture log;
    EXPECT_TRUE(files->getDataFromFile(root.file("loop")).empty());
    EXPECT_TRUE(log.contains("FileUtils: cannot read " + root.file("loop")));
}

TEST_F(FileUtilsTest, DataNamedPathsStayBelowTheResources)
{
    files->addSearchPath("res");
    files->addSearchPath(elsewhere.path());
    const std::string namer = root.file("res/fonts/a.fnt");
    // None of these files is created, so the answer can't depend on whether a file exists. Dots
    // are resolved first: "img/../img/a.png" stays inside, while "img/../../a.png" climbs out. The
    // "-sibling" path begins with the same characters as the root but is not below it, so
    // comparing text alone would wrongly accept it. The root itself is refused as well.
    struct Case {
        std::string path;
        std::string namedBy;
        bool allowed;
    } cases[] = {
        {"img/a.png", "LEVEL.FILENAME", true},
        {"img/../img/a.png", "LEVEL.FILENAME", true},
        {"./img/./a.png", "LEVEL.FILENAME", true},
        {"img/../../a.png", "LEVEL.FILENAME", false},
        {"../../../../etc/passwd", "MUSIC.FILENAME", false},
        {"..", "MUSIC.FILENAME", false},
        {"/etc/passwd", "MUSIC.FILENAME", false},
        {"/etc/../etc/passwd", namer, false},
        {root.file("res/img/a.png"), "LEVEL.FILENAME", true},
        {root.file("res/../../x"), "LEVEL.FILENAME", false},
        {root.path(), "LEVEL.FILENAME", false},
        {elsewhere.file("b.png"), "LEVEL.FILENAME", true},
        {elsewhere.file("../b.png"), "LEVEL.FILENAME", false},
        {root.path() + "-sibling/x.png", "LEVEL.FILENAME", false},
        {"", "LEVEL.FILENAME", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(files->isResourcePath(c.path, c.namedBy), c.allowed);
        // Each refusal logs one line with the path and who named it, and allowed paths log none.
        EXPECT_EQ(log.count("FileUtils: refused \"" + c.path + "\" named by " + c.namedBy), c.allowed ? 0u : 1u);
    }
    // A file named by a file outside the resources may sit beside that file (a font's pages).
    const std::string outside = "/opt/fonts/f.fnt";
    LogCapture log;
    EXPECT_TRUE(files->isResourcePath("/opt/fonts/f_0.png", outside));
    // One folder above the naming file is no longer beside it.
    EXPECT_FALSE(files->isResourcePath("/opt/f_0.png", outside));
}

TEST_F(FileUtilsTest, StaleTemporariesOfOurNamesAreRemoved)
{
    // What a write killed before its rename leaves, and look-alikes that are not ours.
    std::string ours[] = {"pelkor.bin.tmp-a1B2c3", "pelkor.json.tmp-ZZZZZZ", "analytics.jsonl.tmp-000000"};
    // Each misses the pattern by a little: no suffix at all, five or seven characters after
    // ".tmp-" instead of six, a character that is neither letter nor digit, nothing before
    // ".tmp-", or more text after it.
    std::string theirs[] = {"pelkor.bin", "notes.tmp", "pelkor.bin.tmp-a1B2c", "pelkor.bin.tmp-a1B2c3d",
                            "pelkor.bin.tmp-a1B2!3", ".tmp-abcdef", "pelkor.bin.tmp-a1B2c3.bak"};
    for (const std::string& name : ours) writeFile(elsewhere.file(name), "half a save");
    for (const std::string& name : theirs) writeFile(elsewhere.file(name), "keep");
    // The name fits the pattern, but this is a folder, and only files are removed.
    std::filesystem::create_directories(elsewhere.file("folder.tmp-abcdef"));

    LogCapture log;
    EXPECT_EQ(files->removeStaleTemporaries(elsewhere.path()), 3);
    for (const std::string& name : ours) {
        EXPECT_FALSE(std::filesystem::exists(elsewhere.file(name))) << name;
        EXPECT_TRUE(log.contains("FileUtils: removed " + elsewhere.file(name))) << name;
    }
    for (const std::string& name : theirs) EXPECT_EQ(readFile(elsewhere.file(name)), "keep") << name;
    EXPECT_TRUE(std::filesystem::is_directory(elsewhere.file("folder.tmp-abcdef")));
    // A second run finds nothing left to remove, and a folder that doesn't exist also counts as 0.
    EXPECT_EQ(files->removeStaleTemporaries(elsewhere.path()), 0);
    EXPECT_EQ(files->removeStaleTemporaries(elsewhere.file("no-such-folder")), 0);
}

TEST_F(FileUtilsTest, LookupsFromSeveralThreadsAgree)
{
    writeFile(root.file("res/img/a.png"), "a");
    files->addSearchPath("res");
    files->setWritablePath(elsewhere.path());
    std::vector<std::thread> threads;
    // Shared by all four threads, hence atomic. It is compared only after every thread has been
    // joined.
    std::atomic<int> misses{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                if (files->getStringFromFile("img/a.png") != "a") ++misses;
        });
    // The main thread asks for the writable path while the others look up and read, so different
    // calls overlap on the one shared instance.
    for (int i = 0; i < 200; ++i) files->getWritablePath();
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(misses.load(), 0);
}

}  // namespace

namespace {

// A relative resource root (as `--res-dir build/release`) must resolve names to paths that read back.
TEST(FileUtilsRelativeRoot, ResolvedPathsOfARelativeRootReadBack)
{
    // mkdtemp writes the chosen name into this array, so it can't be a string literal.
    char tmpl[] = "/tmp/vortex-rel-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    // Splits the folder into a parent to change into and a last part, which then serves as the
    // relative root.
    std::string parent = dir.substr(0, dir.rfind('/'));
    std::string leaf = dir.substr(dir.rfind('/') + 1);
    ASSERT_EQ(::mkdir((dir + "/res").c_str(), 0755), 0);
    { std::ofstream(dir + "/res/x.txt") << "hello"; }
    // The working directory belongs to the whole process, so it is kept here and put back before
    // the test ends.
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir(parent.c_str()), 0);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // This test has no fixture, so it saves and restores the shared settings itself.
    std::string oldRoot = files->getResourceRoot();
    std::vector<std::string> oldPaths = files->getSearchPaths();
    files->setResourceRoot(leaf);
    files->setSearchPaths({"res"});
    std::string full = files->fullPathForFilename("x.txt");
    // The result must be absolute even though the root is not. Absolute names are taken as they
    // are, so reading the result back doesn't send it through the search a second time.
    EXPECT_EQ(full.front(), '/');
    EXPECT_EQ(files->getStringFromFile(full), "hello");
    EXPECT_EQ(files->getStringFromFile("x.txt"), "hello");
    ASSERT_EQ(::chdir(cwd), 0);
    files->setResourceRoot(oldRoot);
    files->setSearchPaths(oldPaths);
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
