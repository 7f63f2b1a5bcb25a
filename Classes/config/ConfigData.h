#pragma once

// The configuration records: plain structures whose fields are named after the database columns.
// The store (GlobalData) owns every record; game objects take their own copies with clone().

#include <map>
#include <string>
#include <vector>

// ---- media ----

struct TAnimationData {
    int id = 0;
    float duration = 0;  // time each frame is shown, in seconds
    // In SEQ order, as the loader appends them.
    std::vector<std::string> frames;
};

struct TArmatureData {
    int id = -1;
    std::string name;
    // Each of the three file names is empty when the loader refused the path the database gave.
    std::string pngFile;
    std::string plistFile;
    std::string jsonFile;
    std::string defaultAction;
    std::map<int, std::string> actions;  // "ARMATURE_ACTION" id -> action name
};

struct TMusicData {
    int id = 0;
    std::string filename;
    int isEffect = 0;
};

// Carries no id, since the id is its key in the store. Aircraft records copy the two texts and
// keep no pointer to it.
struct THpBarData {
    std::string background;
    std::string foreground;
};

// ---- aircraft, weapons ----

struct TAircraftData {
    int id;
    std::string name;
    std::vector<std::string> styleFrames;
    float styleAniDura;
    int hp;
    // Loaded from the same HP column as hp, so the two start out equal.
    int maxHp;
    // The column is parsed as an integer, so a fraction is lost.
    float defence;
    int attack;
    float bodyCenterX, bodyCenterY;
    float bodySizeW, bodySizeH;
    std::string hpbarBackground;
    std::string hpbarForeground;
    float hpbarOffsetX, hpbarOffsetY;
    // Holds at least one grade after loading: without a grade table the single BULLET_ID becomes
    // the only grade.
    std::vector<std::vector<int>*> bulletIds;  // weapon ids per grade; the inner lists are owned
    std::vector<std::string> fireFrames;
    float fireAniDura;
    int fireOnTop;
    float fireOffsetX, fireOffsetY;
    float startPosX, startPosY;
    // Aircraft ids of the wingman group the row names; empty when there is no such group.
    std::vector<int> wingmanIds;
    std::vector<std::string> blastFrames;
    float blastAniDura;
    int blastMusicId;
    // Whole numbers, unlike the float attributes of bullets and rewards.
    std::map<std::string, int> attrs;

    TAircraftData();
    TAircraftData(const TAircraftData& src);             // deep, as clone
    TAircraftData& operator=(const TAircraftData& src);  // deep, as clone
    ~TAircraftData();

    void clone(const TAircraftData& src);
    void reset();

private:
    void clearGrades();
};

struct TBulletCustomData {
    float time = 0;
    float x = 0;
    float y = 0;
    float speed = 0;
    float angle = 0;
};

struct TBulletData {
    int id;
    std::string name;
    std::string type;
    std::vector<std::string> styleFrames;
    float styleAniDura;
    int topOfAircraft;
    int musicId;
    int attack;
    float interval;
    float interval2;
    int interval2Cnt;
    int count;
    // The column is read as a real number and cut to an int: 350.9 becomes 350.
    int speed;
    float delay;
    float bodyCenterX, bodyCenterY, bodySizeW, bodySizeH;
    float angle;
    float originOffsetX, originOffsetY;
    std::vector<std::string> blastFrames;
    float blastAniDura;
    std::vector<std::string> fireFrames;
    float fireAniDura;
    int fireOnTop;
    float fireOffsetX, fireOffsetY;
    std::map<std::string, float> attrs;
    // In ascending TIME. The pointers of a copied record dangle once the store has been emptied.
    std::vector<TBulletCustomData*> customs;  // shared with the store, never deleted by a record

    TBulletData();
    void clone(const TBulletData& src);
    void reset();
};

// ---- tracks, levels, bosses ----

