// check: every asset the database and the game's code name must exist in res/.

#include "Tool.h"

#include "AssetNames.h"
#include "Common/DbHelper.h"
#include "DataCheck.h"
#include "config/GlobalData.h"
#include "platform/FileUtils.h"

#include <pugixml.hpp>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Collects what the checks find and turns it into the printed report and the exit code. The checks
// go on after a problem, so one run shows them all.
class Audit {
public:
    void missing(const std::string& what, const std::string& name, const std::string& namedBy)
    {
        // The text includes who named the asset, so a file missing for two records gives two
        // lines, while a repeat from the same record gives one.
        problems_.insert("missing: " + what + " " + name + " (named by " + namedBy + ")");
    }
    void problem(const std::string& text) { problems_.insert("error: " + text); }
    // Counts checks, not distinct names: a frame used by three animations counts three times.
    void checked() { ++checked_; }
    int report() const
    {
        for (const std::string& p : problems_) std::printf("%s\n", p.c_str());
        if (problems_.empty()) {
            std::printf("check: ok, %d names checked\n", checked_);
            return 0;
        }
        std::printf("check: %zu problem(s) in %d names checked\n", problems_.size(), checked_);
        return 1;
    }

private:
    std::set<std::string> problems_;  // sorted and without repeats
    int checked_ = 0;
};

// An empty result means the file was not found; the callers here test for that.
std::string resolve(const std::string& name) { return engine::FileUtils::getInstance()->fullPathForFilename(name); }

// Value element following <key>name</key> in a plist dict, or an empty node.
pugi::xml_node plistValue(pugi::xml_node dict, const char* name)
{
    // In a plist dict, keys and values are siblings in turn, so the value is the element right
    // after the matching key. Only the dict's own keys are looked at, not those of nested dicts.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::string(k.text().get()) == name) return k.next_sibling();
    return pugi::xml_node();
}

// What the plists provide. The frames of all sheets go into one set, so a frame counts as present
// whichever sheet holds it.
struct SheetScan {
    std::set<std::string> frames;
    std::vector<std::pair<std::string, std::string>> particleTextures;  // plist, texture file
};

SheetScan scanPlists(const fs::path& folder, Audit& audit)
{
    SheetScan scan;
    std::error_code ec;
    // The error_code forms do not throw: an error from the file system ends the walk, and what was
    // gathered so far is returned.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".plist") continue;
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_file(it->path().c_str());
        if (!parsed) {
            audit.problem("readable plist " + it->path().string() + ": " + parsed.description());
            continue;
        }
        pugi::xml_node root = doc.child("plist").child("dict");
        pugi::xml_node frames = plistValue(root, "frames");
        // A dict under "frames" marks a sprite sheet, and its keys are the frame names. Any other
        // plist is tried as a particle emitter below.
        if (frames && std::string(frames.name()) == "dict") {
            for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) scan.frames.insert(k.text().get());
            continue;
        }
        // A particle emitter: its texture is a file unless the picture is embedded.
        pugi::xml_node texture = plistValue(root, "textureFileName");
        // An element that is present but empty does not count as an embedded picture, so the
        // texture file is still required.
        pugi::xml_node data = plistValue(root, "textureImageData");
        if (texture && !(data && *data.text().get()))
            scan.particleTextures.emplace_back(it->path().string(), texture.text().get());
    }
    return scan;
}

void checkFile(Audit& audit, const std::string& name, const std::string& namedBy)
{
    // An empty name gets its own message; a "missing" line without a name would not tell the
    // maintainer what to look for.
    audit.checked();
    if (name.empty())
        audit.problem("a file name is empty (named by " + namedBy + ")");
    else if (resolve(name).empty())
        audit.missing("file", name, namedBy);
}

void checkFrame(Audit& audit, const std::set<std::string>& frames, const std::string& name, const std::string& namedBy)
{
    // Frames are looked up in the names gathered from the sheets, not on disk, so scanPlists has
    // to run before this.
    audit.checked();
    if (name.empty())
        audit.problem("a sprite-frame name is empty (named by " + namedBy + ")");
    else if (!frames.count(name))
        audit.missing("sprite frame", name, namedBy);
}

// The page pictures of a BMFont text file, beside the font.
void checkFontPages(Audit& audit, const std::string& font)
{
    std::string path = resolve(font);
    // Nothing is reported here because runCheck has already passed the same font through
    // checkFile.
    if (path.empty()) return;
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("page ", 0) != 0) continue;
        size_t at = line.find("file=\"");
        if (at == std::string::npos) continue;
        size_t end = line.find('"', at + 6);
        // 6 is the length of file=" up to and including the quote. In `page id=0 file="a.png"`, at
        // is 10 and end is 21, so 21 - 10 - 6 = 5 characters from position 16 give a.png.
        std::string page = line.substr(at + 6, end - at - 6);
        audit.checked();
        // The page must lie in the font's own folder; the search paths behind resolve() are not
        // tried.
        if (!fs::exists(fs::path(path).parent_path() / page)) audit.missing("font page", page, font);
    }
}

