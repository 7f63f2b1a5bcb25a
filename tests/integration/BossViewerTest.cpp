#include <gtest/gtest.h>

#include <string>

#include "base/RefPtr.h"
#include "battle/Reward.h"
#include "config/GlobalData.h"
#include "planes/Boss.h"
#include "planes/PlayerPlane.h"
#include "support/LogCapture.h"
#include "support/ViewerTestSupport.h"
#include "viewers/Viewer.h"

using namespace engine;

namespace {

class BossViewerTest : public testsupport::ViewerTest {
protected:
    template <class T>
    static std::vector<T*> onLayer()
    {
        std::vector<T*> out;
        if (Node* layer = viewerLayer())
            for (Node* child : layer->getChildren())
                if (auto* p = dynamic_cast<T*>(child)) out.push_back(p);
        return out;
    }
    static Boss* boss()
    {
        std::vector<Boss*> bosses = onLayer<Boss>();
        return bosses.empty() ? nullptr : bosses.front();
    }
    // Steps until `done` holds, at most `frames` frames; whether it did.
    bool stepUntil(const std::function<bool()>& done, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            runner->step(1);
        }
        return done();
    }
};

// Every boss of the game: its entry, its phases down to the last, both fires, the death and the
// coins it leaves, then the next entry; its armature plays every movement its steps name.
TEST_F(BossViewerTest, EveryBossEntersFightsThroughItsPhasesBurnsDiesAndReturns)
{
    const std::vector<TBossData*>& bosses = GlobalData::getInstance()->bossList;
    ASSERT_EQ(bosses.size(), 12u);
    for (const TBossData* record : bosses) {
        SCOPED_TRACE("boss " + std::to_string(record->id));
        testsupport::LogCapture log;
        std::string error;
        ASSERT_TRUE(show(&bossViewerScene, record->id, error)) << error;
        RefPtr<Boss> b(boss());
        ASSERT_NE(b.get(), nullptr);
        ASSERT_EQ(onLayer<PlayerPlane>().size(), 1u);
        EXPECT_FALSE(b->isBossReady());
        EXPECT_GT(b->getPositionY(), 800.0f);  // it enters from above the screen

        ASSERT_TRUE(stepUntil([&] { return b->isBossReady(); }, 60 * 5));
        EXPECT_LT(b->getPositionY(), 800.0f);
        std::size_t phases = b->getBossData().hpActions.size();
        ASSERT_TRUE(stepUntil([&] { return b->getFires().size() == 2; }, 60 * 60));
        EXPECT_LT(b->getBossData().hpActions.size(), phases);
        ASSERT_TRUE(stepUntil([&] { return !b->isAlive(); }, 60 * 60));
        EXPECT_EQ(b->getBossData().hpActions.size(), 1u);  // the last phase, for ever
        runner->step(2);
        EXPECT_FALSE(onLayer<RewardMoney>().empty());
        ASSERT_TRUE(stepUntil([&] { return b->getParent() == nullptr; }, 60 * 3));
        ASSERT_TRUE(stepUntil([&] { return boss() != nullptr; }, 60 * 3));
        EXPECT_NE(boss(), b.get());

        for (const std::string& line : log.all()) {
            EXPECT_EQ(line.find("has no movement"), std::string::npos) << line;
            EXPECT_EQ(line.find("Error get frame"), std::string::npos) << line;
            EXPECT_EQ(line.find("no particles"), std::string::npos) << line;
        }
    }
}

TEST_F(BossViewerTest, UnknownBossIsRefusedWithAReason)
{
    std::string error;
    EXPECT_FALSE(show(&bossViewerScene, 4242, error));
    EXPECT_NE(error.find("table BOSS"), std::string::npos) << error;
    ASSERT_NE(findViewer("--boss"), nullptr);
    EXPECT_NE(viewerUsage().find("--boss ID"), std::string::npos);
}

}  // namespace
