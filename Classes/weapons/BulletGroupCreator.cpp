/*
 * Turns the type name of a bullet record into a weapon: create() looks the name up in a fixed
 * table, makes an object of the matching class and lets its init() accept or refuse the record.
 */
#include "weapons/BulletGroupCreator.h"

#include "weapons/AimBullet.h"
#include "weapons/AimParallelBullet.h"
#include "weapons/CustomBullet.h"
#include "weapons/MissileGroup.h"
#include "weapons/ParallelBullet.h"
#include "weapons/SimpleBullet.h"
#include "weapons/SimpleCustomBullet.h"
#include "weapons/TwoBullet.h"

namespace {

struct Pattern {
    const char* type;
    BulletGroup* (*make)();
};

// Gives the constructors one common signature, so the table can hold them as plain function
// pointers.
template <typename T>
BulletGroup* make()
{
    return new T;
}

const Pattern kPatterns[] = {
    {"SIMPLE", &make<SimpleBullet>},          {"SIMPLE_TWO", &make<TwoBullet>},
    {"SIMPLE_CUSTOM", &make<SimpleCustomBullet>}, {"AIM", &make<AimBullet>},
    {"PARALLEL", &make<ParallelBullet>},      {"AIM_PARALLEL", &make<AimParallelBullet>},
    {"CUSTOM", &make<CustomBullet>},          {"MISSILE", &make<MissileGroup>},
};

const Pattern* find(const std::string& type)
{
    // The match is exact and case-sensitive.
    for (const Pattern& p : kPatterns)
        if (type == p.type) return &p;
    return nullptr;
}

}  // namespace

bool BulletGroupCreator::isKnownType(const std::string& type) { return find(type) != nullptr; }

BulletGroup* BulletGroupCreator::create(engine::Node* parent, Aircraft* owner, const TBulletData* record)
{
    const Pattern* pattern = record ? find(record->type) : nullptr;
    if (!pattern) return nullptr;
    BulletGroup* group = pattern->make();
    if (!group->init(parent, owner, record)) {
        // The new weapon is not in the autorelease pool yet, so it can be deleted directly;
        // autoreleasing it before init() would have it released again later.
        delete group;
        return nullptr;
    }
    group->autorelease();
    return group;
}