// The armature named in the database must be in its skeleton file, with every action it names.
void checkArmatureSkeleton(Audit& audit, const TArmatureData& a)
{
    std::string path = resolve(a.jsonFile);
    if (path.empty()) return;  // reported as a missing file
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    std::string by = "armature " + std::to_string(a.id);
    // The later code relies on this test: "armature" must be an array before GetArray may be
    // called on it.
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("armature") || !doc["armature"].IsArray()) {
        audit.problem("readable skeleton " + a.jsonFile + " (named by " + by + ")");
        return;
    }
    // Points into doc, so it is usable only while doc exists. If two entries share the name, the
    // last one is taken.
    const rapidjson::Value* found = nullptr;
    for (const rapidjson::Value& arm : doc["armature"].GetArray())
        if (arm.IsObject() && arm.HasMember("name") && arm["name"].IsString() && a.name == arm["name"].GetString())
            found = &arm;
    audit.checked();
    // Without the armature there is no list to compare with, so its movements are not reported one
    // by one as well.
    if (!found) {
        audit.missing("armature", a.name, by + " in " + a.jsonFile);
        return;
    }
    // If the armature has no animation list, this set stays empty and every action the database
    // names is reported as missing.
    std::set<std::string> movements;
    if (found->HasMember("animation") && (*found)["animation"].IsArray())
        for (const rapidjson::Value& anim : (*found)["animation"].GetArray())
            if (anim.IsObject() && anim.HasMember("name") && anim["name"].IsString())
                movements.insert(anim["name"].GetString());
    std::vector<std::string> wanted;
    // The default action is optional, and an empty one is not looked for.
    if (!a.defaultAction.empty()) wanted.push_back(a.defaultAction);
    for (const auto& entry : a.actions) wanted.push_back(entry.second);
    for (const std::string& m : wanted) {
        audit.checked();
        if (!movements.count(m)) audit.missing("movement", m, by + " (" + a.name + ")");
    }
}

// Sound names without an extension live in sound/ogg/ as Ogg files.
std::string soundPath(const std::string& name)
{
    // "boom" becomes sound/ogg/boom.ogg, while a name with a dot anywhere in it, such as
    // sound/a.wav, is used as it stands.
    return name.find('.') == std::string::npos ? "sound/ogg/" + name + ".ogg" : name;
}

template <typename T>
std::string label(const char* kind, const T& record)
{
    // Works for any record type that has an `id`, and names the record in a message, such as
    // "level 3".
    return std::string(kind) + " " + std::to_string(record.id);
}

