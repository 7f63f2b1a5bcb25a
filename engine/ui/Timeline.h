#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "scene/Node.h"

namespace engine::ui {

// The key-frame animation of a layout, run as an action on the layout's root: node->runAction(t),
// then t->gotoFrameAndPlay(0, loop). Frames count at 60 per second. The action never finishes on its
// own, so it can be played again; removing the root (with clean-up) stops it. Like every action it
// must not be driven (gotoFrame...) after its root is gone, until it runs on another root.
class Timeline : public Action {
public:
    enum class Property { Position, Scale, Rotation, Opacity, Visible, Color };
    enum class Ease { Linear, In, Out, InOut, Step };
    struct KeyFrame {
        int frame = 0;
        float value[3] = {0, 0, 0};  // position x y; scale x y; rotation; opacity; visible 0/1; colour r g b
        Ease ease = Ease::Linear;     // how the value comes here from the previous key frame
    };
    struct Track {
        std::string node;  // name of a node in the tree, the root included (depth-first, first match)
        Property property = Property::Position;
        std::vector<KeyFrame> frames;  // ascending frame
    };

    static constexpr float kFramesPerSecond = 60.0f;

    // `source` names the layout in log lines. A negative duration means the last key frame.
    static Timeline* create(std::vector<Track> tracks, int duration = -1, const std::string& source = "");

    // Shows startFrame and plays to the last frame (endFrame, or the duration), once or looped back
    // to startFrame.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    // Shows the frame and stops there.
    void gotoFrameAndPause(int frame);
    void pause() { _playing = false; }
    void resume() { _playing = true; }
    bool isPlaying() const { return _playing; }
    bool isLooping() const { return _loop; }
    int getCurrentFrame() const;
    int getStartFrame() const { return _startFrame; }
    int getEndFrame() const { return _endFrame; }
    // The last frame of the timeline.
    int getDuration() const { return _data->duration; }
    // Called each time the last frame is reached: once when playing once, once per loop when looped.
    void setLastFrameCallFunc(std::function<void()> callback) { _lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { _lastFrameCallback = nullptr; }

    const std::vector<Track>& getTracks() const { return _data->tracks; }
    // The value a track has at a (possibly fractional) frame.
    static void sample(const Track& track, float frame, float out[3]);
    static float ease(Ease e, float t);

    // Timeline of the same key frames, not playing, without a callback.
    Timeline* clone() const override;
    // Plays the key frames backwards in time.
    Timeline* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

protected:
    struct Data {
        std::vector<Track> tracks;
        int duration = 0;
        std::string source;
    };
    Timeline() = default;
    void apply();
    void resolveNodes();

    std::shared_ptr<const Data> _data;
    bool _reversed = false;
    // Per track: the node it moves (null when the tree has none). Nodes below the root are held, so
    // one the game removes mid-play stays valid; the root is not, as actions never own their target.
    struct Binding {
        Node* node = nullptr;
        RefPtr<Node> hold;
    };
    std::vector<Binding> _nodes;
    double _frame = 0;
    int _startFrame = 0, _endFrame = 0;
    bool _playing = false;
    bool _loop = false;
    unsigned _generation = 0;  // bumped by every goto, so a callback that restarts playing wins
    std::function<void()> _lastFrameCallback;
};

}  // namespace engine::ui
