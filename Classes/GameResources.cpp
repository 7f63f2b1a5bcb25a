#include "GameResources.h"

#include <vector>

#include "Common/DbHelper.h"
#include "platform/ResourceLocator.h"

namespace GameResources {

std::string locate(const std::string& given, std::string& error)
{
    // Either configuration file marks a folder as the game's.
    const std::vector<std::string> markers = {DbConstants::ZipFilePath, DbConstants::DbFilePath};
    if (!given.empty()) {
        if (engine::holdsResources(given, markers)) return given;
        error = "--res-dir " + given + ": no game resources there (no res/" + DbConstants::ZipFilePath + ")";
        return "";
    }
    std::string found = engine::findResourcesBesideProgram({".", VORTEX_INSTALLED_ROOT}, markers);
    if (found.empty())
        error = std::string("the game's resources are neither beside the program (res/) nor installed (") +
                VORTEX_INSTALLED_ROOT + "/res); name their folder with --res-dir";
    return found;
}

}  // namespace GameResources