// Every id one record names must name another record: weapons, tracks, enemies, bosses, sounds...
void checkReferences(Audit& audit, const GlobalData& g)
{
    // `what` words the rule that should hold, so a printed line such as "reference: track 4 has
    // segments" means that the rule is broken.
    auto ref = [&](bool ok, const std::string& what) {
        audit.checked();
        if (!ok) audit.problem("reference: " + what);
    };
    auto sound = [&](int id, const std::string& by) {
        // An id of 0 or below stands for no sound and is not counted as a check.
        if (id > 0) ref(g.getMusic(id) != nullptr, "sound " + std::to_string(id) + " (named by " + by + ")");
    };
    // These nine ids come from the program, not from a database row, so no record below would
    // bring them in.
    for (int id = 101; id <= 109; ++id) sound(id, "the game's code");

    // Player planes, enemies and wingmen share one record type, so the same rules serve all three;
    // `kind` only changes the wording.
    auto aircraft = [&](const TAircraftData& a, const std::string& kind) {
        std::string by = kind + " " + std::to_string(a.id);
        ref(!a.styleFrames.empty(), by + " has a picture (STYLE_ANI_ID)");
        // A lone 0 means that the aircraft has no weapon. With a single grade, {0} is passed over,
        // but in {0, 12} or with several grades the 0 is looked up like any other id.
        for (const std::vector<int>* grade : a.bulletIds)
            for (int b : *grade)
                if (b != 0 || a.bulletIds.size() > 1 || grade->size() > 1)
                    ref(g.getBulletData(b) != nullptr, "weapon " + std::to_string(b) + " of " + by);
        for (int w : a.wingmanIds) ref(g.getWingmanData(w) != nullptr, "wingman " + std::to_string(w) + " of " + by);
        sound(a.blastMusicId, by);
    };
    for (const TAircraftData* a : g.playerList) aircraft(*a, "player plane");
    for (const TAircraftData* a : g.enemyList) aircraft(*a, "enemy");
    for (const TAircraftData* a : g.wingmanList) aircraft(*a, "wingman");
    ref(g.getWingmanData(g.getWingmanId()) != nullptr, "the KILLER pick-up's WINGMAN_ID names a wingman");

    static const std::set<std::string> patterns = {"SIMPLE", "SIMPLE_TWO", "SIMPLE_CUSTOM", "AIM",
                                                   "PARALLEL", "AIM_PARALLEL", "CUSTOM", "MISSILE"};
    for (const TBulletData* b : g.bulletList) {
        std::string by = "weapon " + std::to_string(b->id);
        ref(patterns.count(b->type) == 1, by + " has a known TYPE (" + b->type + ")");
        ref(!b->styleFrames.empty(), by + " has a picture (STYLE_ANI_ID)");
        sound(b->musicId, by);
        // What a weapon must carry depends on its pattern. A missile needs its seven attributes
        // and a CUSTOM weapon its scripted shots; neither needs a speed of its own. The other
        // patterns need one, SIMPLE and SIMPLE_TWO by the separate test further down.
        if (b->type == "MISSILE")
            for (const char* key : {"CNT", "ANGLE", "OFFSET_X", "MISSILE_VELOCITY", "MISSILE_ACCEL",
                                    "MISSILE_TURN_RATE", "MISSILE_MAX_ANGLE"})
                ref(b->attrs.count(key) == 1, by + " carries " + key);
        else if (b->type == "CUSTOM")
            ref(!b->customs.empty(), by + " has scripted shots");
        else if (b->type != "SIMPLE" && b->type != "SIMPLE_TWO")
            ref(b->speed > 0, by + " has a SPEED");
        // count() is tested first because at() throws when the key is absent. A CNT of 1 fails,
        // and 2 passes.
        if (b->type == "PARALLEL" || b->type == "AIM_PARALLEL")
            ref(b->attrs.count("CNT") && b->attrs.at("CNT") >= 2, by + " fires a row (CNT of 2 or more)");
        if (b->type == "SIMPLE" || b->type == "SIMPLE_TWO") ref(b->speed > 0, by + " has a SPEED");
        // Runs for every pattern; a weapon without scripted shots has an empty list and adds no
        // checks.
        for (const TBulletCustomData* c : b->customs) ref(c->speed > 0, by + " scripted shots have a SPEED");
    }
    for (const TRewardData* r : g.rewardList) {
        ref(!r->styleFrames.empty(), "pick-up " + std::to_string(r->id) + " has a picture");
        sound(r->musicId, "pick-up " + std::to_string(r->id));
    }
    // A drop group is a list of pick-up ids, and each entry must name an existing pick-up.
    for (const auto& [id, entries] : g.rewardGroupMap)
        for (const TRewardGroupData* e : entries)
            ref(g.getRewardData(e->rewardId) != nullptr,
                "pick-up " + std::to_string(e->rewardId) + " of drop group " + std::to_string(id));
    for (const TTrackData* t : g.trackList) {
        std::string by = "track " + std::to_string(t->id);
        ref(!t->segments.empty(), by + " has segments");
        for (const TPos& p : t->segments) ref(p.type == "LINE" || p.type == "BESSEL", by + " segment types");
    }
    for (const TBossData* b : g.bossList) {
        std::string by = "boss " + std::to_string(b->id);
        ref(g.getEnemyData(b->aircraftId) != nullptr, by + " names an enemy aircraft");
        ref(!b->armatureName.empty(), by + " names an armature");
        // The first phase must have at least one step. front() is reached only when the list is
        // not empty; later phases may have no steps.
        ref(!b->hpActions.empty() && !b->hpActions.front().actions.empty(), by + " has a first step");
        sound(b->musicId, by);
        for (const TBossHpActionData& phase : b->hpActions)
            for (const TBossActionGroupData& step : phase.actions) {
                ref(!step.actionName.empty(), by + " step names a movement of its armature");
                // 0 means that the step names no bullet-grade group, so there is nothing to look
                // up.
                if (step.bulletGradeId != 0)
                    ref(g.getBulletGradeData(step.bulletGradeId) != nullptr,
                        by + " step names bullet-grade group " + std::to_string(step.bulletGradeId));
            }
    }
    for (const TLevelData* l : g.levelList) {
        std::string by = "level " + std::to_string(l->id);
        ref(!l->enemies.empty(), by + " has an enemy schedule");
        // The last row of the schedule has to be a boss, type 2. An empty schedule breaks this
        // rule and the one before it, and gives two lines.
        ref(!l->enemies.empty() && l->enemies.back().type == 2, by + " ends with a boss");
        sound(l->musicId, by);
        for (const TLevelEnemyData& e : l->enemies) {
            std::string row = by + " row " + std::to_string(e.seq);
            ref(g.getTrackData(e.trackId) != nullptr, row + " names a track");
            // Type 1 takes its id from the enemies and type 2 from the bosses. Any other type
            // fails the second test, so a row of type 3 is reported as not naming a boss.
            if (e.type == 1)
                ref(g.getEnemyData(e.enemyId) != nullptr, row + " names an enemy");
            else
                ref(e.type == 2 && g.getBossData(e.enemyId) != nullptr, row + " names a boss");
        }
    }
    // These two are minimum counts: more than six items, or more than ten grades, pass as well.
    ref(g.reinforceList.size() >= 6, "six reinforcement items");
    for (const TReinforceData* r : g.reinforceList)
        ref(r->grades.size() >= 10, "reinforcement " + std::to_string(r->id) + " has ten grades");
    // Compares the ids with 1, 2, 3 in turn. With 1, 2, 4, 5 both 4 and 5 are off, but the text is
    // the same, so the report shows one line.
    int expected = 1;
    for (const auto& [id, a] : g.achievementMap) ref(id == expected++, "achievement ids run 1..N without gaps");
}

}  // namespace

