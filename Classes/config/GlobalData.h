#pragma once

#include "Common/DbHelper.h"
#include "config/ConfigData.h"

#include <map>
#include <string>
#include <vector>

// The read-only home of all game tuning: loads every configuration table once (on the loading
// worker) and answers lookups for the rest of the run. Records are owned here; callers get
// non-owning pointers. Lookups return null on a miss and the caller logs.
class GlobalData {
public:
    static GlobalData* getInstance();
    virtual ~GlobalData();

    // 1 when every table loaded; the database is closed either way.
    int initialize();
    // Deletes every record and empties every table.
    void destory();

    // Settings from "PARAMETER"; the log facility is switched from logFlag when they are read.
    int logFlag = 0;
    int defaultLife = 0;
    int defaultKiller = 0;
    int defaultShield = 0;
    int defaultPlayer = 0;

    std::vector<TArmatureData*> armatureList;
    std::vector<TAircraftData*> playerList;
    std::vector<TAircraftData*> enemyList;
    std::vector<TAircraftData*> wingmanList;
    std::vector<TBossData*> bossList;
    std::vector<TBulletData*> bulletList;
    std::vector<TTrackData*> trackList;
    std::vector<TRewardData*> rewardList;
    std::vector<TLevelData*> levelList;
    std::vector<TMusicData*> musicList;
    std::vector<TReinforceData*> reinforceList;
    std::map<std::string, std::string> parameterMap;
    std::map<int, TAchievementData*> achievementMap;
    std::map<int, std::vector<std::vector<int>>> bulletGradeMap;
    std::map<int, TAnimationData*> animationMap;
    std::map<int, std::vector<int>> wingmanGroupMap;
    std::map<int, THpBarData*> hpBarMap;
    std::map<int, std::vector<TRewardGroupData*>> rewardGroupMap;
    std::map<std::string, TGoodsData*> goodsMap;

    // Lookups; the first record with a given id wins.
    TAircraftData* getPlayerData(int id) const;
    TAircraftData* getEnemyData(int id) const;
    TAircraftData* getWingmanData(int id) const;
    TBulletData* getBulletData(int id) const;
    TRewardData* getRewardData(int id) const;
    TRewardData* getRewardData(const char* type) const;
    TArmatureData* getArmatureData(int id) const;
    TBossData* getBossData(int id) const;
    TTrackData* getTrackData(int id) const;
    TLevelData* getLevelData(int id) const;
    TMusicData* getMusic(int id) const;
    const std::vector<std::vector<int>>* getBulletGradeData(int id) const;
    // Sets duration and appends the frames (without clearing); 0 and nothing touched for an unknown id.
    int getAnimation(int id, float& duration, std::vector<std::string>& frames) const;
    // "WINGMAN_ID" of the first "KILLER" pick-up; -1 without one.
    int getWingmanId() const;

    // The stored text, or `def` itself. Keep the result only as long as `def` lives.
    const std::string& getParameter(const std::string& key, const std::string& def) const;
    static int getParameterValue(const std::map<std::string, std::string>& map, const char* name, int def);
    static const std::string& getValue(const DbRecord& row, const char* column);
    static int getValueToInt(const DbRecord& row, const char* column);
    static float getValueToFloat(const DbRecord& row, const char* column);

    // The application's version, from the platform side.
    std::string getVersionName();
    int getVersionCode();

    // Table loaders, in the order initialize runs them; each 1 on success, 0 on failure.
    int initGlobal();
    int initMusic();
    int initAnimation();
    int initArmature();
    int initBulletGrade();
    int initBullet();
    int initHpBar();
    int initWingman();
    int initPlayer();
    int initEnemy();
    int initBoss();
    int initReward();
    int initTrack();
    int initLevel();
    int initAchievement();
    int initReinforce();
    int initGoods();
    int initAircraft(const char* type, std::vector<TAircraftData*>& list);

protected:
    GlobalData() = default;
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;
};
