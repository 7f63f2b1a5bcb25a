#include "planes/TrackFlight.h"

#include <algorithm>

#include "actions/InstantActions.h"
#include "actions/IntervalActions.h"
#include "base/Vector.h"

using engine::Vec2;

namespace TrackFlight {

SegmentKind kindOf(const TPos& segment)
{
    if (segment.type == "LINE") return SegmentKind::Line;
    if (segment.type == "BESSEL") return SegmentKind::Bessel;
    return SegmentKind::Skipped;
}

bool isInsidePlayfield(const Vec2& p)
{
    return p.x > 0 && p.x < kPlayfieldWidth && p.y > 0 && p.y < kPlayfieldHeight;
}

float duration(const TTrackData& track)
{
    float total = 0;
    for (const TPos& s : track.segments)
        if (kindOf(s) != SegmentKind::Skipped) total += s.dura > 0 ? s.dura : 0;
    return total;
}

Vec2 segmentStart(const TTrackData& track, std::size_t index)
{
    Vec2 p(track.startPosX, track.startPosY);
    for (std::size_t i = 0; i < index && i < track.segments.size(); ++i)
        if (kindOf(track.segments[i]) != SegmentKind::Skipped) p = Vec2(track.segments[i].x, track.segments[i].y);
    return p;
}

Vec2 pointOnSegment(const Vec2& start, const TPos& s, float u)
{
    Vec2 end(s.x, s.y);
    if (u <= 0) return start;
    if (u >= 1) return end;
    if (kindOf(s) == SegmentKind::Bessel)
        return engine::BezierTo::point(start, Vec2(s.ctrlX1, s.ctrlY1), Vec2(s.ctrlX2, s.ctrlY2), end, u);
    return start + (end - start) * u;
}

std::vector<Vec2> segmentPolyline(const TTrackData& track, std::size_t index, int curvePieces)
{
    std::vector<Vec2> points;
    if (index >= track.segments.size()) return points;
    const TPos& s = track.segments[index];
    SegmentKind kind = kindOf(s);
    if (kind == SegmentKind::Skipped) return points;
    Vec2 start = segmentStart(track, index);
    int pieces = kind == SegmentKind::Line ? 1 : std::max(curvePieces, 1);
    for (int k = 0; k <= pieces; ++k) points.push_back(pointOnSegment(start, s, static_cast<float>(k) / pieces));
    return points;
}

Vec2 positionAt(const TTrackData& track, float time)
{
    Vec2 p(track.startPosX, track.startPosY);
    float elapsed = 0;
    for (const TPos& s : track.segments) {
        if (kindOf(s) == SegmentKind::Skipped) continue;
        float d = s.dura > 0 ? s.dura : 0;
        if (time < elapsed + d) return pointOnSegment(p, s, (time - elapsed) / d);
        elapsed += d;
        p = Vec2(s.x, s.y);
    }
    return p;
}

Vec2 endPoint(const TTrackData& track) { return segmentStart(track, track.segments.size()); }

engine::Sequence* createFlight(const TTrackData& track, const std::function<void()>& done)
{
    return createFlight(track, nullptr, done);
}

engine::Sequence* createFlight(const TTrackData& track, const std::function<void()>& firstSegmentDone,
                               const std::function<void()>& done)
{
    engine::Vector<engine::FiniteTimeAction*> steps;
    bool marked = !firstSegmentDone;
    for (const TPos& s : track.segments) {
        switch (kindOf(s)) {
        case SegmentKind::Line:
            steps.pushBack(engine::MoveTo::create(s.dura, Vec2(s.x, s.y)));
            break;
        case SegmentKind::Bessel:
            steps.pushBack(engine::BezierTo::create(s.dura, Vec2(s.ctrlX1, s.ctrlY1), Vec2(s.ctrlX2, s.ctrlY2),
                                                    Vec2(s.x, s.y)));
            break;
        case SegmentKind::Skipped:
            continue;
        }
        if (!marked) {
            steps.pushBack(engine::CallFunc::create(firstSegmentDone));
            marked = true;
        }
    }
    // Nothing flown: the first segment is over before it began.
    if (!marked) steps.insert(0, engine::CallFunc::create(firstSegmentDone));
    steps.pushBack(engine::CallFunc::create(done));
    return engine::Sequence::create(steps);
}

}  // namespace TrackFlight
