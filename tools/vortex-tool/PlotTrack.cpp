// vortex-tool plot-track: draws a flight track (or a sheet of every track) over the playfield, so a
// level designer can see the data: segments, Bezier control points, start and end, direction, time.

#include "Tool.h"
#include "Picture.h"

#include "config/GlobalData.h"
#include "planes/TrackFlight.h"

#include "core/Director.h"
#include "platform/BackgroundWork.h"
#include "platform/HeadlessRunner.h"
#include "scene/DrawNode.h"
#include "scene/Label.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using engine::Color4F;
using engine::Vec2;

namespace {

// Fills the picture behind everything else and also forms the thin dark rim around the second
// dots.
const Color4F kBackground(0.07f, 0.08f, 0.11f, 1);
const Color4F kOutside(0.11f, 0.12f, 0.16f, 1);
const Color4F kField(0.13f, 0.19f, 0.28f, 1);
const Color4F kFieldBorder(0.47f, 0.59f, 0.78f, 1);
const Color4F kGrid(0.18f, 0.24f, 0.34f, 1);
const Color4F kLine(0.35f, 0.82f, 1.0f, 1);
const Color4F kBessel(1.0f, 0.67f, 0.24f, 1);
const Color4F kControl(1.0f, 0.67f, 0.24f, 0.45f);
const Color4F kStart(0.35f, 0.9f, 0.47f, 1);
// Also colors the legend lines of segments that are not flown.
const Color4F kLeave(1.0f, 0.35f, 0.35f, 1);
const Color4F kHover(1.0f, 1.0f, 1.0f, 1);
const Color4F kTime(0.92f, 0.92f, 0.96f, 0.9f);

// A world rectangle (design points) drawn into a pixel rectangle of the picture.
struct Frame {
    float worldX, worldY, worldW, worldH;
    Vec2 pixelOrigin;  // bottom left of the drawing area, y up
    // Pixels per design point, the same for both axes, so directions survive the mapping.
    float scale;
    // With worldX -40, scale 0.5 and pixelOrigin.x 10, a point at x 0 lands on pixel 10 + 40 * 0.5
    // = 30. Nothing is clipped: a point outside the world rectangle maps outside the drawing area.
    Vec2 map(const Vec2& p) const
    {
        return Vec2(pixelOrigin.x + (p.x - worldX) * scale, pixelOrigin.y + (p.y - worldY) * scale);
    }
};

// The playfield and every point a track reaches (ends and control points), with a margin.
void growBounds(const TTrackData& t, float& minX, float& minY, float& maxX, float& maxY)
{
    // Only widens the bounds passed in, so the caller must give them start values; worldFrame()
    // starts from the playfield.
    auto take = [&](float x, float y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    take(t.startPosX, t.startPosY);
    for (const TPos& s : t.segments) {
        TrackFlight::SegmentKind kind = TrackFlight::kindOf(s);
        // Segments that are not flown must not stretch the picture.
        if (kind == TrackFlight::SegmentKind::Skipped) continue;
        take(s.x, s.y);
        // A Bezier curve stays inside the hull of its ends and control points, so these points
        // bound it without sampling, and the drawn handles fit as well.
        if (kind == TrackFlight::SegmentKind::Bessel) {
            take(s.ctrlX1, s.ctrlY1);
            take(s.ctrlX2, s.ctrlY2);
        }
    }
}

// Finds one frame that holds the playfield and all given tracks. Origin and scale stay at zero and
// 1 for the caller to fill in once it knows the layout.
Frame worldFrame(const std::vector<const TTrackData*>& tracks)
{
    float minX = 0, minY = 0, maxX = TrackFlight::kPlayfieldWidth, maxY = TrackFlight::kPlayfieldHeight;
    for (const TTrackData* t : tracks) growBounds(*t, minX, minY, maxX, maxY);
    const float margin = 40, step = 20;
    // Rounds outward to multiples of 20 after adding the margin: a leftmost point at -33 gives -73
    // / 20 = -3.65, floor -4, so -80.
    minX = std::floor((minX - margin) / step) * step;
    minY = std::floor((minY - margin) / step) * step;
    maxX = std::ceil((maxX + margin) / step) * step;
    maxY = std::ceil((maxY + margin) / step) * step;
    // Bad data far off screen would make the picture huge and the field tiny; keep it bounded.
    minX = std::max(minX, -2000.0f);
    minY = std::max(minY, -2000.0f);
    // For the 480 by 800 field that drawTrack() labels, these limits lie 2000 points past the far
    // corner, matching the -2000 on the near side.
    maxX = std::min(maxX, 2480.0f);
    maxY = std::min(maxY, 2800.0f);
    return Frame{minX, minY, maxX - minX, maxY - minY, Vec2::ZERO, 1};
}

std::string seconds(float s)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1fs", s);
    return buf;
}

// `at` and `size` are in pixels; `direction` may have any length, since it is normalized. One of
// almost no length draws nothing, which also keeps the division away from zero.
void drawArrow(engine::DrawNode* draw, const Vec2& at, Vec2 direction, float size, const Color4F& color)
{
    float len = direction.length();
    if (len <= 1e-4f) return;
    direction = direction * (1.0f / len);
    // The direction turned a quarter to the left. Size 9 puts the tip 9 pixels ahead and the rear
    // corners 5.4 behind and 6.3 to either side.
    Vec2 side(-direction.y, direction.x);
    Vec2 tip = at + direction * size;
    Vec2 back = at - direction * size * 0.6f;
    draw->drawPolygon({tip, back + side * size * 0.7f, back - side * size * 0.7f}, color, 0, color);
}

// Draws one track into `frame`. `detailed` adds the time at every segment end and the grid labels.
void drawTrack(engine::DrawNode* draw, engine::Node* labels, const TTrackData& t, const Frame& frame, bool detailed)
{
    // These sizes are in pixels and do not follow frame.scale, so the small cells of the sheet get
    // thinner lines and smaller marks.
    float lineWidth = detailed ? 3.0f : 2.0f;
    float mark = detailed ? 1.0f : 0.6f;

    // The area around the playfield, the field, a 100-point grid.
    draw->drawSolidRect(frame.map(Vec2(frame.worldX, frame.worldY)),
                        frame.map(Vec2(frame.worldX + frame.worldW, frame.worldY + frame.worldH)), kOutside);
    Vec2 fieldA = frame.map(Vec2(0, 0)), fieldB = frame.map(Vec2(TrackFlight::kPlayfieldWidth, TrackFlight::kPlayfieldHeight));
    draw->drawSolidRect(fieldA, fieldB, kField);
    for (float x = 100; x < TrackFlight::kPlayfieldWidth; x += 100)
        draw->drawLine(frame.map(Vec2(x, 0)), frame.map(Vec2(x, TrackFlight::kPlayfieldHeight)), kGrid, 1);
    for (float y = 100; y < TrackFlight::kPlayfieldHeight; y += 100)
        draw->drawLine(frame.map(Vec2(0, y)), frame.map(Vec2(TrackFlight::kPlayfieldWidth, y)), kGrid, 1);
    draw->drawRect(fieldA, fieldB, kFieldBorder, detailed ? 2 : 1);
    if (detailed) {
        // The corner texts are fixed, so they have to follow any change of kPlayfieldWidth and
        // kPlayfieldHeight. Their anchors keep them inside the field.
        addLabel(labels, "0,0", fieldA + Vec2(4, 4), Vec2(0, 0), 0.5f, kFieldBorder);
        addLabel(labels, "480,800", fieldB - Vec2(4, 4), Vec2(1, 1), 0.5f, kFieldBorder);
    }

    // Segments: control polygon first, then the path, then arrows. Times of segment ends that meet at
    // one point share a label ("1.8s, 4.2s").
    struct TimeMark {
        Vec2 at;
        std::string text;
    };
    std::vector<TimeMark> times;
    float elapsed = 0;
    for (std::size_t i = 0; i < t.segments.size(); ++i) {
        const TPos& s = t.segments[i];
        TrackFlight::SegmentKind kind = TrackFlight::kindOf(s);
        // A skipped segment adds neither path nor flight time but still counts in i, because
        // segmentStart() and segmentPolyline() get the index into the full list.
        if (kind == TrackFlight::SegmentKind::Skipped) continue;
        Vec2 start = TrackFlight::segmentStart(t, i);
        Vec2 end(s.x, s.y);
        const Color4F& color = kind == TrackFlight::SegmentKind::Line ? kLine : kBessel;
        if (kind == TrackFlight::SegmentKind::Bessel) {
            Vec2 c1(s.ctrlX1, s.ctrlY1), c2(s.ctrlX2, s.ctrlY2);
            draw->drawLine(frame.map(start), frame.map(c1), kControl, 1);
            draw->drawLine(frame.map(c2), frame.map(end), kControl, 1);
            float h = 4 * mark;
            draw->drawRect(frame.map(c1) - Vec2(h, h), frame.map(c1) + Vec2(h, h), kBessel, 1);
            draw->drawRect(frame.map(c2) - Vec2(h, h), frame.map(c2) + Vec2(h, h), kBessel, 1);
        }
        std::vector<Vec2> path = TrackFlight::segmentPolyline(t, i, 48);
        // Joins each point to the one before, so a path of fewer than two points draws nothing.
        for (std::size_t k = 1; k < path.size(); ++k) {
            draw->drawLine(frame.map(path[k - 1]), frame.map(path[k]), color, lineWidth);
            // Round joints so curves do not look notched.
            if (k + 1 < path.size()) draw->drawDot(frame.map(path[k]), lineWidth * 0.5f, color);
        }
        Vec2 mid = TrackFlight::pointOnSegment(start, s, 0.5f);
        // The heading is the change of position over the middle 4 % of the segment. Where that is
        // almost nothing, the straight line from start to end stands in; if that is zero too,
        // drawArrow() draws no arrow. A world direction serves in pixels because the mapping
        // neither turns nor flips.
        Vec2 ahead = TrackFlight::pointOnSegment(start, s, 0.52f) - TrackFlight::pointOnSegment(start, s, 0.48f);
        if (ahead.length() < 1e-4f) ahead = end - start;
        drawArrow(draw, frame.map(mid), ahead, 9 * mark, color);
        // A zero or negative duration adds nothing, so the time never runs backwards.
        elapsed += s.dura > 0 ? s.dura : 0;
        if (detailed) {
            draw->drawDot(frame.map(end), 3, color);
            Vec2 at = frame.map(end);
            auto near = std::find_if(times.begin(), times.end(), [&](const TimeMark& m) { return (m.at - at).length() < 12; });
            if (near != times.end())
                near->text += ", " + seconds(elapsed);
            else
                times.push_back({at, seconds(elapsed)});
        }
    }
    // The labels wait until all segments are seen, because a mark's text can still grow.
    for (const TimeMark& m : times) addLabel(labels, m.text, m.at + Vec2(7, 5), Vec2(0, 0), 0.55f, kTime);

    // A dot every second of flight, a larger one every five.
    float total = TrackFlight::duration(t);
    // Strictly below the total: 3.0 seconds give dots at 1 and 2 and leave the end to its own
    // mark, and a flight of one second or less gets none.
    for (int second = 1; static_cast<float>(second) < total; ++second) {
        Vec2 p = frame.map(TrackFlight::positionAt(t, static_cast<float>(second)));
        float r = (second % 5 == 0 ? 4.0f : 2.6f) * (detailed ? 1.0f : 0.75f);
        draw->drawDot(p, r + 1, kBackground);
        draw->drawDot(p, r, kTime);
    }

    // Start: a green dot. End: white ring when the plane hovers there, red cross when it leaves.
    Vec2 start = frame.map(Vec2(t.startPosX, t.startPosY));
    draw->drawDot(start, 6 * mark + 1, kStart);
    Vec2 end = frame.map(TrackFlight::endPoint(t));
    float r = 7 * mark + 1;
    // The legend in plotOne() asks the same question of the same point, so drawing and text agree.
    if (TrackFlight::isInsidePlayfield(TrackFlight::endPoint(t))) {
        draw->drawDot(end, r, kHover);
        // The field color over the white disc leaves a ring; this works because the end lies
        // inside the field.
        draw->drawDot(end, r * 0.55f, kField);
    } else {
        draw->drawLine(end - Vec2(r, r), end + Vec2(r, r), kLeave, 3 * mark + 0.5f);
        draw->drawLine(end - Vec2(r, -r), end + Vec2(r, -r), kLeave, 3 * mark + 0.5f);
    }
    if (detailed) {
        addLabel(labels, "start", start + Vec2(9, -4), Vec2(0, 1), 0.55f, kStart);
    }
}

std::string title(const TTrackData& t, bool withTime)
{
    std::string text = std::to_string(t.id) + " " + t.name;
    if (withTime) text += "  " + seconds(TrackFlight::duration(t));
    if (t.loop) text += "  (loops)";
    return text;
}

// The id ranges of the store's tracks, "1-42, 91-96", for the unknown-id message.
std::string knownIds()
{
    // Sorts the ids and joins consecutive ones: 7, 1, 3, 2 gives "1-3, 7". An empty store gives
    // "none".
    std::vector<int> ids;
    for (const TTrackData* t : GlobalData::getInstance()->trackList) ids.push_back(t->id);
    std::sort(ids.begin(), ids.end());
    std::string out;
    // i is the first and j the last index of a run, and i then jumps past j. A duplicate ends a
    // run: 4, 4, 5 gives "4, 4-5".
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(ids[i]);
        if (j > i) out += "-" + std::to_string(ids[j]);
        i = j + 1;
    }
    return out.empty() ? "none" : out;
}

