#pragma once

#include <string>
#include <vector>

#include "base/Types.h"
#include "planes/PlaneList.h"

class Aircraft;
class BulletGroup;
class IHpListener;

// What planes and weapons ask of the layer the battle is fought on. The battle layer implements it;
// an object finds it as its parent (dynamic_cast of getParent()) and does without it otherwise.
// Removals are queued: the layer carries them out at the start of its next frame.
class IBattleLayer {
public:
    virtual ~IBattleLayer() = default;

    // A weapon was made: the layer keeps it in the list of its owner's side.
    virtual void addBullet(BulletGroup* group) = 0;
    // A weapon has finished its last bullet: drop it from the lists.
    virtual void removeBullet(BulletGroup* group) = 0;
    // A bullet hit something at `position`: play its explosion frames, `dura` seconds per frame.
    virtual void addBlast(const engine::Vec2& position, const std::vector<std::string>& frames, float dura) = 0;
    // A plane exploded: a pooled explosion scaled to `size` at `position`.
    virtual void addBlast(const engine::Size& size, const engine::Vec2& position,
                          const std::vector<std::string>& frames, float dura) = 0;
    // A plane exploded or finished its track: take it out of play.
    virtual void destoryPlane(Aircraft* plane) = 0;

    // The player's hit points changed: every hit-point listener hears it.
    virtual void notifyHp(int hp) = 0;
    virtual std::vector<IHpListener*>& getHpListeners() = 0;

    // The player's planes and the enemy planes; weapons aim at these lists (by reference, so
    // planes added later are seen).
    virtual PlaneList& getMyPlanes() = 0;
    virtual PlaneList& getEnemyPlanes() = 0;

    // The boss can be hurt now: the player fires / the boss is immune: the player holds fire.
    // A layer without a boss need not care.
    virtual void bossReady() {}
    virtual void bossUnready() {}
};
