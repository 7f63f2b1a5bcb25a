#pragma once

#include <string>

// Where the game's resources are, for the programs (vortex, vortex-tool) before the engine starts.
namespace GameResources {

// The resource root to use: `given` (a folder holding res/, or res/ itself) when it holds the
// configuration; without one, the build folder beside the program or the installed share/vortex.
// "" with `error` set to a line for the user when there are none.
std::string locate(const std::string& given, std::string& error);

}  // namespace GameResources
