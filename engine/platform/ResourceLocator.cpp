/*
 * Tries candidate folders in order, starting from the folder SDL reports for the program, and
 * settles on the first where a marker exists as a regular file, directly or under res/.
 */
#include "platform/ResourceLocator.h"

#include <SDL.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace engine {

namespace {
bool isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
}  // namespace

bool holdsResources(const std::string& root, const std::vector<std::string>& markers)
{
    for (const std::string& m : markers)
        if (isFile(join(root, m)) || isFile(join(join(root, "res"), m))) return true;
    return false;
}

std::string findResourcesBesideProgram(const std::vector<std::string>& candidates,
                                       const std::vector<std::string>& markers)
{
    char* base = SDL_GetBasePath();
    if (!base) return "";
    std::string program = base;
    SDL_free(base);
    for (const std::string& c : candidates) {
        // SDL's base path ends in a separator, so "." can use it unchanged.
        std::string dir = c == "." ? program : join(program, c);
        if (holdsResources(dir, markers)) {
            char resolved[4096];
            // realpath removes ".." parts and symbolic links; if it fails, the joined path is
            // still usable and is returned instead.
            return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
        }
    }
    return "";
}

}  // namespace engine
