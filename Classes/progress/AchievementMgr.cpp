#include "progress/AchievementMgr.h"

#include "config/GlobalData.h"

AchievementMgr* AchievementMgr::getInstance()
{
    static AchievementMgr* mgr = new AchievementMgr;
    return mgr;
}

bool AchievementMgr::init()
{
    keyIndex.clear();
    pending.clear();
    showing = false;
    // The map is ordered by id, so every key's list comes out in ascending id.
    for (auto& kv : GlobalData::getInstance()->achievementMap) keyIndex[kv.second->key].push_back(kv.second);
    return !GlobalData::getInstance()->achievementMap.empty();
}
