#include "armature/ArmatureDataManager.h"

#include <SDL.h>

#include <algorithm>

#include "base/Log.h"
#include "base/RefPtr.h"
#include "platform/FileUtils.h"
#include "platform/JsonReader.h"
#include "platform/Plist.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

namespace engine::armature {

namespace {

// One part of a DragonBones texture atlas (NAME_tex.json): its region in the picture as stored
// (turned 90 degrees clockwise when rotated) and where the trimmed region sat in the part's frame.
struct AtlasPart {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    bool rotated = false;
    bool framed = false;
    float frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};

// False with `error` set when `text` is not an atlas with a SubTexture list; parts without a name or a
// positive size are left out and named in `error`.
bool parseAtlas(const std::string& text, std::vector<AtlasPart>& out, std::string& error)
{
    rapidjson::Document doc;
    JsonError jsonError;
    if (!parseJson(text, doc, jsonError)) {
        error = "is not JSON: " + jsonError.message;
        return false;
    }
    if (!doc.IsObject() || !doc.HasMember("SubTexture") || !doc["SubTexture"].IsArray()) {
        error = "has no \"SubTexture\" list";
        return false;
    }
    auto number = [](const rapidjson::Value& v, const char* key, double fallback) {
        auto it = v.FindMember(key);
        return it != v.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : fallback;
    };
    std::vector<std::string> bad;
    for (const rapidjson::Value& t : doc["SubTexture"].GetArray()) {
        AtlasPart part;
        if (t.IsObject() && t.HasMember("name") && t["name"].IsString()) part.name = t["name"].GetString();
        if (!t.IsObject() || part.name.empty()) {
            bad.push_back("(unnamed)");
            continue;
        }
        part.x = static_cast<float>(number(t, "x", -1));
        part.y = static_cast<float>(number(t, "y", -1));
        part.width = static_cast<float>(number(t, "width", 0));
        part.height = static_cast<float>(number(t, "height", 0));
        part.rotated = t.HasMember("rotated") && t["rotated"].IsBool() && t["rotated"].GetBool();
        part.framed = t.HasMember("frameWidth") && t.HasMember("frameHeight");
        part.frameX = static_cast<float>(number(t, "frameX", 0));
        part.frameY = static_cast<float>(number(t, "frameY", 0));
        part.frameWidth = static_cast<float>(number(t, "frameWidth", 0));
        part.frameHeight = static_cast<float>(number(t, "frameHeight", 0));
        if (!(part.x >= 0 && part.y >= 0 && part.width > 0 && part.height > 0)) {
            bad.push_back(part.name);
            continue;
        }
        out.push_back(std::move(part));
    }
    if (!bad.empty()) {
        error = "parts without a name or a place: ";
        for (std::size_t i = 0; i < bad.size(); ++i) error += (i ? ", " : "") + bad[i];
    }
    return true;
}

bool looksLikeJson(const std::string& text)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '{';
}

std::string join(const std::vector<std::string>& parts, const char* separator)
{
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += separator;
        out += p;
    }
    return out;
}
}  // namespace

struct ArmatureDataManager::Request {
    std::string png, plist, json;
    ProgressCallback callback;

    // Written by the loader thread; read on the main thread in the read's completion.
    bool jsonFound = false;
    bool skeletonOk = false;
    SkeletonFile skeleton;
    std::vector<std::string> problems;
    bool plistOk = false;
    PlistValue plistRoot;
    std::string plistError;
    // A DragonBones atlas in place of the plist.
    bool isAtlas = false;
    std::vector<AtlasPart> atlas;

    // Main thread only.
    bool readDone = false;
    bool textureDone = false;
    RefPtr<Texture2D> texture;
};

ArmatureDataManager* ArmatureDataManager::getInstance()
{
    static ArmatureDataManager* manager = new ArmatureDataManager;
    return manager;
}

std::string ArmatureDataManager::frameCacheName(const std::string& plistFile, const std::string& frame)
{
    std::size_t dot = plistFile.rfind('.');
    std::size_t slash = plistFile.rfind('/');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plistFile.substr(0, dot) : plistFile) + "/" + frame;
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const
{
    auto it = _armatures.find(name);
    return it == _armatures.end() ? nullptr : it->second;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& jsonFile)
{
    auto it = _armaturesOfFile.find(jsonFile);
    if (it == _armaturesOfFile.end()) return;
    for (const std::string& name : it->second) _armatures.erase(name);
    _armaturesOfFile.erase(it);
}

