#pragma once

#include <set>
#include <string>
#include <unordered_map>

#include "base/RefPtr.h"
#include "scene/SpriteFrame.h"

namespace engine {

class PlistValue;

// Sprite frames by name, from TexturePacker plists (formats 0 to 3, rotated and trimmed frames).
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads the texture the plist names (next to the plist) synchronously.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    // Adds the frames of an already parsed plist; `source` names it in log lines.
    bool addSpriteFramesWithDictionary(const PlistValue& root, Texture2D* texture, const std::string& source);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const { return _loadedFiles.count(plist) > 0; }

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    std::size_t getSpriteFrameCount() const { return _frames.size(); }

    // The texture file a sheet plist names, resolved next to the plist.
    static std::string textureFileFor(const std::string& plist, const PlistValue& root);

private:
    SpriteFrameCache() = default;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
    std::set<std::string> _loadedFiles;
};

}  // namespace engine
