/*
 * Loads the configuration database into records in memory and answers lookups on them by id, type
 * or key. initialize empties the store, opens the database, runs a fixed list of loader steps,
 * stops at the first that fails and closes the database again; the lookups read memory only. Links
 * between tables are resolved while loading, so a step relies on what earlier steps have stored.
 * The store owns its records until destory, and pointers it has handed out are invalid after that.
 */
#include "config/GlobalData.h"

#include "Common/Utils.h"
#include "JavaBridge.h"
#include "base/Types.h"
#include "platform/FileUtils.h"

#include <cstdio>
#include <cstring>

namespace {

// Owns one query's rows for the length of a loader step.
class Rows {
public:
    Rows() : rows_(new DbResultSet()) {}
    // Runs on each way out of a loader, the early returns included. References returned by asText
    // for these rows are invalid from here on.
    ~Rows() { DbHelper::freeResultSet(rows_); }
    // A copy would hand the same result set to freeResultSet twice.
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    DbResultSet* get() { return rows_; }
    size_t size() const { return rows_->size(); }
    DbResultSet::const_iterator begin() const { return rows_->begin(); }
    DbResultSet::const_iterator end() const { return rows_->end(); }

private:
    DbResultSet* rows_;
};

DbHelper* db() { return DbHelper::getInstance(); }

// The whole table, no conditions, no ordering.
int readWhole(const char* table, Rows& rows) { return db()->getRecord(table, rows.get(), nullptr, nullptr); }

// Each pair in `order` is a column and its direction. Loaders that append rows to a record's list
// rely on it, because they do not sort afterwards.
int readOrdered(const char* table, Rows& rows, const DbKeyMap& order)
{
    return db()->getRecord(table, rows.get(), nullptr, &order);
}

int asInt(const DbRecord& row, const char* column) { return GlobalData::getValueToInt(row, column); }
float asFloat(const DbRecord& row, const char* column) { return GlobalData::getValueToFloat(row, column); }
const std::string& asText(const DbRecord& row, const char* column) { return GlobalData::getValue(row, column); }

// A file the database names; "" (and a log line) when it would be read from outside the resources.
std::string fileName(const DbRecord& row, const char* table, const char* column)
{
    const std::string& name = asText(row, column);
    // An empty name is returned before the path check, so a column left blank is not tested as a
    // path.
    if (name.empty() || engine::FileUtils::getInstance()->isResourcePath(name, std::string(table) + "." + column))
        return name;
    return std::string();
}

// Parsed as an integer, kept as float: a fraction is dropped.
float asIntegerFloat(const DbRecord& row, const char* column) { return static_cast<float>(asInt(row, column)); }

// Parsed as a real number, kept as int with the fraction dropped (clamped instead of overflowing).
int asTruncatedInt(const DbRecord& row, const char* column) { return engine::clampToInt(asFloat(row, column)); }

// Searches from the front, so of two records with the same id the one loaded first is found. Null
// when there is none, which the lookups by id pass on to their callers.
template <typename T>
T* findById(const std::vector<T*>& list, int id)
{
    for (T* record : list)
        if (record->id == id) return record;
    return nullptr;
}

// Deletes the records and then empties the list, so that no dangling pointers stay behind and a
// second call finds nothing to delete.
template <typename T>
void deleteAll(std::vector<T*>& list)
{
    for (T* record : list) delete record;
    list.clear();
}

// The same for maps whose values are owned pointers. Maps of plain values, such as parameterMap,
// are just cleared.
template <typename K, typename T>
void deleteAll(std::map<K, T*>& map)
{
    for (auto& entry : map) delete entry.second;
    map.clear();
}

// GBK, as the platform side has always logged them: "this function exists", "this function does not
// exist", "Java function finished".
const char* const kJniFound = "jni:\xb4\xcb\xba\xaf\xca\xfd\xb4\xe6\xd4\xda";
const char* const kJniMissing = "jni:\xb4\xcb\xba\xaf\xca\xfd\xb2\xbb\xb4\xe6\xd4\xda";
const char* const kJniFinished = "jni-java\xba\xaf\xca\xfd\xd6\xb4\xd0\xd0\xcd\xea\xb1\xcf";

}  // namespace

// A function-local static is initialised once even when two threads arrive together. The object is
// not deleted at exit, so it is still there while other statics are being destroyed.
GlobalData* GlobalData::getInstance()
{
    // The loading worker and the main thread's log calls may both get here first.
    static GlobalData* instance = new GlobalData();
    return instance;
}

GlobalData::~GlobalData() { destory(); }

