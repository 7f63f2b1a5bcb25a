// Checks of the files copied through unchanged: layouts, particle emitters and armature skeletons.
// Each throws Error(source, problem) on the first problem found.
#pragma once

#include "Common.h"

#include <set>
#include <string>
#include <vector>

namespace assetgen {

// A layout (engine/ui/README.md): known node kinds, well-typed members, every picture file, frame and
// font among what the run produces, timeline tracks naming nodes of the tree. Members the schema does
// not know are reported in `warnings` (not fatal).
void validateLayout(const std::string& json, const std::string& source, const Produced& produced,
                    std::vector<std::string>& warnings);

// A Particle Designer plist with the keys the engine needs; a named texture must be produced,
// either next to the plist or as a res path. `resPath` is the plist's own res path.
void validateParticles(const std::string& xml, const std::string& source, const std::string& resPath,
                       const Produced& produced);

// A DragonBones skeleton (engine/armature/README.md) whose image displays all name frames of
// `parts` (written as the frame name or without its ".png").
void validateArmature(const std::string& json, const std::string& source, const std::set<std::string>& parts);

}  // namespace assetgen
