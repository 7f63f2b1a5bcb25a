#pragma once

#include "config/ConfigData.h"

namespace engine {
class Node;
}
class Aircraft;
class BulletGroup;

// Builds the weapon class a bullet record's type names.
class BulletGroupCreator {
public:
    // The weapon, autoreleased and a child of `parent`; null for an unknown type (nothing logged) or
    // a record the pattern refuses (logged).
    static BulletGroup* create(engine::Node* parent, Aircraft* owner, const TBulletData* record);
    // Whether `type` names a weapon class.
    static bool isKnownType(const std::string& type);
};