// Gives 1 when the steps have all succeeded and 0 otherwise. After a failure the records loaded so
// far stay in the store until the next initialize or destory.
int GlobalData::initialize()
{
    // Makes a second call a reload instead of doubling the lists. Pointers fetched from the store
    // before it are invalid afterwards.
    destory();
    if (!db()->open()) return 0;  // open() has said why

    struct Step {
        const char* name;
        int (GlobalData::*load)();
    };
    // The order matters. Bullets and aircraft call getAnimation; aircraft also read the hp bars,
    // weapon grades and wingman groups; bosses need the armatures; levels take their drop lists
    // from the rewards step. A step moved ahead of its source would not fail: it would quietly
    // leave those fields empty or at their fallback.
    static const Step steps[] = {
        {"initGlobal", &GlobalData::initGlobal},           {"initMusic", &GlobalData::initMusic},
        {"initAnimation", &GlobalData::initAnimation},     {"initArmature", &GlobalData::initArmature},
        {"initBulletGrade", &GlobalData::initBulletGrade}, {"initBullet", &GlobalData::initBullet},
        {"initHpBar", &GlobalData::initHpBar},             {"initWingman", &GlobalData::initWingman},
        {"initPlayer", &GlobalData::initPlayer},           {"initEnemy", &GlobalData::initEnemy},
        {"initBoss", &GlobalData::initBoss},               {"initReward", &GlobalData::initReward},
        {"initTrack", &GlobalData::initTrack},             {"initLevel", &GlobalData::initLevel},
        {"initAchievement", &GlobalData::initAchievement}, {"initReinforce", &GlobalData::initReinforce},
        {"initGoods", &GlobalData::initGoods},
    };
    int result = 1;
    for (const Step& step : steps) {
        if (!(this->*step.load)()) {
            GAME_ERROR("Configuration load failed in %s: its table is missing, empty or unreadable", step.name);
            result = 0;
            break;
        }
    }
    // Reached after a failed step as well, as the loop is left with break and not with return.
    db()->close();
    return result;
}

// Serves as the destructor's body and as the first act of initialize, so it has to leave a store
// that can be filled again. A container added to the class must be emptied here, and its records
// deleted if it owns them.
void GlobalData::destory()
{
    logFlag = 0;
    // Switches the log off too; initGlobal sets it again from the parameter `log`.
    setWriteLog(false);
    defaultLife = defaultKiller = defaultShield = defaultPlayer = 0;
    deleteAll(armatureList);
    deleteAll(playerList);
    deleteAll(enemyList);
    deleteAll(wingmanList);
    deleteAll(bossList);
    // The custom records go first: a bullet does not delete them, and once the bullets are gone no
    // pointer to them is left.
    for (TBulletData* bullet : bulletList)
        for (TBulletCustomData* custom : bullet->customs) delete custom;
    deleteAll(bulletList);
    deleteAll(trackList);
    deleteAll(rewardList);
    deleteAll(levelList);
    deleteAll(musicList);
    deleteAll(reinforceList);
    parameterMap.clear();
    deleteAll(achievementMap);
    bulletGradeMap.clear();
    deleteAll(animationMap);
    wingmanGroupMap.clear();
    deleteAll(hpBarMap);
    // The level entries held copies of these pointers and did not delete them, so each drop entry
    // is freed once, through the map that owns it.
    for (auto& group : rewardGroupMap)
        for (TRewardGroupData* entry : group.second) delete entry;
    rewardGroupMap.clear();
    deleteAll(goodsMap);
}

// ---- lookups ----

TAircraftData* GlobalData::getPlayerData(int id) const { return findById(playerList, id); }
TAircraftData* GlobalData::getEnemyData(int id) const { return findById(enemyList, id); }
TAircraftData* GlobalData::getWingmanData(int id) const { return findById(wingmanList, id); }
TBulletData* GlobalData::getBulletData(int id) const { return findById(bulletList, id); }
TRewardData* GlobalData::getRewardData(int id) const { return findById(rewardList, id); }
TArmatureData* GlobalData::getArmatureData(int id) const { return findById(armatureList, id); }
TBossData* GlobalData::getBossData(int id) const { return findById(bossList, id); }
TTrackData* GlobalData::getTrackData(int id) const { return findById(trackList, id); }
TLevelData* GlobalData::getLevelData(int id) const { return findById(levelList, id); }
TMusicData* GlobalData::getMusic(int id) const { return findById(musicList, id); }

TRewardData* GlobalData::getRewardData(const char* type) const
{
    // Comparing a std::string with a null pointer is undefined, so a null type is turned away
    // before the search.
    if (!type) return nullptr;
    for (TRewardData* reward : rewardList)
        if (reward->type == type) return reward;
    return nullptr;
}

// Points into the map itself and is valid until the store is emptied. Null for an unknown id,
// which initAircraft takes as the sign to fall back on a single weapon.
const std::vector<std::vector<int>>* GlobalData::getBulletGradeData(int id) const
{
    auto it = bulletGradeMap.find(id);
    return it == bulletGradeMap.end() ? nullptr : &it->second;
}

