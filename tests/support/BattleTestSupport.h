#pragma once

// Shared pieces of the game-object, plane and weapon tests: synthetic sprite frames, a plane that
// is only a body, a recording stand-in for the battle layer, and bullet records.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "base/Macros.h"
#include "base/RefPtr.h"
#include "config/ConfigData.h"
#include "planes/Aircraft.h"
#include "planes/IBattleLayer.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"
#include "scene/Scene.h"
#include "scene/SpriteFrameCache.h"
#include "support/EngineTest.h"
#include "weapons/Bullet.h"
#include "weapons/BulletGroup.h"

namespace testsupport {

// Frames the tests dress objects with, all cut from one size-only texture.
struct TestFrame {
    const char* name;
    float w, h;
};
constexpr TestFrame kTestFrames[] = {
    {"t_bullet.png", 10, 20}, {"t_bullet_2.png", 10, 20}, {"t_plane.png", 40, 80},
    {"t_missile.png", 8, 24}, {"t_fire.png", 12, 12},     {"t_bar.png", 100, 10},
};

// A plane that is nothing but a look and a body, of a given kind.
class TestPlane : public Aircraft {
public:
    static TestPlane* create(int kind, const engine::Vec2& at = engine::Vec2(240, 400))
    {
        auto* plane = new TestPlane;
        plane->kind = kind;
        plane->initSpriteWithFileList({"t_plane.png"}, 0);
        plane->setPosition(at);
        plane->autorelease();
        return plane;
    }
};

// The battle layer as weapons see it, recording what they ask of it.
class RecordingBattleLayer : public engine::Layer, public IBattleLayer {
public:
    static RecordingBattleLayer* create() { return engine::initAndAutorelease(new RecordingBattleLayer); }

    struct Blast {
        engine::Vec2 position;
        std::vector<std::string> frames;
        float dura;
    };

    void addBullet(BulletGroup* group) override { added.push_back(group); }
    void removeBullet(BulletGroup* group) override { removed.push_back(group); }
    void addBlast(const engine::Vec2& position, const std::vector<std::string>& frames, float dura) override
    {
        blasts.push_back({position, frames, dura});
    }
    void addBlast(const engine::Size& size, const engine::Vec2& position, const std::vector<std::string>& frames,
                  float dura) override
    {
        planeBlasts.push_back({size, {position, frames, dura}});
    }
    void destoryPlane(Aircraft* plane) override { destroyed.push_back(plane); }
    void notifyHp(int hp) override
    {
        notified.push_back(hp);
        for (IHpListener* l : hpListeners) l->updateHp(hp);
    }
    std::vector<IHpListener*>& getHpListeners() override { return hpListeners; }
    PlaneList& getMyPlanes() override { return myPlanes; }
    PlaneList& getEnemyPlanes() override { return enemyPlanes; }

    std::vector<int> notified;
    std::vector<IHpListener*> hpListeners;
    std::vector<BulletGroup*> added;
    std::vector<BulletGroup*> removed;
    std::vector<Blast> blasts;
    std::vector<std::pair<engine::Size, Blast>> planeBlasts;
    std::vector<Aircraft*> destroyed;
    PlaneList myPlanes;
    PlaneList enemyPlanes;
};

// A weapon record of `type` that every pattern accepts, firing up at 400 points per second.
inline TBulletData bulletRecord(const std::string& type, float angle = 90)
{
    TBulletData d;
    d.id = 9001;
    d.name = "test " + type;
    d.type = type;
    d.styleFrames = {"t_bullet.png"};
    d.styleAniDura = 0.1f;
    d.speed = 400;
    d.angle = angle;
    d.interval = 0.5f;
    d.bodySizeW = 6;
    d.bodySizeH = 12;
    if (type == "MISSILE") {
        d.styleFrames = {"t_missile.png"};
        d.attrs = {{"CNT", 1},           {"ANGLE", 0},          {"OFFSET_X", 0},           {"MISSILE_VELOCITY", 2},
                   {"MISSILE_ACCEL", 6}, {"MISSILE_TURN_RATE", 180}, {"MISSILE_MAX_ANGLE", 60}};
    }
    return d;
}

// A running scene holding a recording battle layer, with the test frames in the cache and the real
// resource bundle as the resource root (the hit sparks' particles).
class BattleTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        savedRoot = files->getResourceRoot();
        savedPaths = files->getSearchPaths();
        files->setResourceRoot(VORTEX_RES_ROOT);
        files->setSearchPaths({"res"});
        sheet = engine::Texture2D::createSizeOnly(256, 256, "test-sheet");
        float x = 0;
        for (const TestFrame& f : kTestFrames) {
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(sheet.get(), engine::Rect(x, 0, f.w, f.h)), f.name);
            x += f.w;
        }
        scene = runScene();
        layer = RecordingBattleLayer::create();
        scene->addChild(layer);
    }
    void TearDown() override
    {
        layer = nullptr;
        scene = nullptr;
        EngineTest::TearDown();
        for (const TestFrame& f : kTestFrames) engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(f.name);
        sheet = nullptr;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setResourceRoot(savedRoot);
        files->setSearchPaths(savedPaths);
    }

    // A plane of `kind` on the layer at `at`, aiming at `targets`.
    TestPlane* addPlane(int kind, const engine::Vec2& at, PlaneList* targets = nullptr)
    {
        TestPlane* plane = TestPlane::create(kind, at);
        layer->addChild(plane);
        plane->setOtherSidePlane(targets);
        return plane;
    }
    // The bullets of `group` in flight.
    static std::vector<Bullet*> flying(const BulletGroup* group)
    {
        std::vector<Bullet*> out;
        for (GameObject* g : group->getObjects())
            if (g->isVisible()) out.push_back(static_cast<Bullet*>(g));
        return out;
    }

    engine::Scene* scene = nullptr;
    RecordingBattleLayer* layer = nullptr;

private:
    std::string savedRoot;
    std::vector<std::string> savedPaths;
    engine::RefPtr<engine::Texture2D> sheet;
};

// The direction of a vector in degrees, counter-clockwise from +x.
inline float degreesOf(const engine::Vec2& v) { return std::atan2(v.y, v.x) * 57.29578f; }

}  // namespace testsupport
