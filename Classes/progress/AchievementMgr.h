#pragma once

#include <list>
#include <map>
#include <string>
#include <vector>

struct TAchievementData;

// Judges the achievements against the progress store and queues their banners.
class AchievementMgr {
public:
    static AchievementMgr* getInstance();
    virtual ~AchievementMgr() = default;

    // Groups the configured achievements by the progress key they watch; false when there are none.
    bool init();
    const std::map<std::string, std::vector<TAchievementData*>>& getKeyIndex() const { return keyIndex; }

private:
    AchievementMgr() = default;
    std::map<std::string, std::vector<TAchievementData*>> keyIndex;
    std::list<TAchievementData*> pending;
    bool showing = false;
};
