#include "planes/Wingman.h"

#include <cstdlib>

#include "Common/Utils.h"

using engine::Node;
using engine::Vec2;

bool Wingman::init(Node* parent, const TAircraftData* record)
{
    // The kind first: the weapons built during set-up read it.
    kind = KIND_WINGMAN;
    if (!Aircraft::init(parent, record)) return false;
    kind = KIND_WINGMAN;
    if (getParent()) getParent()->reorderChild(this, 3300);
    return true;
}

bool Wingman::initBullet(Node*, const TAircraftData*, unsigned grade, float attackBonus)
{
    bool wasShooting = isShooting();
    stopShoot();
    releaseBulletGroups();
    if (grade < data.bulletIds.size()) {
        Node* leaderParent = getParent() ? getParent()->getParent() : nullptr;
        for (int id : buildBulletGroups(leaderParent, grade, attackBonus, false)) GAME_LOG("Can't find bullet data[%d]", id);
    } else if (!data.bulletIds.empty()) {
        GAME_LOG("Wingman %d has no weapon grade %u", data.id, grade);
    }
    if (wasShooting) startShoot();
    return true;
}

void Wingman::setLeft(const Vec2& c)
{
    int n = static_cast<int>(data.startPosX);
    setPosition(c.x - static_cast<float>(std::abs(n)), c.y + data.startPosY);
}

void Wingman::setRight(const Vec2& c)
{
    int n = static_cast<int>(data.startPosX);
    setPosition(c.x + static_cast<float>(std::abs(n)), c.y + data.startPosY);
}