void ArmatureDataManager::removeAll()
{
    _armatures.clear();
    _armaturesOfFile.clear();
}

void ArmatureDataManager::readFiles(Request& r)
{
    FileUtils* files = FileUtils::getInstance();
    std::string json = files->getStringFromFile(r.json);
    r.jsonFound = !json.empty();
    if (r.jsonFound) r.skeletonOk = parseSkeleton(json, r.skeleton, r.problems);
    std::string plist = files->getStringFromFile(r.plist);
    if (plist.empty()) {
        r.plistError = "cannot be read";
    } else if (looksLikeJson(plist)) {
        r.isAtlas = true;
        r.plistOk = parseAtlas(plist, r.atlas, r.plistError);
    } else {
        r.plistOk = Plist::parse(plist, r.plistRoot, r.plistError);
    }
}

namespace {

// Adds the sheet's frames to the cache under their armature-qualified names only, and returns them
// by their bare names. Whatever the cache held under the bare names before is put back.
std::unordered_map<std::string, RefPtr<SpriteFrame>> registerFrames(const PlistValue& root, Texture2D* texture,
                                                                      const std::string& plist)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::vector<std::string> names;
    for (const auto& kv : root["frames"].dict()) {
        names.push_back(kv.first);
        for (const PlistValue& alias : kv.second["aliases"].array()) names.push_back(alias.asString());
    }
    std::vector<RefPtr<SpriteFrame>> previous;
    previous.reserve(names.size());
    for (const std::string& n : names) previous.emplace_back(cache->getSpriteFrameByName(n));

    cache->addSpriteFramesWithDictionary(root, texture, plist);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        SpriteFrame* frame = cache->getSpriteFrameByName(names[i]);
        if (frame && frame != previous[i].get()) {
            out[names[i]] = frame;
            cache->addSpriteFrame(frame, ArmatureDataManager::frameCacheName(plist, names[i]));
        }
        if (previous[i])
            cache->addSpriteFrame(previous[i].get(), names[i]);
        else
            cache->removeSpriteFrameByName(names[i]);
    }
    return out;
}

// The atlas's parts as frames, in the cache under their armature-qualified names only, returned by
// their bare names. A part that does not fit its picture is left out and named in `problem`.
std::unordered_map<std::string, RefPtr<SpriteFrame>> registerAtlas(const std::vector<AtlasPart>& parts,
                                                                     Texture2D* texture, const std::string& atlas,
                                                                     std::string& problem)
{
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    std::unordered_map<std::string, RefPtr<SpriteFrame>> out;
    std::vector<std::string> outside;
    for (const AtlasPart& p : parts) {
        if (p.x + p.width > texture->getPixelsWide() + 0.5f || p.y + p.height > texture->getPixelsHigh() + 0.5f) {
            outside.push_back(p.name);
            continue;
        }
        // The stored region is width x height; upright, a rotated part is height x width.
        Size upright = p.rotated ? Size(p.height, p.width) : Size(p.width, p.height);
        Size original = p.framed && p.frameWidth > 0 && p.frameHeight > 0 ? Size(p.frameWidth, p.frameHeight) : upright;
        // frameX, frameY: where the original's corner lies from the trimmed region's (y down).
        Vec2 offset;
        if (p.framed) {
            offset.x = -p.frameX + upright.width / 2 - original.width / 2;
            offset.y = p.frameY - upright.height / 2 + original.height / 2;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, Rect(p.x, p.y, upright.width, upright.height), p.rotated,
                                                 offset, original);
        cache->addSpriteFrame(frame, ArmatureDataManager::frameCacheName(atlas, p.name));
        out[p.name] = frame;
    }
    if (!outside.empty()) problem = "parts outside the picture in " + atlas + ": " + join(outside, ", ") + " (left out)";
    return out;
}

}  // namespace

