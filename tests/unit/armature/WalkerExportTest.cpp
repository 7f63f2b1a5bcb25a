// The walking character in the DragonBones editor's layout (tests/fixtures/exports, made by
// tools/art/export_fixtures.py): it loads as it comes, with its rotated and trimmed parts, and its
// feet stay on its legs through the walk because inverse kinematics places the knees.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "scene/SpriteFrameCache.h"
#include "unit/armature/ArmatureTestSupport.h"

using namespace engine;
using namespace engine::armature;

namespace {

std::string exportFile(const std::string& name) { return std::string(VORTEX_FIXTURES) + "/exports/" + name; }

class WalkerExportTest : public EngineTest {
protected:
    Armature* load()
    {
        armature_test::EngineLog log;
        auto* manager = ArmatureDataManager::getInstance();
        EXPECT_TRUE(manager->addArmatureFileInfo(exportFile("Walker_tex.png"), exportFile("Walker_tex.json"),
                                                 exportFile("Walker_ske.json")));
        for (const std::string& line : log.all()) ADD_FAILURE() << "the export logged: " << line;
        EXPECT_EQ(manager->getArmatureNamesOfFile(exportFile("Walker_ske.json")), std::vector<std::string>{"Walker"});
        return Armature::create("Walker");
    }
    static Vec2 tip(const Bone* bone, float length)
    {
        return bone->getArmatureTransform().apply(Vec2(length, 0));
    }
};

TEST_F(WalkerExportTest, PartsComeUprightAndUntrimmedFromTheAtlas)
{
    Armature* walker = load();
    ASSERT_NE(walker, nullptr);
    struct Part {
        const char* name;
        float width, height;
    } parts[] = {{"shin", 50, 12}, {"head", 36, 36}, {"thigh", 50, 16}, {"body", 28, 60}, {"foot", 26, 10}};
    const std::string sheet = exportFile("Walker_tex.json");
    for (const Part& p : parts) {
        SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(
            ArmatureDataManager::frameCacheName(sheet, p.name));
        ASSERT_NE(f, nullptr) << p.name;
        EXPECT_EQ(f->getOriginalSize(), Size(p.width, p.height)) << p.name;
    }
}

TEST_F(WalkerExportTest, FeetStayOnTheLegsWithTheKneesForward)
{
    Armature* walker = load();
    ASSERT_NE(walker, nullptr);
    walker->getAnimation()->play("walk");
    walker->update(0);
    // Through two strides, a frame at a time: each shin's tip is on its foot, and each knee is ahead
    // of the line from the hip to the foot (the character faces +x).
    for (int frame = 0; frame < 48; ++frame) {
        for (const char* side : {"F", "B"}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " leg " << side);
            const Bone* thigh = walker->getBone(std::string("thigh") + side);
            const Bone* shin = walker->getBone(std::string("shin") + side);
            const Bone* foot = walker->getBone(std::string("foot") + side);
            ASSERT_TRUE(thigh && shin && foot);
            const Vec2 ankle = tip(shin, 50), target = foot->getPositionInArmature();
            EXPECT_NEAR(ankle.x, target.x, 0.3f);
            EXPECT_NEAR(ankle.y, target.y, 0.3f);
            EXPECT_NEAR(target.y, foot->getPosition().y, 0.01f) << "the feet hang from the root";
            const Vec2 hip = thigh->getPositionInArmature(), knee = shin->getPositionInArmature();
            const float ahead = (target.x - hip.x) * (knee.y - hip.y) - (target.y - hip.y) * (knee.x - hip.x);
            EXPECT_GT(ahead, 0) << "the knee bends backwards";
        }
        walker->update(1.0f / 24);
    }
}

}  // namespace
