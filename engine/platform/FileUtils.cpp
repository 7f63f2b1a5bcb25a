#include "platform/FileUtils.h"

#include "base/Log.h"

#include <SDL.h>
#include <zip.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

bool isAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string joinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

bool isRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string currentDirectory()
{
    char buf[4096];
    if (::getcwd(buf, sizeof buf)) return buf;
    return ".";
}

// mkdir -p; true when the folder exists afterwards.
bool makeDirectories(const std::string& dir)
{
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = dir.find('/', pos + 1);
        partial = dir.substr(0, next);
        if (!partial.empty() && partial != "/") {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        pos = next;
    }
    struct stat st;
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string withTrailingSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string parentFolder(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The temporary beside `fullPath` that a write renames into place; mkstemp fills in the Xs.
const char kTemporarySuffix[] = ".tmp-XXXXXX";

bool isOurTemporary(const std::string& name)
{
    const size_t stem = sizeof kTemporarySuffix - 1 - 6;  // ".tmp-"
    if (name.size() <= stem + 6) return false;
    size_t at = name.size() - 6 - stem;
    if (name.compare(at, stem, kTemporarySuffix, stem) != 0) return false;
    for (size_t i = name.size() - 6; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// `path` with "." and ".." resolved lexically; false when a ".." climbs above its start.
bool normalisePath(const std::string& path, std::string& out)
{
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = slash + 1;
    }
    out = isAbsolute(path) ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
    return true;
}

bool isInside(const std::string& path, const std::string& folder)
{
    std::string base;
    if (!normalisePath(folder, base)) return false;
    if (base == "/") return true;
    return path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == '/';
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance()
{
    // Function-local static: initialised once even when the worker and the main thread race here.
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() : resourceRoot_(currentDirectory()) {}

void FileUtils::setResourceRoot(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Absolute, so that a resolved path stays valid as it is and is never searched for again.
    resourceRoot_ = dir.empty() ? currentDirectory() : isAbsolute(dir) ? dir : joinPath(currentDirectory(), dir);
}

std::string FileUtils::getResourceRoot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return resourceRoot_;
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& p : searchPaths_)
        if (p == path) return;
    if (front)
        searchPaths_.insert(searchPaths_.begin(), path);
    else
        searchPaths_.push_back(path);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const std::string& path : paths) {
        bool seen = false;
        for (const std::string& p : searchPaths_) seen = seen || p == path;
        if (!seen) searchPaths_.push_back(path);
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const
{
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";

    std::string root;
    std::vector<std::string> paths;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        root = resourceRoot_;
        paths = searchPaths_;
    }
    std::string candidate = joinPath(root, name);
    if (isRegularFile(candidate)) return candidate;
    for (const std::string& entry : paths) {
        std::string dir = isAbsolute(entry) ? entry : joinPath(root, entry);
        candidate = joinPath(dir, name);
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const
{
    std::vector<unsigned char> data;
    std::string reason;
    if (readFile(name, data, &reason) == ReadStatus::Unreadable)
        ENGINE_LOG("FileUtils: cannot read %s: %s", name.c_str(), reason.c_str());
    return data;
}

FileUtils::ReadStatus FileUtils::readFile(const std::string& name, std::vector<unsigned char>& out,
                                          std::string* reason) const
{
    out.clear();
    // A relative name is searched for as a regular file; an absolute one is looked at as it is.
    std::string path = isAbsolute(name) ? name : fullPathForFilename(name);
    if (path.empty()) return ReadStatus::Missing;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ReadStatus::Missing;
        if (reason) *reason = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    if (!S_ISREG(st.st_mode)) {
        if (reason) *reason = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
        return ReadStatus::NotAFile;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        if (reason) *reason = std::strerror(errno);
        return ReadStatus::Unreadable;
    }
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) out.insert(out.end(), buf, buf + n);
    bool failed = std::ferror(file) != 0;
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        out.clear();
        if (reason) *reason = std::strerror(readErrno);
        return ReadStatus::Unreadable;
    }
    return ReadStatus::Ok;
}

bool FileUtils::isResourcePath(const std::string& path, const std::string& namedBy) const
{
    std::string normal;
    bool ok = !path.empty() && normalisePath(path, normal);
    if (ok && isAbsolute(normal)) {
        std::string root;
        std::vector<std::string> paths;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            root = resourceRoot_;
            paths = searchPaths_;
        }
        ok = isInside(normal, root) || (isAbsolute(namedBy) && isInside(normal, parentFolder(namedBy)));
        for (const std::string& entry : paths)
            ok = ok || (isAbsolute(entry) && isInside(normal, entry));
    }
    if (!ok)
        ENGINE_LOG("FileUtils: refused \"%s\" named by %s: files named by data are read only from below the "
                   "resource folder",
                   path.c_str(), namedBy.c_str());
    return ok;
}

std::string FileUtils::getStringFromFile(const std::string& name) const
{
    std::vector<unsigned char> data = getDataFromFile(name);
    return std::string(data.begin(), data.end());
}

bool FileUtils::writeDataToFile(const std::vector<unsigned char>& data, const std::string& fullPath) const
{
    return writeBytes(data.data(), data.size(), fullPath);
}

bool FileUtils::writeScratchFile(const std::vector<unsigned char>& data, const std::string& fullPath) const
{
    // A fresh file, never one a link or an older copy points at.
    if (!fullPath.empty()) ::unlink(fullPath.c_str());
    int fd = fullPath.empty() ? -1 : ::open(fullPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        ENGINE_LOG("FileUtils: cannot create %s: %s", fullPath.c_str(), fullPath.empty() ? "empty path" : std::strerror(errno));
        return false;
    }
    bool written = writeAll(fd, data.data(), data.size());
    int savedErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (!written) ENGINE_LOG("FileUtils: cannot write %s: %s", fullPath.c_str(), std::strerror(savedErrno));
    return written;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const
{
    return writeBytes(text.data(), text.size(), fullPath);
}

bool FileUtils::writeBytes(const void* data, size_t size, const std::string& fullPath) const
{
    if (fullPath.empty()) {
        ENGINE_LOG("FileUtils: write with an empty path");
        return false;
    }
    std::string tmpl = fullPath + kTemporarySuffix;
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        ENGINE_LOG("FileUtils: cannot create a temporary file for %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    const char* stage = nullptr;
    if (!writeAll(fd, static_cast<const unsigned char*>(data), size))
        stage = "write";
    else if (::fsync(fd) != 0)
        stage = "flush";
    int savedErrno = errno;
    if (::close(fd) != 0 && !stage) {
        stage = "close";
        savedErrno = errno;
    }
    if (!stage && ::rename(name.data(), fullPath.c_str()) != 0) {
        stage = "rename";
        savedErrno = errno;
    }
    if (stage) {
        ::unlink(name.data());
        ENGINE_LOG("FileUtils: cannot write %s (%s failed: %s)", fullPath.c_str(), stage, std::strerror(savedErrno));
        return false;
    }
    // Make the rename itself durable; a failure here leaves the new file in place, so it is no error.
    int dirFd = ::open(parentFolder(fullPath).c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::removeFile(const std::string& fullPath) const
{
    if (::unlink(fullPath.c_str()) == 0 || errno == ENOENT) return true;
    ENGINE_LOG("FileUtils: cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
    return false;
}

int FileUtils::removeStaleTemporaries(const std::string& dir) const
{
    DIR* folder = ::opendir(dir.c_str());
    if (!folder) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(folder)) {
        std::string name = entry->d_name;
        if (!isOurTemporary(name)) continue;
        std::string path = joinPath(dir, name);
        if (!isRegularFile(path)) continue;
        if (::unlink(path.c_str()) == 0) {
            ENGINE_LOG("FileUtils: removed %s, left by a write that was cut short", path.c_str());
            ++removed;
        } else {
            ENGINE_LOG("FileUtils: cannot remove the left-over %s: %s", path.c_str(), std::strerror(errno));
        }
    }
    ::closedir(folder);
    return removed;
}

std::string FileUtils::getWritablePath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (writablePath_.empty()) {
        if (char* pref = SDL_GetPrefPath("vortex", "vortex")) {
            writablePath_ = withTrailingSlash(pref);
            SDL_free(pref);
        } else {
            writablePath_ = withTrailingSlash(currentDirectory());
            ENGINE_LOG("FileUtils: no per-user data folder (%s); using %s", SDL_GetError(), writablePath_.c_str());
        }
    }
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (dir.empty()) {
        writablePath_.clear();  // back to the platform's default on next use
        return;
    }
    if (!makeDirectories(dir)) ENGINE_LOG("FileUtils: cannot create the data folder %s: %s", dir.c_str(), std::strerror(errno));
    writablePath_ = withTrailingSlash(isAbsolute(dir) ? dir : joinPath(currentDirectory(), dir));
}

std::vector<unsigned char> FileUtils::getFileDataFromZip(const std::string& zipPath, const std::string& member) const
{
    std::vector<unsigned char> data;
    std::string path = fullPathForFilename(zipPath);
    if (path.empty()) {
        ENGINE_LOG("FileUtils: zip archive %s not found", zipPath.c_str());
        return data;
    }
    int err = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, err);
        ENGINE_LOG("FileUtils: cannot open zip archive %s: %s", path.c_str(), zip_error_strerror(&error));
        zip_error_fini(&error);
        return data;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, member.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        ENGINE_LOG("FileUtils: %s has no member %s: %s", path.c_str(), member.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return data;
    }
    zip_file_t* file = zip_fopen(archive, member.c_str(), 0);
    if (!file) {
        ENGINE_LOG("FileUtils: cannot open %s in %s: %s", member.c_str(), path.c_str(), zip_strerror(archive));
        zip_discard(archive);
        return data;
    }
    data.resize(static_cast<size_t>(st.size));
    const zip_int64_t size = static_cast<zip_int64_t>(data.size());
    zip_int64_t total = 0, n = 0;
    while (total < size) {
        n = zip_fread(file, data.data() + total, data.size() - static_cast<size_t>(total));
        if (n <= 0) break;
        total += n;
    }
    // One read past the end makes libzip verify the member's checksum. A damaged stream may also just
    // end early or run long, which libzip does not count as an error: say what was found instead.
    std::string problem;
    if (n < 0) {
        problem = zip_file_strerror(file);
    } else if (total < size) {
        problem = "its data ends after " + std::to_string(total) + " of " + std::to_string(size) + " bytes";
    } else {
        unsigned char probe;
        zip_int64_t extra = zip_fread(file, &probe, 1);
        if (extra < 0)
            problem = zip_file_strerror(file);
        else if (extra > 0)
            problem = "its data runs past the " + std::to_string(size) + " bytes the archive gives";
    }
    if (!problem.empty()) {
        ENGINE_LOG("FileUtils: %s in %s is damaged and was not read: %s", member.c_str(), path.c_str(),
                   problem.c_str());
        data.clear();
    }
    zip_fclose(file);
    zip_discard(archive);
    return data;
}

}  // namespace engine
