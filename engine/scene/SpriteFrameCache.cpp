#include "scene/SpriteFrameCache.h"

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "scene/TextureCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    static SpriteFrameCache* cache = new SpriteFrameCache;
    return cache;
}

std::string SpriteFrameCache::textureFileFor(const std::string& plist, const PlistValue& root)
{
    const PlistValue& meta = root["metadata"];
    std::string name = meta["realTextureFileName"].asString(meta["textureFileName"].asString());
    if (name.empty()) {
        // No metadata: the picture of the same name.
        std::size_t dot = plist.rfind('.');
        return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    std::size_t slash = plist.rfind('/');
    return slash == std::string::npos ? name : plist.substr(0, slash + 1) + name;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist)
{
    PlistValue root;
    if (!Plist::load(plist, root)) return false;
    std::string textureFile = textureFileFor(plist, root);
    if (!FileUtils::getInstance()->isResourcePath(textureFile, plist)) return false;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        ENGINE_LOG("SpriteFrameCache: %s names the texture %s, which cannot be loaded", plist.c_str(),
                   textureFile.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(root, texture, plist)) return false;
    _loadedFiles.insert(plist);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile)
{
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        ENGINE_LOG("SpriteFrameCache: texture %s for %s cannot be loaded", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture)
{
    if (!texture) {
        ENGINE_LOG("SpriteFrameCache: no texture for %s; frames not added", plist.c_str());
        return false;
    }
    PlistValue root;
    if (!Plist::load(plist, root)) return false;
    if (!addSpriteFramesWithDictionary(root, texture, plist)) return false;
    _loadedFiles.insert(plist);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& root, Texture2D* texture,
                                                     const std::string& source)
{
    const PlistValue& frames = root["frames"];
    if (!frames.isDict()) {
        ENGINE_LOG("SpriteFrameCache: %s has no frames dictionary", source.c_str());
        return false;
    }
    int format = root["metadata"]["format"].asInt(0);
    int added = 0;
    for (const auto& kv : frames.dict()) {
        const std::string& name = kv.first;
        const PlistValue& f = kv.second;
        Rect rect;
        Vec2 offset;
        Size original;
        bool rotated = false;
        bool ok = true;
        if (format == 0) {
            rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
            offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
            original = Size(f["originalWidth"].asFloat(), f["originalHeight"].asFloat());
            if (original.width == 0 || original.height == 0) original = rect.size;
        } else if (format == 1 || format == 2) {
            ok = PlistValue::parseRect(f["frame"].asString(), rect);
            PlistValue::parseVec2(f["offset"].asString("{0,0}"), offset);
            if (!PlistValue::parseSize(f["sourceSize"].asString(), original)) original = rect.size;
            rotated = format == 2 && f["rotated"].asBool(false);
        } else if (format == 3) {
            Size spriteSize;
            ok = PlistValue::parseRect(f["textureRect"].asString(), rect);
            PlistValue::parseVec2(f["spriteOffset"].asString("{0,0}"), offset);
            if (!PlistValue::parseSize(f["spriteSourceSize"].asString(), original)) original = rect.size;
            if (PlistValue::parseSize(f["spriteSize"].asString(), spriteSize)) rect.size = spriteSize;
            rotated = f["textureRotated"].asBool(false);
        } else {
            ENGINE_LOG("SpriteFrameCache: %s has unsupported format %d", source.c_str(), format);
            return false;
        }
        if (!ok) {
            ENGINE_LOG("SpriteFrameCache: %s: frame %s has no readable rectangle; skipped", source.c_str(), name.c_str());
            continue;
        }
        float w = rotated ? rect.size.height : rect.size.width;
        float h = rotated ? rect.size.width : rect.size.height;
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.origin.x + w > texture->getPixelsWide() + 0.5f ||
            rect.origin.y + h > texture->getPixelsHigh() + 0.5f) {
            ENGINE_LOG("SpriteFrameCache: %s: frame %s lies outside its %dx%d texture; skipped", source.c_str(),
                       name.c_str(), texture->getPixelsWide(), texture->getPixelsHigh());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        if (format == 3)
            for (const PlistValue& alias : f["aliases"].array()) addSpriteFrame(frame, alias.asString());
        ++added;
    }
    return added > 0 || frames.size() == 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name)
{
    if (!frame || name.empty()) return;
    _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const
{
    auto it = _frames.find(name);
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames()
{
    _frames.clear();
    _loadedFiles.clear();
}

}  // namespace engine
