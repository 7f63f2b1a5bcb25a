// Skeletons: the bytes as a skeleton file over a small parts sheet; every armature in it is built and
// plays every movement it has, for some frames and one long stall. The bytes are also the DragonBones
// atlas of a small skeleton, which is then built and drawn.

#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"

using namespace engine;
using namespace engine::armature;

namespace {

// The parts sheet: two frames of the scratch picture.
const char kParts[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict>
<key>part.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{16,16}</string></dict>
<key>dot.png</key><dict><key>frame</key><string>{{16,0},{4,4}}</string><key>offset</key><string>{0,0}</string>
<key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
</dict>
<key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>page.png</string></dict>
</dict></plist>)";

// The fixed half of the atlas test: one bone and two slots, each with a single display. The
// displays are named "part" and "dot", so an input has to use those names for its atlas entries to
// be matched. There is no movement in it.
const char kAtlasSkeleton[] = R"({ "version": "5.5", "armature": [ { "name": "FuzzAtlas",
  "bone": [ { "name": "root" } ], "slot": [ { "name": "a", "parent": "root" }, { "name": "b", "parent": "root" } ],
  "skin": [ { "slot": [ { "name": "a", "display": [ { "name": "part" } ] },
                        { "name": "b", "display": [ { "name": "dot" } ] } ] } ] } ] })";

void tryAsAtlas(const std::string& bytes)
{
    // The static initialiser writes the skeleton on the first call only, as its text never
    // changes; atlas.json is written again for every input.
    static bool skeleton = (fuzz::writeScratch("atlas-skeleton.json", kAtlasSkeleton), true);
    (void)skeleton;
    fuzz::writeScratch("atlas.json", bytes);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    if (manager->addArmatureFileInfo("page.png", "atlas.json", "atlas-skeleton.json"))
        if (Armature* armature = Armature::create("FuzzAtlas"))
            armature->visit(nullptr, AffineTransform::IDENTITY, FLAGS_TRANSFORM_DIRTY);
    // Every input uses the same file names, so the entry is removed even when adding failed, lest
    // the next input meet data from this one.
    manager->removeArmatureFileInfo("atlas-skeleton.json");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool sheet = (fuzz::writeScratch("parts.plist", kParts), true);
    (void)sheet;
    fuzz::setUp();
    std::string json(reinterpret_cast<const char*>(data), size);
    // Runs before the parse below, so bytes that are no skeleton still get their turn as an atlas.
    tryAsAtlas(json);
    SkeletonFile skeleton;
    std::vector<std::string> problems;
    if (!parseSkeleton(json, skeleton, problems)) {
        // Needed on this early way out too, as the atlas attempt may have left objects in the
        // pool.
        fuzz::finishInput();
        return 0;
    }
    fuzz::writeScratch("fuzz.json", json);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // The manager reads the same bytes again from the file. The locally parsed copy serves to list
    // the armature and movement names to try.
    manager->addArmatureFileInfo("page.png", "parts.plist", "fuzz.json");
    for (const ArmatureData& data : skeleton.armatures) {
        Armature* armature = Armature::create(data.name);
        // One armature that cannot be built does not keep the others from running.
        if (!armature) continue;
        ArmatureAnimation* animation = armature->getAnimation();
        animation->setMovementEventCallFunc([](Armature*, MovementEventType, const std::string&) {});
        for (const MovementData& movement : data.movements) {
            animation->play(movement.name);
            // Twenty steps of 1/60 make a third of a second of normal play. The single 10 second
            // step after them equals 600 such frames at once.
            for (int i = 0; i < 20; ++i) armature->update(1.0f / 60);
            armature->update(10.0f);
            animation->play(movement.name, 0);
            armature->update(1.0f / 60);
            // The result is dropped; the call is there to run the collider code on the current
            // pose, with a 100 by 100 square centred on the origin.
            armature->collidersIntersectRect(Rect(-50, -50, 100, 100));
        }
    }
    manager->removeArmatureFileInfo("fuzz.json");
    fuzz::finishInput();
    return 0;
}
