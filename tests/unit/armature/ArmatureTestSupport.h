#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "support/ConfigTestSupport.h"
#include "support/LogCapture.h"
#include "support/EngineTest.h"

namespace armature_test {

inline std::string fixture(const std::string& name) { return std::string(VORTEX_FIXTURES) + "/armature/" + name; }

// Engine (and game) log lines while alive.
using EngineLog = testsupport::LogCapture;

// Loads the tiny fixture armature synchronously before each test.
class ArmatureFixtureTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo(
            fixture("Tiny.png"), fixture("Tiny.plist"), fixture("Tiny.json")));
    }
};

// Skeletons written by the test itself, over Tiny's parts.
class SkeletonTextTest : public ArmatureFixtureTest {
protected:
    // Registers `json` as the skeleton file "Odd.json" and builds its armature `name`.
    engine::armature::Armature* build(const std::string& json, const std::string& name = "Odd")
    {
        testsupport::writeFile(dir.file("Odd.json"), json);
        auto* manager = engine::armature::ArmatureDataManager::getInstance();
        manager->removeArmatureFileInfo(dir.file("Odd.json"));
        if (!manager->addArmatureFileInfo(fixture("Tiny.png"), fixture("Tiny.plist"), dir.file("Odd.json")))
            return nullptr;
        return engine::armature::Armature::create(name);
    }
    testsupport::TempDir dir;
};

}  // namespace armature_test
