// What DragonBones editor exports use beyond our own files: curve easing, bones that keep their own
// rotation or scale, and the features we do not play, which are named rather than dropped.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureData.h"
#include "unit/armature/ArmatureTestSupport.h"

using namespace engine;
using namespace engine::armature;

namespace {

class EditorFeaturesTest : public armature_test::SkeletonTextTest {};

TEST(CurveEasingTest, FollowsTheBezierThroughTheUnitSquare)
{
    struct Case {
        float curve[4];
        float fraction, eased;
    } cases[] = {
        {{0, 0, 1, 1}, 0.25f, 0.25f},          // the straight line
        {{1.0f / 3, 1.0f / 3, 2.0f / 3, 2.0f / 3}, 0.7f, 0.7f},
        {{0.42f, 0, 1, 1}, 0.5f, 0.3153f},     // ease-in: slow start
        {{0, 0, 0.58f, 1}, 0.5f, 0.6847f},     // ease-out: fast start
        {{0.42f, 0, 0.58f, 1}, 0.5f, 0.5f},    // symmetric ease-in-out
        {{0.42f, 0, 0.58f, 1}, 0.25f, 0.1291f},
        {{0.5f, 0, 0.5f, 1}, 0, 0},
        {{0.5f, 0, 0.5f, 1}, 1, 1},
        {{0.3f, -0.5f, 0.7f, 1.5f}, 0.1f, -0.0808f},  // overshoot below the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.curve[0] << "," << c.curve[1] << "," << c.curve[2] << ","
                                        << c.curve[3] << " at " << c.fraction);
        EXPECT_NEAR(easeByCurve(c.curve, c.fraction), c.eased, 2e-3f);
    }
}

// A rotation tween with an ease-in curve lags behind the linear one, and reaches the end on time.
TEST_F(EditorFeaturesTest, CurvedKeyFramesEaseTheTween)
{
    Armature* a = build(R"({ "version": "5.5", "frameRate": 10, "armature": [ { "name": "Odd",
      "bone": [ { "name": "root" }, { "name": "arm", "parent": "root" }, { "name": "leg", "parent": "root" } ],
      "animation": [ { "name": "m", "duration": 10, "playTimes": 0, "bone": [
        { "name": "arm", "rotateFrame": [ { "duration": 10, "curve": [0.42, 0, 1, 1], "rotate": 0 }, { "duration": 0, "rotate": 100 } ] },
        { "name": "leg", "rotateFrame": [ { "duration": 10, "rotate": 0 }, { "duration": 0, "rotate": 100 } ] } ] } ] } ] })");
    ASSERT_NE(a, nullptr);
    a->getAnimation()->play("m");
    a->update(0);
    a->update(0.5f);
    EXPECT_NEAR(a->getBone("leg")->getRotation(), 50, 0.01f);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 31.53f, 0.2f);
    a->update(0.49f);
    EXPECT_NEAR(a->getBone("arm")->getRotation(), 98.5f, 1.0f);
}

// Bones that keep their own rotation or scale: the position still follows the parent.
TEST_F(EditorFeaturesTest, BonesThatDoNotInheritRotationOrScale)
{
    Armature* a = build(R"({ "version": "5.5", "armature": [ { "name": "Odd",
      "bone": [ { "name": "root", "transform": { "skX": 90, "scX": 2, "scY": 2 } },
                { "name": "both", "parent": "root", "transform": { "x": 10 } },
                { "name": "ownRotation", "parent": "root", "inheritRotation": false, "transform": { "x": 10 } },
                { "name": "ownScale", "parent": "root", "inheritScale": false, "transform": { "x": 10 } },
                { "name": "own", "parent": "root", "inheritRotation": false, "inheritScale": false,
                  "transform": { "x": 10, "skX": 45 } } ] } ] })");
    ASSERT_NE(a, nullptr);
    struct Case {
        const char* bone;
        Vec2 axis;  // where the bone's x axis points, in the armature
    } cases[] = {
        {"both", Vec2(0, -2)},         // turned 90 degrees clockwise and doubled
        {"ownRotation", Vec2(2, 0)},   // doubled only
        {"ownScale", Vec2(0, -1)},     // turned only
        {"own", Vec2(std::sqrt(0.5f), -std::sqrt(0.5f))},  // its own 45 degrees, its own size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bone);
        Bone* bone = a->getBone(c.bone);
        ASSERT_NE(bone, nullptr);
        // (10, 0) in the parent, which is turned and doubled: (0, -20).
        EXPECT_TRUE(bone->getPositionInArmature().fuzzyEquals(Vec2(0, -20), 1e-3f))
            << bone->getPositionInArmature().x << ", " << bone->getPositionInArmature().y;
        Vec2 axis = bone->getArmatureTransform().applyVector(Vec2(1, 0));
        EXPECT_TRUE(axis.fuzzyEquals(c.axis, 1e-3f)) << axis.x << ", " << axis.y;
    }
}

// What an editor export may hold that we do not play is named, each once, never dropped silently.
TEST_F(EditorFeaturesTest, UnsupportedFeaturesAreNamedOnce)
{
    const std::string json = R"({ "version": "5.5", "frameRate": 24, "armature": [ { "name": "Walker",
      "bone": [ { "name": "root" },
                { "name": "thigh", "parent": "root", "inheritTranslation": false, "transform": { "skX": 10, "skY": 20 } },
                { "name": "calf", "parent": "thigh", "inheritRotation": false, "inheritScale": false },
                { "name": "foot", "parent": "calf", "transform": { "skX": 5, "skY": 5 } } ],
      "slot": [ { "name": "skin", "parent": "root" }, { "name": "rider", "parent": "root" } ],
      "skin": [ { "slot": [ { "name": "skin", "display": [ { "type": "mesh", "name": "body" } ] },
                            { "name": "rider", "display": [ { "type": "armature", "name": "Rider" } ] } ] } ],
      "ik": [ { "name": "leg", "bone": "calf", "target": "root", "chain": 1 } ],
      "animation": [ { "name": "walk", "duration": 4,
        "bone": [ { "name": "thigh", "rotateFrame": [ { "duration": 2, "curve": [0.5, 0, 0.5, 1] },
                                                      { "duration": 2, "curve": [0.2, 0, 0.8, 1, 0.5, 0.5] } ] } ],
        "ffd": [ { "name": "body" } ], "zOrder": { "frame": [] } } ] } ] })";
    SkeletonFile file;
    std::vector<std::string> problems;
    ASSERT_TRUE(parseSkeleton(json, file, problems));
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    for (const char* line : {
             "armature \"Walker\": inheritTranslation false is not supported (the bone follows its parent): \"thigh\"",
             "armature \"Walker\": skew (skX unlike skY) is not supported, skX is used: \"thigh\"",
             "armature \"Walker\": inverse kinematics (\"ik\", 1 constraints) is not supported and is ignored",
             "display \"body\" of type \"mesh\" is not supported",
             "display \"Rider\" of type \"armature\" is not supported",
             "animation \"walk\": a \"curve\" other than four control values plays as linear",
             "animation \"walk\": timelines not supported and ignored: \"ffd\"",
         })
        EXPECT_NE(all.find(line), std::string::npos) << line << " in\n" << all;
    EXPECT_EQ(all.find("\"foot\""), std::string::npos) << all;  // skX equal to skY is a plain rotation
    EXPECT_EQ(problems.size(), 7u) << all;
}

}  // namespace