bool ArmatureDataManager::finish(Request& r, Texture2D* texture)
{
    if (!r.jsonFound) {
        ENGINE_LOG("ArmatureDataManager: cannot read skeleton %s; no armature loaded from it", r.json.c_str());
        return false;
    }
    if (!r.skeletonOk) {
        ENGINE_LOG("ArmatureDataManager: skeleton %s: %s; no armature loaded from it", r.json.c_str(),
                   r.problems.empty() ? "unreadable" : r.problems.front().c_str());
        return false;
    }

    std::string sheetProblem;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames;
    if (!texture) {
        sheetProblem = "picture " + r.png + " cannot be loaded";
    } else if (!r.plistOk) {
        sheetProblem = "parts list " + r.plist + " " + r.plistError;
    } else if (r.isAtlas) {
        if (!r.plistError.empty()) r.problems.push_back("atlas " + r.plist + ": " + r.plistError);
        std::string outside;
        frames = registerAtlas(r.atlas, texture, r.plist, outside);
        if (!outside.empty()) r.problems.push_back(outside);
        if (frames.empty()) sheetProblem = "atlas " + r.plist + " has no usable parts";
    } else {
        frames = registerFrames(r.plistRoot, texture, r.plist);
        if (frames.empty()) sheetProblem = "parts list " + r.plist + " has no usable frames";
    }

    std::vector<std::string> missing;
    for (ArmatureData& armature : r.skeleton.armatures) {
        for (SlotData& slot : armature.slots) {
            for (DisplayData& display : slot.displays) {
                if (display.type != DisplayData::Type::Image || display.name.empty()) continue;
                auto it = frames.find(display.name);
                if (it == frames.end()) it = frames.find(display.name + ".png");
                if (it != frames.end()) {
                    display.frame = it->second;
                } else if (std::find(missing.begin(), missing.end(), display.name) == missing.end()) {
                    missing.push_back(display.name);
                }
            }
        }
    }
    if (!sheetProblem.empty())
        r.problems.push_back(sheetProblem + ", so the armature shows no parts");
    else if (!missing.empty())
        r.problems.push_back("parts missing from " + r.plist + ": " + join(missing, ", ") + " (left out)");
    if (!r.problems.empty())
        ENGINE_LOG("ArmatureDataManager: skeleton %s: %s", r.json.c_str(), join(r.problems, "; ").c_str());

    std::vector<std::string>& names = _armaturesOfFile[r.json];
    for (ArmatureData& armature : r.skeleton.armatures) {
        std::string name = armature.name;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        _armatures[name] = std::make_shared<const ArmatureData>(std::move(armature));
    }
    return true;
}

std::vector<std::string> ArmatureDataManager::getArmatureNamesOfFile(const std::string& jsonFile) const
{
    auto it = _armaturesOfFile.find(jsonFile);
    return it == _armaturesOfFile.end() ? std::vector<std::string>{} : it->second;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& pngFile, const std::string& plistFile,
                                              const std::string& jsonFile)
{
    Request r;
    r.png = pngFile;
    r.plist = plistFile;
    r.json = jsonFile;
    readFiles(r);
    Texture2D* texture = r.skeletonOk ? TextureCache::getInstance()->addImage(pngFile) : nullptr;
    return finish(r, texture);
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& pngFile, const std::string& plistFile,
                                                   const std::string& jsonFile, const ProgressCallback& callback)
{
    auto r = std::make_shared<Request>();
    r->png = pngFile;
    r->plist = plistFile;
    r->json = jsonFile;
    r->callback = callback;
    _inFlight.push_back(r);
    ++_batchTotal;
    _loader.post([r] { readFiles(*r); },
                 [this, r] {
                     r->readDone = true;
                     partDone(r);
                 });
    TextureCache::getInstance()->addImageAsync(pngFile, [this, r](Texture2D* texture) {
        r->texture = texture;
        r->textureDone = true;
        partDone(r);
    });
}

void ArmatureDataManager::partDone(const std::shared_ptr<Request>& r)
{
    if (!r->readDone || !r->textureDone) return;
    auto it = std::find(_inFlight.begin(), _inFlight.end(), r);
    if (it == _inFlight.end()) return;  // dropped by shutdown
    _inFlight.erase(it);
    finish(*r, r->texture.get());
    ++_batchDone;
    float progress = static_cast<float>(_batchDone) / static_cast<float>(std::max<std::size_t>(_batchTotal, 1));
    if (_batchDone >= _batchTotal) _batchDone = _batchTotal = 0;
    if (r->callback) r->callback(progress);
}

void ArmatureDataManager::waitIdle() { _loader.waitIdle(); }

void ArmatureDataManager::shutdown()
{
    _loader.shutdown();
    _inFlight.clear();
    _batchDone = _batchTotal = 0;
}

}  // namespace engine::armature
