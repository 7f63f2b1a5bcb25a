#include "ViewerBattleLayer.h"

#include <algorithm>
#include <cstdio>

#include "Viewer.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "planes/Aircraft.h"
#include "weapons/BulletGroup.h"

using namespace engine;

void ViewerBattleLayer::addBullet(BulletGroup* group)
{
    if (group) weapons.pushBack(group);
}

void ViewerBattleLayer::removeBullet(BulletGroup* group) { spentWeapons.push_back(group); }

void ViewerBattleLayer::addBlast(const Vec2& position, const std::vector<std::string>& frames, float dura)
{
    playFramesOnce(this, position, frames, dura > 0 ? dura : 0.05f);
}

void ViewerBattleLayer::addBlast(const Size& size, const Vec2& position, const std::vector<std::string>& frames,
                                 float dura)
{
    playPlaneBlast(this, size, position, frames, dura);
}

void ViewerBattleLayer::destoryPlane(Aircraft* plane)
{
    if (std::find(leaving.begin(), leaving.end(), plane) == leaving.end()) leaving.push_back(plane);
}

void ViewerBattleLayer::takeOutQueued()
{
    std::vector<Aircraft*> gone;
    gone.swap(leaving);
    for (Aircraft* plane : gone) {
        RefPtr<Aircraft> keep(plane);
        planeLeaving(plane);
        for (BulletGroup* w : weapons) w->nodifyTargetRemove(plane);
        myPlanes.eraseObject(plane);
        enemyPlanes.eraseObject(plane);
        plane->removeFromParentAndCleanup(true);
    }
    for (BulletGroup* spent : spentWeapons) weapons.eraseObject(spent);
    spentWeapons.clear();
}

void ViewerBattleLayer::showInstead(Scene* (*factory)(int, std::string&), const char* flag, int id)
{
    std::string error;
    if (Scene* scene = factory(id, error))
        Director::getInstance()->replaceScene(scene);
    else
        std::fprintf(stderr, "vortex %s %d: %s\n", flag, id, error.c_str());
}
