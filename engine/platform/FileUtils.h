#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

// Finds resources through search paths and reads and writes files.
//
// A relative name is looked up under the resource root first, then under each search path in order
// (relative search paths are themselves under the resource root). Absolute names are used as they are.
// Every operation may be called from the background worker while the main thread draws; the mutable
// settings are guarded by one lock and copied out before any file is touched.
class FileUtils {
public:
    static FileUtils* getInstance();

    // The folder relative names and search paths start from; the current directory by default.
    void setResourceRoot(const std::string& dir);
    std::string getResourceRoot() const;

    // Search paths are set at start-up. An entry already present is not added twice.
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;  // the entries as given

    // The path of the first existing file for `name`, or "" when there is none.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole-file reads; empty when the file is missing or unreadable.
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Writes go to a temporary file in the same folder, are flushed to disk and then renamed over
    // `fullPath`, so a crash never leaves a half-written file. False (and a log line) on failure, in
    // which case the old file is untouched.
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeBytes(const void* data, size_t size, const std::string& fullPath) const;

    // A file that does not exist is no error.
    bool removeFile(const std::string& fullPath) const;

    // Per-user data folder, always ending with "/"; created when missing.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    // One member of a zip archive (the archive is found like any other file). Empty on any failure.
    std::vector<unsigned char> getFileDataFromZip(const std::string& zipPath, const std::string& member) const;

private:
    FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    mutable std::mutex mutex_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    mutable std::string writablePath_;
};

}  // namespace engine