// Appends to `frames` and does not clear it, so the caller passes an empty list. For an unknown id
// it returns 0 and leaves both outputs alone, so a new record keeps duration 0 and no frames.
// Otherwise the result is the number of frames added.
int GlobalData::getAnimation(int id, float& duration, std::vector<std::string>& frames) const
{
    auto it = animationMap.find(id);
    if (it == animationMap.end()) return 0;
    duration = it->second->duration;
    frames.insert(frames.end(), it->second->frames.begin(), it->second->frames.end());
    return static_cast<int>(it->second->frames.size());
}

// The id is an attribute of the first KILLER pick-up. -1 means that there is no such pick-up or
// that it lacks the attribute; only the second case is logged.
int GlobalData::getWingmanId() const
{
    TRewardData* killer = getRewardData("KILLER");
    if (!killer) return -1;
    auto it = killer->attrs.find("WINGMAN_ID");
    if (it == killer->attrs.end()) {
        GAME_LOG("The KILLER pick-up %d has no WINGMAN_ID", killer->id);
        return -1;
    }
    // Reward attributes are floats, so the id has to be turned back into an int; a float holds
    // whole numbers exactly up to 16777216.
    return engine::clampToInt(it->second);
}

// The result refers to the stored text or to `def` itself. A temporary given as `def` is gone at
// the end of the calling expression, so a caller that keeps the result has to copy it.
const std::string& GlobalData::getParameter(const std::string& key, const std::string& def) const
{
    auto it = parameterMap.find(key);
    return it == parameterMap.end() ? def : it->second;
}

// `def` stands in for a missing name only. A name that is present goes through str2int whatever
// its text is, even when it is empty.
int GlobalData::getParameterValue(const std::map<std::string, std::string>& map, const char* name, int def)
{
    if (!name) return def;
    auto it = map.find(name);
    return it == map.end() ? def : str2int(it->second);
}

// A null or unknown column gives an empty text, so a loader can ask for a column the row does not
// have, but cannot tell it from a blank one. The text is static because the function returns a
// reference.
const std::string& GlobalData::getValue(const DbRecord& row, const char* column)
{
    static const std::string empty;
    if (!column) return empty;
    auto it = row.find(column);
    return it == row.end() ? empty : it->second;
}

int GlobalData::getValueToInt(const DbRecord& row, const char* column) { return str2int(getValue(row, column)); }

float GlobalData::getValueToFloat(const DbRecord& row, const char* column)
{
    return str2float(getValue(row, column));
}

// The bridge fills `name` and tells by its result whether it could. On failure the caller gets an
// empty string, whatever `name` then holds.
std::string GlobalData::getVersionName()
{
    std::string name;
    if (JavaBridge::getVersionName(name)) {
        GAME_LOG("%s", kJniFound);
        return name;
    }
    GAME_LOG("%s", kJniMissing);
    GAME_LOG("%s", kJniFinished);
    return "";
}

// A result of 0 means that the code could not be read.
int GlobalData::getVersionCode()
{
    int code = 0;
    if (JavaBridge::getVersionCode(code)) {
        GAME_LOG("%s", kJniFound);
        return code;
    }
    GAME_LOG("%s", kJniMissing);
    GAME_LOG("%s", kJniFinished);
    return 0;
}

// ---- parameters ----

int GlobalData::initGlobal()
{
    parameterMap.clear();
    Rows rows;
    // The row count is not tested: without parameters the step still succeeds, and the values
    // below fall back to 0.
    readWhole("PARAMETER", rows);
    // emplace keeps what is already there, so of two rows with the same KEY the first one read
    // counts.
    for (const DbRecord* row : rows) parameterMap.emplace(asText(*row, "KEY"), asText(*row, "VALUE"));
    logFlag = getParameterValue(parameterMap, "log", 0);
    // Only the value 1 turns the log on. As this is the first step, the setting already holds for
    // the messages of the steps after it.
    setWriteLog(logFlag == 1);
    defaultLife = getParameterValue(parameterMap, "life", 0);
    defaultKiller = getParameterValue(parameterMap, "killer", 0);
    defaultShield = getParameterValue(parameterMap, "shield", 0);
    defaultPlayer = getParameterValue(parameterMap, "player", 0);
    return 1;
}

// ---- media ----

int GlobalData::initMusic()
{
    Rows rows;
    if (readWhole("MUSIC", rows) < 1) return 0;
    for (const DbRecord* row : rows) {
        TMusicData* music = new TMusicData();
        music->id = asInt(*row, "ID");
        // A refused path leaves the name empty, but the record is still stored, so a lookup by id
        // finds it.
        music->filename = fileName(*row, "MUSIC", "FILENAME");
        music->isEffect = asInt(*row, "IS_EFFECT");
        musicList.push_back(music);
    }
    return 1;
}

