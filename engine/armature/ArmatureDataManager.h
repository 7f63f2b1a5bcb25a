#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "armature/ArmatureData.h"
#include "platform/WorkerThread.h"

namespace engine {
class Texture2D;
}

namespace engine::armature {

// Loads armature files (parts picture, parts plist, skeleton JSON) and keeps the armatures by name.
//
// The parts' sprite frames go into the SpriteFrameCache under "<plist path without .plist>/<frame>"
// (e.g. "armature/Warbird/hull.png"): parts of different armatures may share names, so they are
// never entered under their bare names.
class ArmatureDataManager {
public:
    using ProgressCallback = std::function<void(float)>;

    static ArmatureDataManager* getInstance();

    // Reads and parses the skeleton and the plist on a loader thread and the picture through the
    // texture cache's loader, then, on the main thread in a later frame, registers the frames and
    // the armatures and calls `callback` with the share of the queued loads finished so far (1 when
    // the last one is done). The callback comes whatever went wrong; problems are logged, one line
    // per file.
    void addArmatureFileInfoAsync(const std::string& pngFile, const std::string& plistFile,
                                  const std::string& jsonFile, const ProgressCallback& callback);
    // The same, at once. True when at least one armature of the file was registered.
    bool addArmatureFileInfo(const std::string& pngFile, const std::string& plistFile, const std::string& jsonFile);

    // Null when no armature of that name is loaded.
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    std::size_t getArmatureCount() const { return _armatures.size(); }
    // The names of the armatures a skeleton file registered, in the file's order (empty when none).
    std::vector<std::string> getArmatureNamesOfFile(const std::string& jsonFile) const;
    // Forgets the armatures a skeleton file brought; existing armature nodes keep their data.
    void removeArmatureFileInfo(const std::string& jsonFile);
    void removeAll();

    // Blocks until the loader thread has read every skeleton and plist it was given.
    void waitIdle();
    // Stops the loader thread; reads not yet done are dropped.
    void shutdown();
    // Asynchronous loads not yet called back.
    std::size_t pendingAsyncCount() const { return _inFlight.size(); }
    // The cache name of a part's frame.
    static std::string frameCacheName(const std::string& plistFile, const std::string& frame);

private:
    ArmatureDataManager() = default;
    struct Request;

    static void readFiles(Request& request);
    bool finish(Request& request, Texture2D* texture);
    // Called on the main thread when the files are read and when the picture is loaded; the second
    // call finishes the request.
    void partDone(const std::shared_ptr<Request>& request);

    std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> _armatures;
    std::unordered_map<std::string, std::vector<std::string>> _armaturesOfFile;

    std::vector<std::shared_ptr<Request>> _inFlight;  // main thread only
    std::size_t _batchTotal = 0, _batchDone = 0;
    WorkerThread _loader{"ArmatureDataManager"};
};

}  // namespace engine::armature