int runCheck(const ToolOptions& options)
{
    TempWritableDir dir;
    // The configuration has to be loaded before GlobalData is read; if that fails there is nothing
    // to check, and the result is 1.
    if (!loadConfiguration(dir)) return 1;
    const GlobalData& g = *GlobalData::getInstance();
    Audit audit;

    fs::path root = engine::FileUtils::getInstance()->getResourceRoot();
    // The resource root may be the folder that holds res/ or the resource folder itself.
    fs::path res = fs::is_directory(root / "res") ? root / "res" : root;
    SheetScan scan = scanPlists(res, audit);

    // Names the code fixes.
    for (const char* sheet : AssetNames::kLoadingSheets) {
        // A loading sheet is named without an extension and stands for two files, the picture and
        // its plist.
        checkFile(audit, std::string(sheet) + ".png", "the loading screen");
        checkFile(audit, std::string(sheet) + ".plist", "the loading screen");
    }
    for (const char* frame : AssetNames::kSpriteFrames) checkFrame(audit, scan.frames, frame, "the game's code");
    for (const char* file : AssetNames::kFiles) checkFile(audit, file, "the game's code");
    for (const char* file : AssetNames::kFiles)
        if (fs::path(file).extension() == ".fnt") checkFontPages(audit, file);

    // Particle textures.
    for (const auto& [plist, texture] : scan.particleTextures) {
        // A texture may lie beside its plist or anywhere the engine's search finds it; it is
        // missing only when both fail.
        audit.checked();
        if (!fs::exists(fs::path(plist).parent_path() / texture) && resolve(texture).empty())
            audit.missing("particle texture", texture, plist);
    }

    // Names the database holds.
    for (const auto& [id, animation] : g.animationMap)
        for (const std::string& frame : animation->frames)
            checkFrame(audit, scan.frames, frame, "animation " + std::to_string(id));
    for (const auto& [id, bar] : g.hpBarMap) {
        checkFrame(audit, scan.frames, bar->background, "hit-point bar " + std::to_string(id));
        checkFrame(audit, scan.frames, bar->foreground, "hit-point bar " + std::to_string(id));
    }
    // The prompt picture is optional, so an empty name is passed over. A level's background is
    // not: checkFile reports an empty one.
    for (const TRewardData* reward : g.rewardList)
        if (!reward->prompt.empty()) checkFrame(audit, scan.frames, reward->prompt, label("pick-up", *reward));
    for (const TLevelData* level : g.levelList) checkFile(audit, level->background, label("level", *level));
    for (const TMusicData* music : g.musicList)
        if (!music->filename.empty()) checkFile(audit, soundPath(music->filename), label("sound", *music));
    for (const TArmatureData* armature : g.armatureList) {
        checkFile(audit, armature->pngFile, label("armature", *armature));
        checkFile(audit, armature->plistFile, label("armature", *armature));
        checkFile(audit, armature->jsonFile, label("armature", *armature));
        // Comes after the file checks because it returns without a word when the skeleton file is
        // missing.
        checkArmatureSkeleton(audit, *armature);
    }
    checkReferences(audit, g);

    // What the loader's first-wins rule would hide: duplicate keys and dangling references.
    audit.checked();
    // This reads the database file itself instead of the loaded records, in which the second of
    // two rows with one id is already gone.
    for (const std::string& p : datacheck::checkDatabaseFile(resolve(DbConstants::DbFilePath))) audit.problem(p);
    // The exit code is 0 when nothing was found and 1 otherwise, so a build or script can stop on
    // it.
    return audit.report();
}
