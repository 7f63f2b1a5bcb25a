#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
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

}  // namespace armature_test
