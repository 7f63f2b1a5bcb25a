// vortex-tool: inspect the configuration database, decode and encode save files, audit res/.

#include "Tool.h"

#include "Common/DbHelper.h"
#include "GameResources.h"
#include "config/GlobalData.h"
#include "platform/FileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong.
void usage(FILE* out)
{
    std::fprintf(out,
                 "usage: vortex-tool COMMAND [--res-dir DIR] [ARGS]\n"
                 "  config dump                 print the configuration store as JSON\n"
                 "  save decode FILE            print the JSON text of a save file (.bin deciphered, .json as is)\n"
                 "  save encode JSONFILE OUT    write a save file from JSON text (enciphered when OUT ends in .bin)\n"
                 "  check                       audit res/: every asset the database and the code name must exist\n"
                 "  analytics FILE              summarise an analytics file (analytics.jsonl in the data folder)\n"
                 "  plot-track ID|all OUT.png   draw a flight track (or a sheet of every track) over the playfield\n"
                 "  balance --runs N --levels A-B [--plot OUT.png] [--jobs J] [--frames F]\n"
                 "                              the autoplay pilot plays each level with N seeds (J processes at once,\n"
                 "                              3 unless told, at most F frames each); per level: clear rate, lives\n"
                 "                              lost, time to clear, score, money, kills, the boss's time to kill\n"
                 "  --res-dir DIR               the resource root (a folder holding res/); default: the build folder\n"
                 "                              beside the program, or the installed resources\n"
                 "  --version                   print the version and exit\n"
                 "  --help                      print this help and exit\n");
}

}  // namespace

// Making the root absolute ties it to the working directory at this moment; if that fails, the
// path is used as given. main calls this once, before it hands over to any command.
void setUpResources(const std::string& resDir)
{
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::error_code ec;
    std::filesystem::path root = std::filesystem::absolute(resDir, ec);
    files->setResourceRoot(ec ? resDir : root.string());
    files->addSearchPath("res");
}

// The constructor reports failure by leaving path_ empty, which ok() exposes, so callers must test
// ok() before using path().
TempWritableDir::TempWritableDir()
{
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec) base = "/tmp";
    std::string tmpl = base + "/vortex-tool-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy of
    // the template.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (::mkdtemp(name.data())) path_ = name.data();
}

TempWritableDir::~TempWritableDir()
{
    // An empty path means no directory was created, so there is nothing to remove.
    if (path_.empty()) return;
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor; the result is ignored.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Bytes are appended to out, which is not cleared first, so pass an empty vector. An empty file
// succeeds and adds nothing; a read error returns false but may leave the bytes read so far in
// out.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // The file is taken in blocks: 100000 bytes arrive as 65536 and then 34464.
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end of the file and on an error, so ferror tells them apart, and
    // it has to be asked before the stream is closed.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// The directory stays the writable path after this returns, so the caller must keep dir alive for
// as long as the configuration or the file utilities use it.
bool loadConfiguration(const TempWritableDir& dir)
{
    if (!dir.ok()) {
        std::fprintf(stderr, "vortex-tool: cannot create a temporary writable directory\n");
        return false;
    }
    // The writable path has to be set before initialize, which loads the database through a copy
    // placed there.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    resetEncryptFlag();
    if (!GlobalData::getInstance()->initialize()) {
        std::fprintf(stderr, "vortex-tool: the configuration database could not be loaded (see the lines above)\n");
        return false;
    }
    return true;
}

// Global options are pulled out wherever they stand and everything else is collected in words,
// which then selects the command. Exit code 2 marks a bad command line or missing resources;
// otherwise the command's own result is returned.
int main(int argc, char** argv)
{
    ToolOptions options;
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--res-dir") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vortex-tool: --res-dir needs a directory\n");
                return 2;
            }
            // Advancing i consumes the directory, so it is not also collected as a command word.
            // If the option is repeated, the last one wins.
            options.resDir = argv[++i];
        } else if (arg.rfind("--res-dir=", 0) == 0) {
            // The prefix is 10 characters long, so "--res-dir=/data" yields "/data".
            options.resDir = arg.substr(10);
        } else if (arg == "--version") {
            std::printf("vortex-tool %s\n", VORTEX_VERSION);
            return 0;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            // Unrecognised options land here too, which is how "--runs" and its value reach the
            // balance command.
            words.push_back(arg);
        }
    }
    if (words.empty()) {
        usage(stderr);
        return 2;
    }
    const std::string& command = words[0];
    // Save and analytics files need no resources; the other commands read them.
    std::string error;
    std::string root = GameResources::locate(options.resDir, error);
    if (root.empty() && command != "save" && command != "analytics") {
        std::fprintf(stderr, "vortex-tool: %s\n", error.c_str());
        return 2;
    }
    // Commands that can do without resources still get a usable root, the current directory.
    options.resDir = root.empty() ? "." : root;
    setUpResources(options.resDir);

    // An empty string stands in for a missing second word, so the comparisons below simply fail.
    std::string sub = words.size() > 1 ? words[1] : "";
    if (command == "config" && sub == "dump" && words.size() == 2) return runConfigDump(options);
    if (command == "save" && sub == "decode" && words.size() == 3) {
        options.args.assign(words.begin() + 2, words.end());
        return runSaveDecode(options);
    }
    // The exact count is what lets runSaveEncode index its arguments freely: "save encode a.json
    // b.bin" is 4 words and leaves args as a.json and b.bin.
    if (command == "save" && sub == "encode" && words.size() == 4) {
        options.args.assign(words.begin() + 2, words.end());
        return runSaveEncode(options);
    }
    if (command == "check" && words.size() == 1) return runCheck(options);
    if (command == "plot-track" && words.size() == 3) {
        options.args.assign(words.begin() + 1, words.end());
        return runPlotTrack(options);
    }
    // No count is checked here; whatever follows the command word is passed on as it is.
    if (command == "balance") {
        options.args.assign(words.begin() + 1, words.end());
        return runBalance(options);
    }
    if (command == "analytics" && words.size() == 2) {
        options.args.assign(words.begin() + 1, words.end());
        return runAnalytics(options);
    }
    // A known command with the wrong number of words also ends up here, such as "save decode"
    // without a file.
    usage(stderr);
    return 2;
}