int GlobalData::initAnimation()
{
    Rows rows;
    // An empty table does not fail this step: records that name an animation then simply get no
    // frames.
    readWhole("ANIMATION", rows);
    for (const DbRecord* row : rows) {
        int id = asInt(*row, "ID");
        if (animationMap.count(id)) continue;  // the first record wins
        TAnimationData* animation = new TAnimationData();
        animation->id = id;
        animation->duration = asFloat(*row, "DURATION");
        animationMap[id] = animation;
    }
    Rows files;
    // Sorted by animation and SEQ, so that appending gives each animation its frames in order.
    // Files of an unknown animation are skipped.
    readOrdered("ANIMATION_FILE", files, {{"ANIMATION_ID", "asc"}, {"SEQ", "asc"}});
    for (const DbRecord* row : files) {
        auto it = animationMap.find(asInt(*row, "ANIMATION_ID"));
        if (it != animationMap.end()) it->second->frames.push_back(asText(*row, "FILENAME"));
    }
    return 1;
}

int GlobalData::initArmature()
{
    Rows rows;
    if (readWhole("ARMATURE", rows) < 1) return 0;
    Rows actions;
    // Read once and searched again for each armature, which saves a query per armature. An
    // armature without actions still loads.
    readWhole("ARMATURE_ACTION", actions);
    for (const DbRecord* row : rows) {
        TArmatureData* armature = new TArmatureData();
        armature->id = asInt(*row, "ID");
        armature->name = asText(*row, "NAME");
        armature->pngFile = fileName(*row, "ARMATURE", "PNG_FILE");
        armature->plistFile = fileName(*row, "ARMATURE", "PLIST_FILE");
        armature->jsonFile = fileName(*row, "ARMATURE", "JSON_FILE");
        armature->defaultAction = asText(*row, "DEFAULT_ACTION");
        for (const DbRecord* action : actions)
            if (asInt(*action, "ARMATURE_ID") == armature->id)
                armature->actions.emplace(asInt(*action, "ID"), asText(*action, "ACTION_NAME"));
        armatureList.push_back(armature);
    }
    return 1;
}

int GlobalData::initHpBar()
{
    Rows rows;
    readWhole("HPBAR", rows);
    for (const DbRecord* row : rows) {
        int id = asInt(*row, "ID");
        // The first row of an id wins. Storing a second record under the same key would also lose
        // the only pointer to the first.
        if (hpBarMap.count(id)) continue;
        THpBarData* bar = new THpBarData();
        bar->background = asText(*row, "BACKGROUND");
        bar->foreground = asText(*row, "FOREGROUND");
        hpBarMap[id] = bar;
    }
    return 1;
}

// ---- weapons and aircraft ----

int GlobalData::initBulletGrade()
{
    char sql[200];
    // The grouping below relies on this order: the rows of an ID lie together, and within an ID
    // the rows of a GRADE.
    std::snprintf(sql, sizeof sql, "select * from %s order by %s asc, %s asc, %s asc", "BULLET_GRADE", "ID", "GRADE",
                  "BULLET_ID");
    Rows rows;
    db()->getRecordBySql(sql, rows.get());
    int previousGrade = -1;
    for (const DbRecord* row : rows) {
        int id = asInt(*row, "ID");
        int grade = asInt(*row, "GRADE");
        int bulletId = asInt(*row, "BULLET_ID");
        // Rows of ID, GRADE and BULLET_ID (1,1,10), (1,1,11), (1,2,12) become {{10, 11}, {12}}
        // under id 1: the first opens the id, the second has the same grade and joins the last
        // list, the third changes the grade and opens a new list. The id is tested first, so a new
        // id starts its own list even when its first grade equals the previous row's. Grade
        // numbers are not kept: grades 1 and 3 become entries 0 and 1.
        auto it = bulletGradeMap.find(id);
        if (it == bulletGradeMap.end())
            bulletGradeMap[id].push_back({bulletId});
        else if (previousGrade == -1 || previousGrade != grade)
            it->second.push_back({bulletId});
        else
            it->second.back().push_back(bulletId);
        previousGrade = grade;
    }
    return 1;
}

