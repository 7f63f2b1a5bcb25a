#pragma once

// The planes' tests fly synthetic records: three weapons grades of plain upward weapons (the top one
// fires two), two wingman types and one without weapons, all registered with the configuration store
// for the length of a test, and the shield and flame pictures in the sprite-frame cache.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/GlobalData.h"
#include "planes/Aircraft.h"
#include "planes/PlaneCreator.h"
#include "progress/GameData.h"
#include "renderer/Texture2D.h"
#include "scene/SpriteFrameCache.h"
#include "support/BattleTestSupport.h"
#include "weapons/BulletGroup.h"

namespace planetest {

constexpr int kGrade0 = 9101, kGrade1 = 9102, kGrade2a = 9103, kGrade2b = 9104;
constexpr int kWingmanA = 9201, kWingmanB = 9202, kUnarmedWingman = 9203;

inline std::vector<int>* grade(std::initializer_list<int> ids) { return new std::vector<int>(ids); }

// A straight track segment to (x, y) taking `dura` seconds.
inline TPos line(float dura, float x, float y)
{
    TPos s;
    s.type = "LINE";
    s.dura = dura;
    s.x = x;
    s.y = y;
    return s;
}

// A 40 x 80 plane of 100 hit points with three grades.
inline TAircraftData planeRecord(int id = 9001)
{
    TAircraftData d;
    d.id = id;
    d.name = "test plane";
    d.styleFrames = {"t_plane.png"};
    d.styleAniDura = 0.1f;
    d.hp = d.maxHp = 100;
    d.bodySizeW = 30;
    d.bodySizeH = 60;
    d.startPosX = 240;
    d.startPosY = 400;
    d.bulletIds = {grade({kGrade0}), grade({kGrade1}), grade({kGrade2a, kGrade2b})};
    d.blastFrames = {"t_fire.png"};
    d.blastAniDura = 0.05f;
    d.attrs = {{"ATTACK_LEVEL", 4}};
    return d;
}

inline TAircraftData wingmanRecord(int id, bool armed)
{
    TAircraftData d;
    d.id = id;
    d.name = "test wingman";
    d.styleFrames = {"t_fire.png"};
    d.hp = d.maxHp = 50;
    d.startPosX = -30.7f;
    d.startPosY = -20;
    if (armed) d.bulletIds = {grade({kGrade0}), grade({kGrade1})};
    return d;
}

class PlaneTest : public testsupport::BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        GameData::getInstance()->reset();
        for (int id : {kGrade0, kGrade1, kGrade2a, kGrade2b}) {
            auto b = std::make_unique<TBulletData>(testsupport::bulletRecord("SIMPLE"));
            b->id = id;
            b->attack = 7;
            bullets.push_back(std::move(b));
        }
        wingmen.push_back(std::make_unique<TAircraftData>(wingmanRecord(kWingmanA, true)));
        wingmen.push_back(std::make_unique<TAircraftData>(wingmanRecord(kWingmanB, true)));
        wingmen.push_back(std::make_unique<TAircraftData>(wingmanRecord(kUnarmedWingman, false)));
        GlobalData* g = GlobalData::getInstance();
        for (auto& b : bullets) g->bulletList.insert(g->bulletList.begin(), b.get());
        for (auto& w : wingmen) g->wingmanList.insert(g->wingmanList.begin(), w.get());

        sheet = engine::Texture2D::createSizeOnly(256, 256, "plane-test-sheet");
        for (const char* name : {"protect.png", "hero-1.png", "hero-3.png"})
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(sheet.get(), engine::Rect(0, 0, 60, 60)), name);
    }
    void TearDown() override
    {
        BattleTest::TearDown();
        GlobalData* g = GlobalData::getInstance();
        auto drop = [](auto& list, const auto& owned) {
            for (auto& o : owned) list.erase(std::remove(list.begin(), list.end(), o.get()), list.end());
        };
        drop(g->bulletList, bullets);
        drop(g->wingmanList, wingmen);
        for (const char* name : {"protect.png", "hero-1.png", "hero-3.png"})
            engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
        sheet = nullptr;
        GameData::getInstance()->reset();
    }

    // A plane of class T made on the battle layer from `record`.
    template <class T>
    T* make(const TAircraftData& record)
    {
        T* plane = PlaneCreator<T>::create(layer, &record);
        EXPECT_NE(plane, nullptr);
        return plane;
    }

    // The bullet ids of a plane's current weapons, in order.
    static std::vector<int> weaponIds(const Aircraft* plane)
    {
        std::vector<int> ids;
        for (BulletGroup* g : plane->getBulletGroups()) ids.push_back(g->getData().id);
        return ids;
    }

    std::vector<std::unique_ptr<TBulletData>> bullets;
    std::vector<std::unique_ptr<TAircraftData>> wingmen;
    engine::RefPtr<engine::Texture2D> sheet;
};

}  // namespace planetest