struct TPos {
    float dura = 0;
    // Loses its fraction on loading while y keeps it: a row with 10.5 in both gives 10 and 10.5.
    float x = 0;
    float y = 0;
    std::string type;
    float ctrlX1 = 0, ctrlY1 = 0, ctrlX2 = 0, ctrlY2 = 0;
};

struct TTrackData {
    int id = -1;
    std::string name;
    int loop = 0;
    float startPosX = 0, startPosY = 0;
    std::vector<TPos> segments;
};

struct TRewardGroupData {
    int rewardId = 0;
    int cnt = 0;
    // The chance of this entry's own draw, not a share of the list: the entries of a list need not
    // add up to 1.
    float probability = 0;
};

struct TLevelEnemyData {
    int seq = 0;
    float time = 0;
    int pause = 0;
    int enemyId = 0;
    int type = 0;
    int bulletId = 0;
    int trackId = 0;
    int repeat = 0;
    float interval = 0;
    int score = 0;
    int money = 0;
    // Empty when the row's REWARD_GROUP_ID names no group; such an enemy drops nothing but its
    // coins.
    std::vector<TRewardGroupData*> rewards;  // shared with the store

    void clone(const TLevelEnemyData& src);
};

struct TLevelData {
    int id = -1;
    std::string name;
    // A single file: of several background rows the one with the highest ZORDER stays.
    std::string background;
    int musicId = -1;
    std::vector<TLevelEnemyData> enemies;
};

struct TBossBurningData {
    float hpPercent = 0;
    float x = 0;
    float y = 0;
};

struct TBossActionGroupData {
    int seq = 0;
    // Empty when the boss has no armature or the armature has no action of that id.
    std::string actionName;
    int noDie = 0;
    float delay = 0;
    int repeat = 0;
    int bulletGradeId = 0;
    int bulletFlag = 0;

    TBossActionGroupData() = default;
    TBossActionGroupData(const TBossActionGroupData& src) = default;
    TBossActionGroupData& operator=(const TBossActionGroupData& src) = default;
};

struct TBossHpActionData {
    int hpThreshold = 0;
    int seq = 0;
    float delay = 0;
    int repeat = 0;
    std::vector<TBossActionGroupData> actions;
};

struct TBossData {
    int id = -1;
    int aircraftId = -1;
    int musicId = -1;
    std::vector<TBossBurningData> burnings;
    // Highest HP_THRESHOLD first, and by SEQ among equal ones.
    std::vector<TBossHpActionData> hpActions;
    std::string armatureName;
};

// ---- rewards, reinforcements, achievements, goods ----

struct TRewardData {
    int id;
    std::string name;
    std::string type;
    std::vector<std::string> styleFrames;
    float styleAniDura;
    std::string prompt;
    int musicId;
    float speed;
    float maxSpeed;
    float radius;
    float lifeTime;
    float bodyCenterX, bodyCenterY, bodySizeW, bodySizeH;
    // When a key occurs in several rows, the first one read counts.
    std::map<std::string, float> attrs;

    TRewardData();
    void clone(const TRewardData& src);
    void reset();
};

struct TReinforceGradeData {
    int grade = 0;
    int money = 0;
    std::string key;  // "reinforce_value_" + the row's "KEY"
    float value = 0;
    std::string remark;
};

struct TReinforceData {
    int id = -1;
    std::string name;
    std::string key;
    // This holds only while the rows count up from 1 without a gap: grades 1, 2 and 4 would put
    // grade 4 at entry 2.
    std::vector<TReinforceGradeData> grades;  // grade n is entry n - 1
};

struct TAchievementData {
    int id = 0;
    std::string name;
    std::string remark;
    std::string key;
    int value = 0;
    std::string rewardName;
    std::string rewardKey;
    int rewardValue = 0;
    // Not read from the database, so loading the store again sets both run-time fields back to 0.
    int finished = 0;  // run-time state
    int received = 0;  // run-time state
};

struct TGoodsData {
    int id = 0;
    // The store's key for the record; later rows with the same text are ignored.
    std::string goods;
    int price = 0;
    std::string currency;
    std::string remark;
};