int GlobalData::initBullet()
{
    Rows rows;
    if (readOrdered("BULLET", rows, {{"ID", "ASC"}}) < 1) return 0;
    for (const DbRecord* row : rows) {
        TBulletData* bullet = new TBulletData();
        bullet->id = asInt(*row, "ID");
        bullet->name = asText(*row, "NAME");
        bullet->type = asText(*row, "TYPE");
        getAnimation(asInt(*row, "STYLE_ANI_ID"), bullet->styleAniDura, bullet->styleFrames);
        bullet->topOfAircraft = asInt(*row, "TOP_OF_AIRCRAFT");
        bullet->musicId = asInt(*row, "MUSIC_ID");
        bullet->attack = asInt(*row, "ATTACK");
        bullet->interval = asFloat(*row, "INTERVAL");
        bullet->interval2 = asFloat(*row, "INTERVAL_2");
        bullet->interval2Cnt = asInt(*row, "INTERVAL_2_CNT");
        bullet->count = asInt(*row, "COUNT");
        bullet->speed = asTruncatedInt(*row, "SPEED");
        bullet->delay = asFloat(*row, "DELAY");
        bullet->bodyCenterX = asFloat(*row, "BODY_CENTER_X");
        bullet->bodyCenterY = asFloat(*row, "BODY_CENTER_Y");
        bullet->bodySizeW = asFloat(*row, "BODY_SIZE_W");
        bullet->bodySizeH = asFloat(*row, "BODY_SIZE_H");
        bullet->angle = asFloat(*row, "ANGLE");
        bullet->originOffsetX = asFloat(*row, "ORIGIN_OFFSET_X");
        bullet->originOffsetY = asFloat(*row, "ORIGIN_OFFSET_Y");
        getAnimation(asInt(*row, "BLAST_ANI_ID"), bullet->blastAniDura, bullet->blastFrames);
        getAnimation(asInt(*row, "FIRE_ANI_ID"), bullet->fireAniDura, bullet->fireFrames);
        bullet->fireOnTop = asInt(*row, "FIRE_ON_TOP");
        bullet->fireOffsetX = asFloat(*row, "FIRE_OFFSET_X");
        bullet->fireOffsetY = asFloat(*row, "FIRE_OFFSET_Y");
        bulletList.push_back(bullet);
    }

    Rows attrs;
    readWhole("BULLET_ATTR", attrs);
    // The bullets have to be in the list by now, as each attribute row is handed to the bullet of
    // its id. Rows for an unknown bullet have no effect.
    for (const DbRecord* row : attrs) {
        int bulletId = asInt(*row, "BULLET_ID");
        for (TBulletData* bullet : bulletList)
            if (bullet->id == bulletId) bullet->attrs.emplace(asText(*row, "KEY"), asFloat(*row, "VALUE"));
    }

    Rows customs;
    // Sorted by TIME over the whole table: the rows of different bullets are mixed, but each
    // bullet receives its own in time order.
    readOrdered("BULLET_CUSTOM", customs, {{"TIME", "asc"}});
    for (const DbRecord* row : customs) {
        int bulletId = asInt(*row, "BULLET_ID");
        for (TBulletData* bullet : bulletList) {
            if (bullet->id != bulletId) continue;
            // Made anew for each matching bullet. If two bullets had the same id they would not
            // share a record, which destory would otherwise delete twice.
            TBulletCustomData* custom = new TBulletCustomData();
            custom->time = asFloat(*row, "TIME");
            custom->x = asFloat(*row, "X");
            custom->y = asFloat(*row, "Y");
            custom->speed = asFloat(*row, "SPEED");
            custom->angle = asFloat(*row, "ANGLE");
            bullet->customs.push_back(custom);
        }
    }
    return 1;
}

int GlobalData::initWingman()
{
    Rows rows;
    readWhole("WINGMAN", rows);
    // Has to come before initAircraft, which copies these groups into the aircraft; the player and
    // enemy steps read them as well. operator[] opens a group at its first row.
    for (const DbRecord* row : rows) wingmanGroupMap[asInt(*row, "ID")].push_back(asInt(*row, "AIRCRAFT_ID"));
    return initAircraft("WINGMAN", wingmanList);
}

int GlobalData::initPlayer() { return initAircraft("PLAYER", playerList); }

int GlobalData::initEnemy() { return initAircraft("ENEMY", enemyList); }

