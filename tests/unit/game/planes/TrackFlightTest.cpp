/*
 * Checks the track calculations and the action chain that flies them against each other. The plain
 * tests ask TrackFlight for durations, segment starts and positions at a given time, with values
 * that can be worked out by hand. The last test runs the chain from createFlight on a node and
 * compares it with positionAt in each frame, so a change to one side that is not made to the other
 * shows up there.
 */
#include "planes/TrackFlight.h"

#include "actions/IntervalActions.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::Vec2;

namespace {

// (x, y) is the segment's end; its start is where the previous flown segment ended. The control
// points matter for curves only and stay 0 for lines.
TPos seg(const char* type, float dura, float x, float y, float c1x = 0, float c1y = 0, float c2x = 0, float c2y = 0)
{
    TPos s;
    s.type = type;
    s.dura = dura;
    s.x = x;
    s.y = y;
    s.ctrlX1 = c1x;
    s.ctrlY1 = c1y;
    s.ctrlX2 = c2x;
    s.ctrlY2 = c2y;
    return s;
}

TTrackData track(float sx, float sy, std::vector<TPos> segments)
{
    TTrackData t;
    t.id = 7;
    t.startPosX = sx;
    t.startPosY = sy;
    t.segments = std::move(segments);
    return t;
}

}  // namespace

TEST(TrackFlight, EndRuleIsStrictlyInsideThePlayfield)
{
    // The playfield is 480 x 800 and its edges count as outside, so half a unit within a corner is
    // inside while x = 0 or y = 800 is not.
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{240, 600}, true},  {{240, 900}, false}, {{0, 400}, false},    {{480, 400}, false}, {{240, 0}, false},
        {{240, 800}, false}, {{0.5f, 0.5f}, true}, {{479.5f, 799.5f}, true}, {{-1, 400}, false}, {{240, -80}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackFlight::isInsidePlayfield(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(TrackFlight, TypesAreComparedExactlyAndOthersAreNotFlown)
{
    // "line" and "BESSEL " are not segment types: the plane goes from (0,0) straight to the LINE's end,
    // and their durations do not count.
    TTrackData t = track(0, 0, {seg("line", 5, 999, 999), seg("LINE", 2, 100, 0), seg("BESSEL ", 3, -50, -50),
                                seg("BESSEL", 1, 100, 100, 100, 0, 100, 100)});
    EXPECT_EQ(TrackFlight::kindOf(t.segments[0]), TrackFlight::SegmentKind::Skipped);
    EXPECT_EQ(TrackFlight::kindOf(t.segments[2]), TrackFlight::SegmentKind::Skipped);
    // Only the LINE's 2 s and the last curve's 1 s count; the skipped 5 and 3 are left out.
    EXPECT_FLOAT_EQ(TrackFlight::duration(t), 3);
    // The segment before index 3 is skipped, so the start is the LINE's end and not (-50, -50).
    EXPECT_EQ(TrackFlight::segmentStart(t, 3), Vec2(100, 0));
    // One second is half of the 2 s LINE from (0, 0) to (100, 0), with no delay from the skipped
    // first segment.
    EXPECT_EQ(TrackFlight::positionAt(t, 1), Vec2(50, 0));
    EXPECT_EQ(TrackFlight::endPoint(t), Vec2(100, 100));
}

TEST(TrackFlight, EmptyTrackStaysAtItsStart)
{
    TTrackData t = track(240, 880, {});
    EXPECT_FLOAT_EQ(TrackFlight::duration(t), 0);
    EXPECT_EQ(TrackFlight::endPoint(t), Vec2(240, 880));
    // A time beyond the end of the track is allowed and gives the end point.
    EXPECT_EQ(TrackFlight::positionAt(t, 3), Vec2(240, 880));
}

TEST(TrackFlight, BezierWithControlPointsOnTheChordIsSlowAtBothEnds)
{
    // First control point at the start, second at the end: a straight line, eased at both ends.
    TTrackData t = track(0, 100, {seg("BESSEL", 4, 400, 100, 0, 100, 400, 100)});
    float quarter = TrackFlight::positionAt(t, 1).x;
    float half = TrackFlight::positionAt(t, 2).x;
    float threeQuarters = TrackFlight::positionAt(t, 3).x;
    EXPECT_NEAR(quarter, 400 * 0.15625f, 1e-3);  // 3u^2(1-u) + u^3 at u = 1/4
    EXPECT_NEAR(half, 200, 1e-3);
    EXPECT_NEAR(threeQuarters, 400 - 400 * 0.15625f, 1e-3);
    // 62.5 units in the first quarter against 137.5 in the second.
    EXPECT_LT(quarter, half - quarter);  // the first quarter of the time covers less than the second
    // All four points of the curve have y = 100, so y must not change. Steps of 0.25 are exact in
    // a float, so the loop does reach 4.
    for (float s = 0; s <= 4; s += 0.25f) EXPECT_FLOAT_EQ(TrackFlight::positionAt(t, s).y, 100);
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F to share one suite name.
class TrackFlightChain : public EngineTest {};

// The action chain a plane flies and the positions the plot draws agree frame by frame, and the
// end call comes once, on the frame the last segment finishes.
TEST_F(TrackFlightChain, PlaneFliesWhereThePlotSaysAndCallsDoneOnce)
{
    struct Case {
        const char* name;
        TTrackData track;
    } cases[] = {
        {"line then curve", track(240, 880, {seg("LINE", 1, 240, 560), seg("BESSEL", 1.5f, 400, 560, 240, 420, 400, 420)})},
        {"skipped middle", track(-60, 700, {seg("LINE", 0.5f, 100, 700), seg("ARC", 9, 0, 0), seg("LINE", 0.5f, 100, 300)})},
        {"empty", track(30, 40, {})},
        {"loop through its own points",
         track(240, 880, {seg("LINE", 1.8f, 240, 560), seg("BESSEL", 1.2f, 400, 560, 240, 420, 400, 420),
                          seg("BESSEL", 1.2f, 240, 560, 400, 700, 240, 700), seg("LINE", 3, 240, -80)})},
        {"standing still", track(240, 880, {seg("LINE", 2.2f, 240, 600), seg("LINE", 4, 240, 600)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Scene* scene = runScene();
        engine::Node* plane = engine::Node::create();
        scene->addChild(plane);
        plane->setPosition(c.track.startPosX, c.track.startPosY);
        int done = 0;
        plane->runAction(TrackFlight::createFlight(c.track, [&] { ++done; }));
        // The track with the skipped middle gives 60 frames, not 600, as its 9 s do not count. An
        // empty track gives 0, so only the checks after the loop apply to it.
        int frames = static_cast<int>(std::lround(TrackFlight::duration(c.track) * 60));
        for (int f = 1; f <= frames; ++f) {
            step(1);
            Vec2 expected = TrackFlight::positionAt(c.track, f / 60.0f);
            // ASSERT ends the test at the first frame that deviates, instead of reporting each one
            // after it.
            ASSERT_NEAR(plane->getPositionX(), expected.x, 0.05f) << "frame " << f;
            ASSERT_NEAR(plane->getPositionY(), expected.y, 0.05f) << "frame " << f;
            // The last frame is left out because the call may already have come there. Two frames
            // later it must have come, and only once.
            if (f < frames) {
                ASSERT_EQ(done, 0) << "frame " << f;
            }
        }
        step(2);
        EXPECT_EQ(done, 1);
        EXPECT_NEAR(plane->getPositionX(), TrackFlight::endPoint(c.track).x, 1e-3);
        EXPECT_NEAR(plane->getPositionY(), TrackFlight::endPoint(c.track).y, 1e-3);
    }
}
