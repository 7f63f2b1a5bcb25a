/*
 * Plays keyframe tracks on a target and its named descendants. startWithTarget binds each track to
 * a node, step advances _frame at kFramesPerSecond, and apply samples the tracks at that frame and
 * writes the values to the nodes. Clones share the track data, while position, range and bindings
 * belong to each instance. Jumps raise _generation so that step can tell when its callback has
 * restarted or paused playback.
 */
#include "ui/Timeline.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace engine::ui {

namespace {
int componentsOf(Timeline::Property p)
{
    switch (p) {
        case Timeline::Property::Position:
        case Timeline::Property::Scale: return 2;
        case Timeline::Property::Color: return 3;
        default: return 1;
    }
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Timeline* Timeline::create(std::vector<Track> tracks, int duration, const std::string& source)
{
    auto data = std::make_shared<Data>();
    int last = 0;
    for (Track& t : tracks) {
        // Sampling searches by frame and needs ascending keys; a stable sort keeps keys on the
        // same frame in the order given.
        std::stable_sort(t.frames.begin(), t.frames.end(),
                         [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
        if (!t.frames.empty()) last = std::max(last, t.frames.back().frame);
    }
    data->tracks = std::move(tracks);
    // A negative duration means up to the latest key of the tracks, or 0 without keys; zero is
    // kept as given.
    data->duration = duration < 0 ? last : duration;
    data->source = source;
    auto* t = new Timeline;
    t->_data = std::move(data);
    t->_endFrame = t->_data->duration;
    t->autorelease();
    return t;
}

// Only the tracks, the direction and the full range carry over; the position, loop flag and
// callback do not.
Timeline* Timeline::clone() const
{
    auto* t = new Timeline;
    t->_data = _data;
    t->_reversed = _reversed;
    t->_endFrame = _data->duration;
    t->autorelease();
    return t;
}

Timeline* Timeline::reverse() const
{
    Timeline* t = clone();
    t->_reversed = !_reversed;
    return t;
}

float Timeline::ease(Ease e, float t)
{
    switch (e) {
        case Ease::In: return t * t;
        case Ease::Out: return 1 - (1 - t) * (1 - t);
        // Two parabolas meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::Step: return t < 1 ? 0.0f : 1.0f;
        case Ease::Linear:
        default: return t;
    }
}

void Timeline::sample(const Track& track, float frame, float out[3])
{
    const auto& keys = track.frames;
    int n = componentsOf(track.property);
    out[0] = out[1] = out[2] = 0;
    if (keys.empty()) return;
    const KeyFrame* value = nullptr;
    // Outside the keys the nearest one's value holds. Handling this first also guarantees the
    // search below a key on both sides.
    if (frame <= static_cast<float>(keys.front().frame)) value = &keys.front();
    else if (frame >= static_cast<float>(keys.back().frame)) value = &keys.back();
    if (value) {
        std::copy(value->value, value->value + n, out);
        return;
    }
    // keys[i].frame <= frame < keys[i + 1].frame
    auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                 [](float f, const KeyFrame& k) { return f < static_cast<float>(k.frame); });
    const KeyFrame& b = *next;
    const KeyFrame& a = *(next - 1);
    // The divisor is at least 1, since a.frame <= frame < b.frame.
    float t = (frame - static_cast<float>(a.frame)) / static_cast<float>(b.frame - a.frame);
    // The easing comes from the key being approached. Between 0 at frame 10 and 100 at frame 20
    // with In, frame 15 gives t = 0.5, k = 0.25 and the value 25. Visibility holds until the next
    // key instead of blending.
    Ease e = track.property == Property::Visible ? Ease::Step : b.ease;
    float k = ease(e, t);
    for (int i = 0; i < n; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * k;
}

void Timeline::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    resolveNodes();
    apply();
}

void Timeline::stop()
{
    _nodes.clear();
    Action::stop();
}

void Timeline::resolveNodes()
{
    _nodes.clear();
    for (const Track& t : _data->tracks) {
        Node* n = nullptr;
        if (_target) n = _target->getName() == t.node ? _target : _target->findDescendantByName(t.node);
        if (!n)
            ENGINE_LOG("Timeline %s: no node named \"%s\" in the tree it runs on; that track does nothing",
                       _data->source.c_str(), t.node.c_str());
        Binding b;
        b.node = n;
        if (n && n != _target) b.hold = n;
        // A track without a node still gets an entry, so that _nodes[i] keeps matching tracks[i]
        // in apply.
        _nodes.push_back(std::move(b));
    }
}

int Timeline::getCurrentFrame() const { return static_cast<int>(std::floor(_frame + 1e-6)); }

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) { gotoFrameAndPlay(startFrame, _data->duration, loop); }

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop)
{
    _startFrame = std::clamp(startFrame, 0, _data->duration);
    // An end before the start becomes the start, which step treats as a range of no length.
    _endFrame = std::clamp(endFrame, _startFrame, _data->duration);
    _frame = _startFrame;
    _loop = loop;
    _playing = true;
    ++_generation;
    apply();
}

void Timeline::gotoFrameAndPause(int frame)
{
    _frame = std::clamp(frame, 0, _data->duration);
    _playing = false;
    ++_generation;
    apply();
}

void Timeline::step(float dt)
{
    if (!_playing) return;
    _frame += static_cast<double>(dt) * kFramesPerSecond;
    // Fixed 1/60 s steps land on whole frames; float steps miss them by a hair.
    double whole = std::round(_frame);
    // Without this, a frame of 59.99999 would miss an end at 60 and finish one step late.
    if (std::fabs(_frame - whole) < 1e-4) _frame = whole;
    if (_frame < _endFrame) {
        apply();
        return;
    }
    int reached = 1;
    if (!_loop) {
        _frame = _endFrame;
        _playing = false;
    } else if (_endFrame > _startFrame) {
        double span = _endFrame - _startFrame;
        // For a loop from 0 to 10 with _frame at 34, (34 - 10) / 10 truncates to 2, so the end was
        // reached three times, and 34 - 30 leaves frame 4.
        reached = static_cast<int>((_frame - _endFrame) / span) + 1;
        _frame -= span * reached;
    } else {
        _frame = _endFrame;  // a loop of no length: every step is a loop
    }
    apply();
    // The callback may restart, pause or drop this timeline; keep it alive and stop when it does.
    RefPtr<Timeline> keep(this);
    unsigned generation = _generation;
    for (int i = 0; i < reached; ++i) {
        if (!_lastFrameCallback) return;
        // The copy keeps the function alive if the callback replaces _lastFrameCallback while it
        // runs.
        std::function<void()> callback = _lastFrameCallback;
        callback();
        if (generation != _generation || !_loop || !_playing) return;
    }
}

void Timeline::apply()
{
    // Before a start and after stop there are no bindings, so a jump only records the frame, which
    // startWithTarget applies later.
    if (_nodes.size() != _data->tracks.size()) return;
    // _frame runs forwards even in reverse; only the lookup is mirrored, so with a duration of 60,
    // frame 10 reads the tracks at 50.
    float frame = static_cast<float>(_reversed ? _data->duration - _frame : _frame);
    for (std::size_t i = 0; i < _nodes.size(); ++i) {
        Node* n = _nodes[i].node;
        if (!n) continue;
        const Track& t = _data->tracks[i];
        float v[3];
        sample(t, frame, v);
        switch (t.property) {
            case Property::Position: n->setPosition(Vec2(v[0], v[1])); break;
            case Property::Scale: n->setScale(v[0], v[1]); break;
            case Property::Rotation: n->setRotation(v[0]); break;
            case Property::Opacity: n->setOpacity(toByte(v[0])); break;
            case Property::Visible: n->setVisible(v[0] >= 0.5f); break;
            case Property::Color: n->setColor(Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]))); break;
        }
    }
}

}  // namespace engine::ui