// Shared by players, enemies and wingmen, which differ only in the TYPE they select and the list
// they go to. Animations, hp bar, weapon grades and wingmen are looked up by id and copied into
// the record, so a finished aircraft no longer needs those maps. Without a row of the type the
// step fails.
int GlobalData::initAircraft(const char* type, std::vector<TAircraftData*>& list)
{
    Rows rows;
    if (db()->getRecordByKey("AIRCRAFT", rows.get(), "TYPE", type, nullptr, SORT_ASC) < 1) return 0;
    Rows attrs;
    readWhole("AIRCRAFT_ATTR", attrs);

    for (const DbRecord* row : rows) {
        TAircraftData* aircraft = new TAircraftData();
        aircraft->id = asInt(*row, "ID");
        aircraft->name = asText(*row, "NAME");
        aircraft->hp = asInt(*row, "HP");
        aircraft->maxHp = asInt(*row, "HP");
        aircraft->attack = asInt(*row, "ATTACK");
        aircraft->defence = asIntegerFloat(*row, "DEFENCE");
        aircraft->hpbarOffsetX = asFloat(*row, "HPBAR_OFFSET_X");
        aircraft->hpbarOffsetY = asFloat(*row, "HPBAR_OFFSET_Y");
        aircraft->bodyCenterX = asFloat(*row, "BODY_CENTER_X");
        aircraft->bodyCenterY = asFloat(*row, "BODY_CENTER_Y");
        aircraft->bodySizeW = asFloat(*row, "BODY_SIZE_W");
        aircraft->bodySizeH = asFloat(*row, "BODY_SIZE_H");
        aircraft->fireOnTop = asInt(*row, "FIRE_ON_TOP");
        aircraft->fireOffsetX = asFloat(*row, "FIRE_OFFSET_X");
        aircraft->fireOffsetY = asFloat(*row, "FIRE_OFFSET_Y");
        aircraft->startPosX = asIntegerFloat(*row, "START_POS_X");
        aircraft->startPosY = asIntegerFloat(*row, "START_POS_Y");

        getAnimation(asInt(*row, "STYLE_ANI_ID"), aircraft->styleAniDura, aircraft->styleFrames);
        getAnimation(asInt(*row, "BLAST_ANI_ID"), aircraft->blastAniDura, aircraft->blastFrames);
        getAnimation(asInt(*row, "FIRE_ANI_ID"), aircraft->fireAniDura, aircraft->fireFrames);

        aircraft->blastMusicId = asInt(*row, "BLAST_MUSIC_ID");

        auto bar = hpBarMap.find(asInt(*row, "HPBAR_ID"));
        if (bar != hpBarMap.end()) {
            aircraft->hpbarBackground = bar->second->background;
            aircraft->hpbarForeground = bar->second->foreground;
        }

        // The lists are copied because an aircraft deletes its own grades, while those in the map
        // serve other aircraft too.
        if (const auto* grades = getBulletGradeData(asInt(*row, "BULLET_GRADE_ID")))
            for (const std::vector<int>& grade : *grades) aircraft->bulletIds.push_back(new std::vector<int>(grade));
        // Covers an aircraft with no grade table, so that grade 0 exists. The braces make a list
        // of one element, the id; parentheses would make a list of that many zeros.
        if (aircraft->bulletIds.empty()) aircraft->bulletIds.push_back(new std::vector<int>{asInt(*row, "BULLET_ID")});

        auto wingmen = wingmanGroupMap.find(asInt(*row, "WINGMAN_ID"));
        if (wingmen != wingmanGroupMap.end()) aircraft->wingmanIds = wingmen->second;

        // The attribute table was read once before the loop and is searched for each aircraft;
        // rows of other aircraft are passed over.
        for (const DbRecord* attr : attrs)
            if (asInt(*attr, "AIRCRAFT_ID") == aircraft->id)
                aircraft->attrs.emplace(asText(*attr, "KEY"), asInt(*attr, "VALUE"));

        list.push_back(aircraft);
    }
    return 1;
}

// ---- bosses, tracks, levels ----

int GlobalData::initBoss()
{
    Rows rows;
    if (readWhole("BOSS", rows) < 1) return 0;
    for (const DbRecord* row : rows) {
        TBossData* boss = new TBossData();
        boss->id = asInt(*row, "ID");
        boss->aircraftId = asInt(*row, "AIRCRAFT_ID");
        boss->musicId = asInt(*row, "MUSIC_ID");
        int phaseGroup = asInt(*row, "HP_ACTION_ID");
        // May be null. The boss is still loaded then, with an empty armature name and empty action
        // names in its steps.
        TArmatureData* armature = getArmatureData(asInt(*row, "ARMATURE_ID"));
        if (armature) boss->armatureName = armature->name;

        char group[16];
        // The condition takes its value as text. The longest 32-bit number, -2147483648, needs 12
        // bytes with its terminator and fits.
        std::snprintf(group, sizeof group, "%d", phaseGroup);
        DbKeyMap where = {{"GROUP_ID", group}};
        // Highest threshold first, so the phases stand in the order in which falling hit points
        // would reach them; SEQ decides among equal thresholds.
        DbKeyMap order = {{"HP_THRESHOLD", "DESC"}, {"SEQ", "ASC"}};
        Rows phases;
        db()->getRecord("BOSS_HP_ACTION", phases.get(), &where, &order);
        for (const DbRecord* phaseRow : phases) {
            TBossHpActionData phase;
            phase.seq = asInt(*phaseRow, "SEQ");
            phase.hpThreshold = asInt(*phaseRow, "HP_THRESHOLD");
            phase.delay = asFloat(*phaseRow, "DELAY");
            phase.repeat = asInt(*phaseRow, "REPEAT");
            int stepGroup = asInt(*phaseRow, "ACTION_GROUP_ID");

            // Declared inside the loop, so the rows of one phase are freed before the next phase
            // is read.
            Rows steps;
            db()->getRecordByKey("BOSS_ACTION_GROUP", steps.get(), "GROUP_ID", stepGroup, "SEQ", SORT_ASC);
            for (const DbRecord* stepRow : steps) {
                TBossActionGroupData step;
                step.seq = asInt(*stepRow, "SEQ");
                if (armature) {
                    // Only the boss's own armature is searched, so an action id that belongs to
                    // another armature gives no name.
                    auto action = armature->actions.find(asInt(*stepRow, "ARMATURE_ACTION_ID"));
                    if (action != armature->actions.end()) step.actionName = action->second;
                }
                step.noDie = asInt(*stepRow, "NO_DIE");
                step.delay = asFloat(*stepRow, "DELAY");
                step.repeat = asInt(*stepRow, "REPEAT");
                step.bulletGradeId = asInt(*stepRow, "BULLET_GRADE_ID");
                step.bulletFlag = asInt(*stepRow, "BULLET_FLAG");
                phase.actions.push_back(step);
            }
            // Stores a copy, so the phase has to be complete with its actions by now.
            boss->hpActions.push_back(phase);
        }
        bossList.push_back(boss);
    }
    return 1;
}