// Accepts a whole decimal number and leaves `id` untouched on failure. strtol() skips leading
// blanks and takes a sign, so "+12" passes, while "12a" fails at the letter.
bool parseId(const std::string& text, int& id)
{
    // Without this check an empty text could pass as 0, because strtol() stops at once and *end is
    // already the closing zero byte.
    if (text.empty()) return false;
    // strtol() sets errno on overflow but does not clear it, so an older value would look like a
    // failure.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Where long has 64 bits, a number too big for int raises no error, so the range is tested
    // before the cast.
    if (errno != 0 || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    id = static_cast<int>(v);
    return true;
}

bool plotOne(const TTrackData& t, const std::string& out)
{
    Frame frame = worldFrame({&t});
    // One pixel per point up to a height of 900, then smaller: 1200 points give a scale of 0.75.
    frame.scale = std::min(1.0f, 900.0f / frame.worldH);
    // A 22-pixel row for each segment, two closing rows and 12 pixels of padding: 3 segments need
    // 5 * 22 + 12 = 122.
    const float titleH = 40, legendH = 22.0f * static_cast<float>(t.segments.size() + 2) + 12;
    // At least 520 pixels, which leaves the text room under a narrow frame; the origin set below
    // centers the frame and puts it above the legend.
    int width = static_cast<int>(std::ceil(std::max(frame.worldW * frame.scale, 520.0f)));
    int height = static_cast<int>(std::ceil(frame.worldH * frame.scale + titleH + legendH));
    frame.pixelOrigin = Vec2((static_cast<float>(width) - frame.worldW * frame.scale) * 0.5f, legendH);

    // renderPicture() calls the builder before it returns, so the locals captured by reference are
    // still alive. Nodes are created in here because the engine's runner is set up just before
    // that call.
    return renderPicture(width, height, out, [&](engine::Scene* scene) {
        engine::DrawNode* draw = engine::DrawNode::create();
        scene->addChild(draw, 0);
        draw->drawSolidRect(Vec2::ZERO, Vec2(static_cast<float>(width), static_cast<float>(height)), kBackground);
        drawTrack(draw, scene, t, frame, true);
        addLabel(scene, title(t, true), Vec2(10, static_cast<float>(height) - 8), Vec2(0, 1), 0.8f, kHover,
                 static_cast<float>(width) - 20);

        // Legend: the segments in order, then the end rule.
        float y = legendH - 8;
        char line[200];
        float elapsed = 0;
        for (std::size_t i = 0; i < t.segments.size(); ++i) {
            const TPos& s = t.segments[i];
            TrackFlight::SegmentKind kind = TrackFlight::kindOf(s);
            // i + 1 numbers the segments as they stand in the data, including those not flown.
            // snprintf() ends a line at 199 characters, and addLabel() then fits it to the
            // picture.
            if (kind == TrackFlight::SegmentKind::Bessel)
                std::snprintf(line, sizeof line, "%zu BESSEL %.2fs to (%g, %g) via (%g, %g) (%g, %g)", i + 1, s.dura, s.x,
                              s.y, s.ctrlX1, s.ctrlY1, s.ctrlX2, s.ctrlY2);
            else if (kind == TrackFlight::SegmentKind::Line)
                std::snprintf(line, sizeof line, "%zu LINE %.2fs to (%g, %g)", i + 1, s.dura, s.x, s.y);
            else
                std::snprintf(line, sizeof line, "%zu '%s': not a segment type, not flown", i + 1, s.type.c_str());
            if (kind != TrackFlight::SegmentKind::Skipped) elapsed += s.dura > 0 ? s.dura : 0;
            const Color4F& color = kind == TrackFlight::SegmentKind::Line     ? kLine
                                   : kind == TrackFlight::SegmentKind::Bessel ? kBessel
                                                                              : kLeave;
            addLabel(scene, line, Vec2(10, y), Vec2(0, 1), 0.6f, color, static_cast<float>(width) - 20);
            y -= 22;
        }
        // This row and the one after it are the two closing rows counted in legendH.
        Vec2 end = TrackFlight::endPoint(t);
        std::snprintf(line, sizeof line, "start (%g, %g), ends at (%g, %g): %s", t.startPosX, t.startPosY, end.x, end.y,
                      TrackFlight::isInsidePlayfield(end) ? "hovers there" : "leaves play");
        addLabel(scene, line, Vec2(10, y), Vec2(0, 1), 0.6f, kTime, static_cast<float>(width) - 20);
        y -= 22;
        addLabel(scene, "dots: every second (large: every 5)", Vec2(10, y), Vec2(0, 1), 0.6f, kTime,
                 static_cast<float>(width) - 20);
    });
}

// Takes the list by value because it sorts it. The list must not be empty: columns would be 0 and
// the row count divides by it. runPlotTrack() turns an empty list away.
bool plotAll(std::vector<const TTrackData*> tracks, const std::string& out)
{
    std::sort(tracks.begin(), tracks.end(), [](const TTrackData* a, const TTrackData* b) { return a->id < b->id; });
    // One frame for all tracks gives the cells the same scale and field position, so they can be
    // compared; a far-reaching track makes the field smaller in all of them.
    Frame frame = worldFrame(tracks);
    const int columns = static_cast<int>(std::min<std::size_t>(8, tracks.size()));
    // Division rounded up: 42 tracks in 8 columns make (42 + 7) / 8 = 6 rows.
    const int rows = static_cast<int>((tracks.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns));
    frame.scale = 170.0f / frame.worldW;
    const float cellW = frame.worldW * frame.scale, titleH = 18, gap = 8, headerH = 34;
    const float cellH = frame.worldH * frame.scale + titleH;
    // One gap more than there are columns, so both edges get one: 8 columns of 170 make 8 * 178 +
    // 8 = 1432 pixels before rounding.
    int width = static_cast<int>(std::ceil(columns * (cellW + gap) + gap));
    int height = static_cast<int>(std::ceil(rows * (cellH + gap) + gap + headerH));

    return renderPicture(width, height, out, [&](engine::Scene* scene) {
        engine::DrawNode* draw = engine::DrawNode::create();
        scene->addChild(draw, 0);
        draw->drawSolidRect(Vec2::ZERO, Vec2(static_cast<float>(width), static_cast<float>(height)), kBackground);
        addLabel(scene, "Flight tracks: blue LINE, orange BESSEL, green start, white ring hovers, red cross leaves",
                 Vec2(gap, static_cast<float>(height) - 8), Vec2(0, 1), 0.6f, kTime, static_cast<float>(width) - 2 * gap);
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            int col = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
            float left = gap + col * (cellW + gap);
            // y points up, so rows are counted down from the header, row 0 on top.
            float top = static_cast<float>(height) - headerH - gap - row * (cellH + gap);
            Frame cell = frame;
            // The drawing starts at the cell's bottom and ends titleH below `top`, which leaves
            // that strip for the title.
            cell.pixelOrigin = Vec2(left, top - cellH);
            drawTrack(draw, scene, *tracks[i], cell, false);
            addLabel(scene, title(*tracks[i], false), Vec2(left + 2, top - 1), Vec2(0, 1), 0.5f, kHover, cellW - 4);
            addLabel(scene, seconds(TrackFlight::duration(*tracks[i])), Vec2(left + cellW - 3, cell.pixelOrigin.y + 3),
                     Vec2(1, 0), 0.5f, kTime);
        }
    });
}

}  // namespace

