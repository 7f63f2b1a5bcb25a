/*
 * Asks the track viewer for a track by id, advances the runner frame by frame, then reads planes
 * and labels back from the viewer's layer. Flight is checked against what TrackFlight computes
 * from the same track data. Known ids come from GlobalData's lists, so the tests follow the data
 * as tracks and enemies are added.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "base/RefPtr.h"
#include "config/GlobalData.h"
#include "core/Director.h"
#include "planes/EnemyPlane.h"
#include "planes/PlayerPlane.h"
#include "planes/TrackFlight.h"
#include "scene/Label.h"
#include "support/ViewerTestSupport.h"
#include "viewers/Viewer.h"

using namespace engine;

namespace {

// The track viewer on the real res/, headless.
class TrackViewerTest : public testsupport::ViewerTest {
protected:
    bool show(int id, std::string& error) { return ViewerTest::show(&trackViewerScene, id, error); }
    // Collects the layer's direct children of type T, or nothing when there is no viewer layer.
    // The pointers own nothing, so ask again after a step, which may remove planes.
    template <class T>
    static std::vector<T*> planes()
    {
        std::vector<T*> out;
        Node* layer = viewerLayer();
        if (!layer) return out;
        for (Node* child : layer->getChildren())
            if (auto* p = dynamic_cast<T*>(child)) out.push_back(p);
        return out;
    }

};

// The first enemy of every track flies exactly where the track's reading says, and at the end it
// hovers (and later explodes) inside the playfield or leaves outside it.
TEST_F(TrackViewerTest, EveryTrackIsFlown)
{
    const std::vector<TTrackData*>& tracks = GlobalData::getInstance()->trackList;
    ASSERT_FALSE(tracks.empty());
    for (const TTrackData* t : tracks) {
        SCOPED_TRACE("track " + std::to_string(t->id));
        std::string error;
        ASSERT_TRUE(show(t->id, error)) << error;
        runner->step(1);
        std::vector<EnemyPlane*> flying = planes<EnemyPlane>();
        ASSERT_FALSE(flying.empty());
        // Holds a reference, because the plane is still queried after it has left the layer.
        RefPtr<EnemyPlane> first(flying.front());
        // Seconds to frames at 60 a second: 2.5 s gives 150. With the step already taken and two
        // spare ones, the position is read after 153 steps.
        int frames = static_cast<int>(std::lround(TrackFlight::duration(*t) * 60));
        runner->step(frames + 2);
        Vec2 end = TrackFlight::endPoint(*t);
        EXPECT_NEAR(first->getPositionX(), end.x, 0.01f);
        EXPECT_NEAR(first->getPositionY(), end.y, 0.01f);
        runner->step(1);
        // A track ending outside must have dropped its plane by now and goes straight to the final
        // checks.
        if (TrackFlight::isInsidePlayfield(end)) {
            EXPECT_TRUE(first->isAlive());
            EXPECT_NE(first->getParent(), nullptr);
            runner->step(130);  // hovering, then shot down by the viewer
        }
        EXPECT_FALSE(first->isAlive());
        EXPECT_EQ(first->getParent(), nullptr);
    }
}

TEST_F(TrackViewerTest, EveryEnemyTypeFliesInTurnBesideAPlayerWithItsWingmen)
{
    GlobalData* g = GlobalData::getInstance();
    std::string error;
    ASSERT_TRUE(show(g->trackList.front()->id, error)) << error;

    std::vector<PlayerPlane*> players = planes<PlayerPlane>();
    ASSERT_EQ(players.size(), 1u);
    PlayerPlane* player = players.front();
    EXPECT_TRUE(player->isShooting());
    // Each wingman id yields a pair, one per side: two ids give four wingmen.
    ASSERT_EQ(player->getWingmen().size(), 2 * player->data.wingmanIds.size());
    for (std::size_t i = 0; i < player->getWingmen().size(); ++i) {
        Aircraft* w = player->getWingmen().at(i);
        // Left of the centre and mirrored, then right of it.
        float centre = player->getContentSize().width * 0.5f;
        EXPECT_EQ(w->getPositionX() < centre, i % 2 == 0);
        EXPECT_EQ(w->isFlippedX(), i % 2 == 0);
    }
    ASSERT_NE(player->getFlame(), nullptr);

    std::set<int> seen;
    // Samples after every step, since a plane may come and go, and stops before 3600 frames once
    // as many ids are seen as the list holds.
    for (int f = 0; f < 60 * 60 && seen.size() < g->enemyList.size(); ++f) {
        runner->step(1);
        for (EnemyPlane* e : planes<EnemyPlane>()) seen.insert(e->data.id);
    }
    for (const TAircraftData* e : g->enemyList) {
        bool boss = false;
        // An enemy that a boss entry refers to is exempt from the check.
        for (const TBossData* b : g->bossList) boss = boss || b->aircraftId == e->id;
        if (!boss) {
            EXPECT_TRUE(seen.count(e->id)) << "enemy " << e->id << " never flew";
        }
    }
}

TEST_F(TrackViewerTest, ArrowKeysStepThroughTheTracks)
{
    const std::vector<TTrackData*>& tracks = GlobalData::getInstance()->trackList;
    ASSERT_GE(tracks.size(), 2u);
    const int first = tracks.front()->id, second = tracks[1]->id, last = tracks.back()->id;
    std::string error;
    ASSERT_TRUE(show(first, error)) << error;
    auto caption = [] {
        for (Node* child : viewerLayer()->getChildren())
            if (auto* label = dynamic_cast<Label*>(child)) return label->getString();
        return std::string();
    };
    // With ids 1, 2 and 3 the captions go 2, 1, 3, 1: the last two presses wrap around the ends of
    // the list.
    struct Step {
        KeyCode key;
        int expected;
    } steps[] = {{KeyCode::Right, second}, {KeyCode::Left, first}, {KeyCode::Left, last}, {KeyCode::Right, first}};
    for (const Step& s : steps) {
        runner->key(s.key, true);
        runner->key(s.key, false);
        runner->step(2);
        // A prefix test: the trailing space keeps track 1 from matching "track 12".
        EXPECT_EQ(caption().rfind("track " + std::to_string(s.expected) + " ", 0), 0u) << caption();
    }
}

TEST_F(TrackViewerTest, UnknownIdIsRefusedWithItsReason)
{
    std::string error;
    EXPECT_FALSE(show(99999, error));
    EXPECT_NE(error.find("no track has this id"), std::string::npos) << error;
}

}  // namespace
