#pragma once

#include <string>
#include <vector>

namespace engine {

// Finds a program's resources before the engine starts. A resource root is a folder holding res/ (the
// build folder, an installed share/<game>/) or res/ itself; it holds the resources when one of the
// marker files (res paths such as "cfg/vortex.db") is under it or under its res/.
bool holdsResources(const std::string& root, const std::vector<std::string>& markers);

// The first of `candidates` (relative to the program's own folder, e.g. "." and "../share/game") that
// holds the resources, as an absolute path; "" when none does.
std::string findResourcesBesideProgram(const std::vector<std::string>& candidates,
                                       const std::vector<std::string>& markers);

}  // namespace engine
