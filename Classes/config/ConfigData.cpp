/*
 * Gives the aircraft, bullet and reward records their neutral values and copies records. An
 * aircraft owns the inner lists of its weapon grades and so has a hand-written deep copy and a
 * destructor; the others hold plain values or pointers shared with the store, so plain assignment
 * is their clone. reset returns a record to the state it has after construction.
 */
#include "config/ConfigData.h"

#include <climits>

// ---- TAircraftData ----

TAircraftData::TAircraftData() { reset(); }

// The default constructor completes the object before clone runs, so if clone throws, the
// destructor still runs and frees the grades copied so far.
TAircraftData::TAircraftData(const TAircraftData& src) : TAircraftData() { clone(src); }

TAircraftData& TAircraftData::operator=(const TAircraftData& src)
{
    if (this != &src) clone(src);
    return *this;
}

TAircraftData::~TAircraftData() { clearGrades(); }

void TAircraftData::clearGrades()
{
    for (std::vector<int>* grade : bulletIds) delete grade;
    bulletIds.clear();
}

// Copies field by field: a field added to the struct must be added here and in reset too, or a
// copy keeps its old value.
void TAircraftData::clone(const TAircraftData& src)
{
    // On a self-copy clearGrades would delete the very lists that are to be copied.
    if (this == &src) return;
    id = src.id;
    name = src.name;
    styleFrames = src.styleFrames;
    styleAniDura = src.styleAniDura;
    hp = src.hp;
    maxHp = src.maxHp;
    defence = src.defence;
    attack = src.attack;
    bodyCenterX = src.bodyCenterX;
    bodyCenterY = src.bodyCenterY;
    bodySizeW = src.bodySizeW;
    bodySizeH = src.bodySizeH;
    hpbarBackground = src.hpbarBackground;
    hpbarForeground = src.hpbarForeground;
    hpbarOffsetX = src.hpbarOffsetX;
    hpbarOffsetY = src.hpbarOffsetY;
    clearGrades();
    // Each grade gets a new list, since both records delete their own; the source must hold no
    // null entry.
    for (const std::vector<int>* grade : src.bulletIds) bulletIds.push_back(new std::vector<int>(*grade));
    fireFrames = src.fireFrames;
    fireAniDura = src.fireAniDura;
    fireOnTop = src.fireOnTop;
    fireOffsetX = src.fireOffsetX;
    fireOffsetY = src.fireOffsetY;
    startPosX = src.startPosX;
    startPosY = src.startPosY;
    wingmanIds = src.wingmanIds;
    blastFrames = src.blastFrames;
    blastAniDura = src.blastAniDura;
    blastMusicId = src.blastMusicId;
    attrs.clear();
    attrs = src.attrs;
}

void TAircraftData::reset()
{
    id = -1;
    name.clear();
    styleFrames.clear();
    styleAniDura = 0;
    hp = INT_MAX;
    maxHp = INT_MAX;
    defence = -1.0f;
    attack = INT_MAX;
    bodyCenterX = bodyCenterY = 0;
    bodySizeW = bodySizeH = 0;
    hpbarBackground.clear();
    hpbarForeground.clear();
    hpbarOffsetX = hpbarOffsetY = 0;
    clearGrades();
    fireFrames.clear();
    fireAniDura = 0;
    fireOnTop = 0;
    fireOffsetX = fireOffsetY = 0;
    startPosX = startPosY = 0;
    wingmanIds.clear();
    blastFrames.clear();
    blastAniDura = 0;
    blastMusicId = -1;
    attrs.clear();
}

// ---- TBulletData ----

TBulletData::TBulletData() { reset(); }

void TBulletData::clone(const TBulletData& src)
{
    if (this != &src) *this = src;  // customs: the same shared records
}

void TBulletData::reset()
{
    id = -1;
    name.clear();
    // The loader assigns the TYPE column even when it is blank, so this default shows only in
    // records not filled from a row.
    type = "SIMPLE";
    styleFrames.clear();
    // An unknown animation id leaves the duration untouched, so the 0 set here is what such a
    // bullet keeps.
    styleAniDura = 0;
    topOfAircraft = 0;
    musicId = -1;
    attack = 0;
    interval = 0;
    interval2 = 0;
    interval2Cnt = 0;
    count = -1;
    speed = 0;
    delay = 0;
    bodyCenterX = bodyCenterY = bodySizeW = bodySizeH = 0;
    angle = 90.0f;
    originOffsetX = originOffsetY = 0;
    blastFrames.clear();
    blastAniDura = 0;
    fireFrames.clear();
    fireAniDura = 0;
    fireOnTop = 0;
    fireOffsetX = fireOffsetY = 0;
    attrs.clear();
    customs.clear();  // not deleted: the store owns them
}

// ---- TLevelEnemyData ----

void TLevelEnemyData::clone(const TLevelEnemyData& src)
{
    // The list of rewards is copied but not its entries: both records then point to the same ones.
    if (this != &src) *this = src;
}

// ---- TRewardData ----

TRewardData::TRewardData() { reset(); }

void TRewardData::clone(const TRewardData& src)
{
    if (this != &src) *this = src;
}

void TRewardData::reset()
{
    id = -1;
    name.clear();
    type.clear();
    styleFrames.clear();
    styleAniDura = 0;
    prompt.clear();
    musicId = -1;
    speed = maxSpeed = radius = lifeTime = 0;
    bodyCenterX = bodyCenterY = bodySizeW = bodySizeH = 0;
    attrs.clear();
}