int GlobalData::initTrack()
{
    Rows rows;
    if (readWhole("TRACK", rows) < 1) return 0;
    for (const DbRecord* row : rows) {
        TTrackData* track = new TTrackData();
        track->id = asInt(*row, "ID");
        track->name = asText(*row, "NAME");
        track->loop = asInt(*row, "LOOP");
        track->startPosX = asFloat(*row, "START_POS_X");
        track->startPosY = asFloat(*row, "START_POS_Y");
        trackList.push_back(track);
    }
    Rows segments;
    // Sorted by track and SEQ, so that appending puts the segments of a track in their order.
    readOrdered("TRACK_SEGMENT", segments, {{"TRACK_ID", "asc"}, {"SEQ", "asc"}});
    for (const DbRecord* row : segments) {
        TPos pos;
        pos.dura = asFloat(*row, "DURA");
        pos.x = asIntegerFloat(*row, "X");
        pos.y = asFloat(*row, "Y");
        pos.type = asText(*row, "TYPE");
        pos.ctrlX1 = asFloat(*row, "CTRL_X_1");
        pos.ctrlY1 = asFloat(*row, "CTRL_Y_1");
        pos.ctrlX2 = asFloat(*row, "CTRL_X_2");
        pos.ctrlY2 = asFloat(*row, "CTRL_Y_2");
        int trackId = asInt(*row, "TRACK_ID");
        for (TTrackData* track : trackList)
            if (track->id == trackId) track->segments.push_back(pos);
    }
    return 1;
}

int GlobalData::initLevel()
{
    Rows rows;
    if (readWhole("LEVEL", rows) < 1) return 0;
    for (const DbRecord* row : rows) {
        TLevelData* level = new TLevelData();
        level->id = asInt(*row, "ID");
        level->name = asText(*row, "NAME");
        level->musicId = asInt(*row, "MUSIC_ID");
        int backgroundGroup = asInt(*row, "BG_GROUP_ID");
        int enemyGroup = asInt(*row, "ENEMY_GROUP_ID");

        Rows backgrounds;
        db()->getRecordByKey("LEVEL_BACKGROUND", backgrounds.get(), "GROUP_ID", backgroundGroup, "ZORDER", SORT_ASC);
        // Each row replaces the one before, so the row with the highest ZORDER stays, even if its
        // path was refused and the name is empty. Without rows the background stays empty.
        for (const DbRecord* bg : backgrounds) level->background = fileName(*bg, "LEVEL_BACKGROUND", "FILENAME");

        Rows enemies;
        // Sorted by SEQ and not by TIME: the entries keep the order of their numbers even where
        // their times do not rise.
        db()->getRecordByKey("LEVEL_ENEMY", enemies.get(), "GROUP_ID", enemyGroup, "SEQ", SORT_ASC);
        for (const DbRecord* e : enemies) {
            TLevelEnemyData entry;
            entry.seq = asInt(*e, "SEQ");
            entry.time = asFloat(*e, "TIME");
            entry.pause = asInt(*e, "PAUSE");
            entry.enemyId = asTruncatedInt(*e, "ENEMY_ID");
            entry.type = asInt(*e, "TYPE");
            entry.bulletId = asInt(*e, "BULLET_ID");
            entry.trackId = asInt(*e, "TRACK_ID");
            entry.repeat = asInt(*e, "REPEAT");
            entry.interval = asFloat(*e, "INTERVAL");
            entry.score = asInt(*e, "SCORE");
            entry.money = asInt(*e, "MONEY");
            auto drops = rewardGroupMap.find(asInt(*e, "REWARD_GROUP_ID"));
            // Copies pointers, not entries: several enemies can name the same group and then share
            // its records, which is why a level must not delete them.
            if (drops != rewardGroupMap.end()) entry.rewards = drops->second;
            level->enemies.push_back(entry);
        }
        levelList.push_back(level);
    }
    return 1;
}

// ---- rewards and economy ----

