#pragma once

#include <string>
#include <vector>

#include "base/Vector.h"
#include "planes/IBattleLayer.h"
#include "planes/PlaneList.h"
#include "scene/Scene.h"

// The battle layer as a viewer plays it: the two sides' plane lists, every weapon made on it, the
// explosions played once, and removals carried out when the viewer's frame asks for them.
class ViewerBattleLayer : public engine::Layer, public IBattleLayer {
public:
    // A new T through T::init(args..., error), autoreleased; null with `error` set when it fails.
    template <class T, class... Args>
    static T* make(std::string& error, Args... args)
    {
        auto* layer = new T;
        if (!layer->init(args..., error)) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }

    void addBullet(BulletGroup* group) override;
    void removeBullet(BulletGroup* group) override;
    void addBlast(const engine::Vec2& position, const std::vector<std::string>& frames, float dura) override;
    // Scaled like the game's explosions: 1 for a plane of 64 x 64.
    void addBlast(const engine::Size& size, const engine::Vec2& position, const std::vector<std::string>& frames,
                  float dura) override;
    void destoryPlane(Aircraft* plane) override;
    // A viewer shows no player's hit points.
    void notifyHp(int) override {}
    std::vector<IHpListener*>& getHpListeners() override { return hpListeners; }
    PlaneList& getMyPlanes() override { return myPlanes; }
    PlaneList& getEnemyPlanes() override { return enemyPlanes; }

protected:
    // The planes asked out of play since the last call leave the lists and the layer (planeLeaving
    // first), and spent weapons are dropped.
    void takeOutQueued();
    virtual void planeLeaving(Aircraft*) {}
    // Shows `factory`'s scene for `id` instead of this one, or says on stderr why it cannot.
    static void showInstead(engine::Scene* (*factory)(int, std::string&), const char* flag, int id);

    PlaneList myPlanes;
    PlaneList enemyPlanes;
    engine::Vector<BulletGroup*> weapons;

private:
    std::vector<BulletGroup*> spentWeapons;
    std::vector<Aircraft*> leaving;
    std::vector<IHpListener*> hpListeners;
};
