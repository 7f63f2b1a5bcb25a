#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "base/Types.h"
#include "config/ConfigData.h"

namespace engine {
class Sequence;
}

// The flight of a plane along a track: straight LINE segments and cubic BESSEL segments, each from
// wherever the plane is when the segment starts. A segment of any other type is not flown. The
// plane viewer, the track plot and the enemy planes all read a track through these functions, so
// what a designer sees is what a plane flies.
namespace TrackFlight {

// The playfield, in design points.
constexpr float kPlayfieldWidth = 480.0f;
constexpr float kPlayfieldHeight = 800.0f;

enum class SegmentKind { Line, Bessel, Skipped };

// The type text compared exactly ("LINE", "BESSEL"); anything else is skipped.
SegmentKind kindOf(const TPos& segment);

// Strictly inside the playfield: a plane that ends its track there hovers, on or beyond an edge it leaves.
bool isInsidePlayfield(const engine::Vec2& p);

// Seconds from the start to the end of the last flown segment.
float duration(const TTrackData& track);

// Where the plane is when segment `index` starts (the track's start for the first one).
engine::Vec2 segmentStart(const TTrackData& track, std::size_t index);

// The plane's position on a flown segment at progress u in [0, 1] (the cubic Bezier parametrisation for
// BESSEL, so a curve whose control points lie on its chord is slower at both ends than in the middle).
engine::Vec2 pointOnSegment(const engine::Vec2& start, const TPos& segment, float u);

// The points to draw segment `index` with: its two ends for a LINE, `curvePieces` + 1 points along a
// BESSEL, none for a segment that is not flown.
std::vector<engine::Vec2> segmentPolyline(const TTrackData& track, std::size_t index, int curvePieces);

// The plane's position `time` seconds after it started the track; before 0 the start, after the
// duration the end.
engine::Vec2 positionAt(const TTrackData& track, float time);

// Where the flight ends: the end of the last flown segment, or the start when none is flown.
engine::Vec2 endPoint(const TTrackData& track);

// The whole flight as one action chain: a move or a Bezier curve per flown segment, then `done`.
// An empty track gives a chain that only calls `done`. Autoreleased.
engine::Sequence* createFlight(const TTrackData& track, const std::function<void()>& done);
// The same with `firstSegmentDone` called where the first flown segment ends (a one-segment track
// included), or first of all when no segment is flown; an empty function adds no call.
engine::Sequence* createFlight(const TTrackData& track, const std::function<void()>& firstSegmentDone,
                               const std::function<void()>& done);

}  // namespace TrackFlight