int GlobalData::initReward()
{
    Rows rows;
    if (readWhole("REWARD", rows) < 1) return 0;
    for (const DbRecord* row : rows) {
        TRewardData* reward = new TRewardData();
        reward->id = asInt(*row, "ID");
        reward->name = asText(*row, "NAME");
        reward->type = asText(*row, "TYPE");
        getAnimation(asInt(*row, "STYLE_ANI_ID"), reward->styleAniDura, reward->styleFrames);
        reward->prompt = asText(*row, "PROMPT");
        reward->musicId = asInt(*row, "MUSIC_ID");
        reward->speed = asFloat(*row, "SPEED");
        reward->maxSpeed = asFloat(*row, "MAX_SPEED");
        reward->radius = asFloat(*row, "RADIUS");
        reward->lifeTime = asFloat(*row, "LIFE_TIME");
        reward->bodyCenterX = asFloat(*row, "BODY_CENTER_X");
        reward->bodyCenterY = asFloat(*row, "BODY_CENTER_Y");
        reward->bodySizeW = asFloat(*row, "BODY_SIZE_W");
        reward->bodySizeH = asFloat(*row, "BODY_SIZE_H");

        Rows attrs;
        // No order is asked for. If a key came twice, the row read first would count, because
        // emplace does not replace a value.
        db()->getRecordByKey("REWARD_ATTR", attrs.get(), "REWARD_ID", reward->id, nullptr, SORT_ASC);
        for (const DbRecord* attr : attrs) reward->attrs.emplace(asText(*attr, "KEY"), asFloat(*attr, "VALUE"));
        rewardList.push_back(reward);
    }
    Rows groups;
    // This table may be empty without failing the step; the enemies of the levels then have empty
    // drop lists.
    readWhole("REWARD_GROUP", groups);
    for (const DbRecord* row : groups) {
        TRewardGroupData* entry = new TRewardGroupData();
        entry->rewardId = asInt(*row, "REWARD_ID");
        entry->cnt = asInt(*row, "CNT");
        entry->probability = asFloat(*row, "PROBABILITY");
        // Entries keep the order in which the rows were read. chooseDrop tries them in that order,
        // so it has a part in the chances.
        rewardGroupMap[asInt(*row, "GROUP_ID")].push_back(entry);
    }
    return 1;
}

int GlobalData::initAchievement()
{
    Rows rows;
    if (readOrdered("ACHIEVEMENT", rows, {{"ID", "asc"}}) < 1) return 0;
    for (const DbRecord* row : rows) {
        int id = asInt(*row, "ID");
        // The first row of an id wins, and skipping before the allocation means there is no record
        // to free.
        if (achievementMap.count(id)) continue;
        TAchievementData* achievement = new TAchievementData();
        achievement->id = id;
        achievement->name = asText(*row, "NAME");
        achievement->remark = asText(*row, "REMARK");
        achievement->key = asText(*row, "KEY");
        achievement->value = asInt(*row, "VALUE");
        achievement->rewardName = asText(*row, "REWARD_NAME");
        achievement->rewardKey = asText(*row, "REWARD_KEY");
        achievement->rewardValue = asInt(*row, "REWARD_VALUE");
        achievementMap[id] = achievement;
    }
    return 1;
}

int GlobalData::initReinforce()
{
    Rows rows;
    if (readOrdered("REINFORCE", rows, {{"ID", "asc"}}) < 1) return 0;
    for (const DbRecord* row : rows) {
        TReinforceData* item = new TReinforceData();
        item->id = asInt(*row, "ID");
        item->name = asText(*row, "NAME");
        item->key = asText(*row, "KEY");
        reinforceList.push_back(item);
    }
    Rows grades;
    // Both tables are needed: items without any grade fail the step, although the items are
    // already in the list and stay there until destory.
    if (readOrdered("REINFORCE_GRADE", grades, {{"REINFORCE_ID", "asc"}, {"GRADE", "asc"}}) < 1) return 0;
    for (const DbRecord* row : grades) {
        TReinforceGradeData grade;
        grade.grade = asInt(*row, "GRADE");
        grade.money = asInt(*row, "MONEY");
        // A KEY of crystal_ratio, for instance, becomes reinforce_value_crystal_ratio, the name
        // under which dropFromEnemy asks GameData for the value.
        grade.key = "reinforce_value_" + asText(*row, "KEY");
        grade.value = asFloat(*row, "VALUE");
        grade.remark = asText(*row, "REMARK");
        int itemId = asInt(*row, "REINFORCE_ID");
        // The rows arrive in ascending GRADE, so appending puts the lowest grade first. A grade of
        // an unknown item is dropped.
        for (TReinforceData* item : reinforceList)
            if (item->id == itemId) item->grades.push_back(grade);
    }
    return 1;
}

int GlobalData::initGoods()
{
    Rows rows;
    if (readWhole("GOODS", rows) < 1) return 0;
    for (const DbRecord* row : rows) {
        // Refers to text inside the row, which lives as long as `rows`; the map key and the record
        // take their own copies.
        const std::string& name = asText(*row, "GOODS");
        if (goodsMap.count(name)) continue;
        TGoodsData* goods = new TGoodsData();
        goods->id = asInt(*row, "ID");
        goods->goods = name;
        goods->price = asInt(*row, "PRICE");
        goods->currency = asText(*row, "CURRENCY");
        goods->remark = asText(*row, "REMARK");
        goodsMap[name] = goods;
    }
    return 1;
}
