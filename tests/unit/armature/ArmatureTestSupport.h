#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "support/EngineTest.h"

namespace armature_test {

inline std::string fixture(const std::string& name) { return std::string(VORTEX_FIXTURES) + "/armature/" + name; }

// Engine log lines while alive.
class EngineLog {
public:
    EngineLog()
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().clear();
        engine::setLogSink(&EngineLog::record);
    }
    ~EngineLog() { engine::setLogSink(nullptr); }
    std::vector<std::string> all() const
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }
    // Lines that start with `prefix`.
    std::vector<std::string> from(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& l : all())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

private:
    static void record(const char* line)
    {
        std::lock_guard<std::mutex> lock(mutex());
        lines().push_back(line);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines()
    {
        static std::vector<std::string> l;
        return l;
    }
};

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
