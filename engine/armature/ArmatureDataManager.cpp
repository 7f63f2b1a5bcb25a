#include "armature/ArmatureDataManager.h"

#include <SDL.h>

#include <algorithm>

#include "base/Log.h"
#include "base/RefPtr.h"
#include "platform/FileUtils.h"
#include "platform/Plist.h"
#include "scene/SpriteFrameCache.h"
#include "scene/TextureCache.h"

namespace engine::armature {

namespace {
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
    if (plist.empty())
        r.plistError = "cannot be read";
    else
        r.plistOk = Plist::parse(plist, r.plistRoot, r.plistError);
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
