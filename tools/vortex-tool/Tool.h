#pragma once

#include <string>
#include <vector>

// Shared set-up of the vortex-tool commands.

struct ToolOptions {
    std::string resDir;                 // --res-dir: the resource root; its "res" folder is searched too
    std::vector<std::string> args;      // the command's own arguments
};

// Points the file utilities at the resource root exactly as the game does.
void setUpResources(const std::string& resDir);

// A fresh writable directory under the system's temporary folder, removed on destruction.
class TempWritableDir {
public:
    TempWritableDir();
    ~TempWritableDir();
    TempWritableDir(const TempWritableDir&) = delete;
    TempWritableDir& operator=(const TempWritableDir&) = delete;
    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The whole file's bytes; false when it cannot be read.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& out);

// Loads the configuration store as the game does (the database copied into `dir`). False on failure.
bool loadConfiguration(const TempWritableDir& dir);

int runConfigDump(const ToolOptions& options);
int runSaveDecode(const ToolOptions& options);
int runSaveEncode(const ToolOptions& options);
int runCheck(const ToolOptions& options);
int runAnalytics(const ToolOptions& options);
// args: a track id or "all", then the PNG to write.
int runPlotTrack(const ToolOptions& options);
// args: --runs N --levels A-B [--plot OUT.png] [--jobs J] [--frames F] [--vortex PATH]
int runBalance(const ToolOptions& options);

std::string configToJson();
