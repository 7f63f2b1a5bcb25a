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

    // A whole-file read that tells a missing file from one that is there but cannot be read.
    enum class ReadStatus { Ok, Missing, NotAFile, Unreadable };
    // `reason` (when given) receives the system's message for NotAFile and Unreadable.
    ReadStatus readFile(const std::string& name, std::vector<unsigned char>& out, std::string* reason = nullptr) const;

    // A file named by data (a database row, a layout, a plist, a font) is read only from below the
    // resource root: `path` must be relative with no ".." that climbs out of it, or absolute inside
    // the root, an absolute search path or, when `namedBy` is the absolute path of the file that
    // names it, that file's own folder. False, with a log line naming `namedBy`, for any other.
    bool isResourcePath(const std::string& path, const std::string& namedBy) const;

    // Writes go to a temporary file in the same folder, are flushed to disk and then renamed over
    // `fullPath`, so a crash never leaves a half-written file. False (and a log line) on failure, in
    // which case the old file is untouched.
    bool writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeBytes(const void* data, size_t size, const std::string& fullPath) const;
    // A scratch file, written afresh on every use and deleted after it (a working copy): written in
    // place and not flushed to disk, since a torn one is never read again. False (and a log line) on
    // failure.
    bool writeScratchFile(const std::vector<unsigned char>& data, const std::string& fullPath) const;

    // A file that does not exist is no error.
    bool removeFile(const std::string& fullPath) const;

    // Removes the temporary files an interrupted write left in `dir` (ours only: "NAME.tmp-XXXXXX").
    // Returns how many went; logs them. Run at start, before anything writes there.
    int removeStaleTemporaries(const std::string& dir) const;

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