// Needs both arguments present: the id or "all", then the output path. Returns 2 for an id that
// does not parse, 1 when loading, lookup or drawing fails, and 0 once the picture is written.
int runPlotTrack(const ToolOptions& options)
{
    const std::string& which = options.args[0];
    const std::string& out = options.args[1];
    int id = 0;
    bool all = which == "all";
    // Checked before the load, so a mistyped id is refused without reading the configuration.
    if (!all && !parseId(which, id)) {
        std::fprintf(stderr, "vortex-tool: plot-track needs a track id or \"all\", not \"%s\"\n", which.c_str());
        return 2;
    }
    TempWritableDir dir;
    if (!loadConfiguration(dir)) return 1;
    GlobalData* store = GlobalData::getInstance();
    if (all) {
        // Copies the pointers, not the tracks, so plotAll() can sort its list without reordering
        // the store.
        std::vector<const TTrackData*> tracks(store->trackList.begin(), store->trackList.end());
        if (tracks.empty()) {
            std::fprintf(stderr, "vortex-tool: the database holds no tracks\n");
            return 1;
        }
        return plotAll(tracks, out) ? 0 : 1;
    }
    const TTrackData* track = store->getTrackData(id);
    if (!track) {
        std::fprintf(stderr, "vortex-tool: no track with id %d (the database has %s)\n", id, knownIds().c_str());
        return 1;
    }
    return plotOne(*track, out) ? 0 : 1;
}
