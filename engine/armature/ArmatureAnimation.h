#pragma once

#include <functional>
#include <string>

#include "armature/ArmatureData.h"
#include "base/Ref.h"

namespace engine::armature {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

// Plays the named movements of one armature. The armature advances it from its own per-frame
// update, so it runs and pauses with the armature node.
//
// Events: START in the first update after `play`; a movement played n times sends LOOP_COMPLETE at
// the end of each pass but the last and COMPLETE at the end of the last; one played for ever sends
// LOOP_COMPLETE at the end of every pass. The handler may play another movement or stop; the old
// movement then sends nothing more.
class ArmatureAnimation : public Ref {
public:
    using MovementEventCallback = std::function<void(Armature*, MovementEventType, const std::string& movementID)>;

    // Starts `movementName` from its first frame, from the setup pose. `playTimes` < 0 uses the
    // movement's own count, 0 plays for ever, n plays n passes. An unknown name is logged and the
    // current movement carries on.
    void play(const std::string& movementName, int playTimes = -1);
    // Ends the movement where it is; no event follows.
    void stop();
    void pause();
    void resume();

    // A movement is running: played, not yet complete, not stopped nor paused.
    bool isPlaying() const { return _movement && _running && !_paused; }
    bool isPaused() const { return _paused; }
    bool isComplete() const { return _complete; }
    // The movement played last (kept after it completes or stops); "" before any.
    const std::string& getCurrentMovementID() const { return _movementId; }
    // Seconds into the current pass.
    float getCurrentTime() const { return _time; }
    bool hasMovement(const std::string& movementName) const;

    // Multiplies the time the movements advance by (2 plays twice as fast); never negative.
    void setSpeedScale(float scale) { _speedScale = scale > 0 ? scale : 0; }
    float getSpeedScale() const { return _speedScale; }

    void setMovementEventCallFunc(const MovementEventCallback& callback) { _callback = callback; }

    // Advances the movement by dt seconds (times the speed scale) and sends the events due.
    void update(float dt);

private:
    friend class Armature;
    ArmatureAnimation() = default;

    void applyPose(float t);
    bool emit(MovementEventType type);

    Armature* _armature = nullptr;
    const MovementData* _movement = nullptr;
    std::string _movementId;
    MovementEventCallback _callback;
    float _time = 0;
    float _speedScale = 1;
    int _playTimes = 1;
    int _pass = 0;
    bool _running = false;
    bool _paused = false;
    bool _complete = false;
    bool _startPending = false;
    unsigned _generation = 0;  // bumped by play and stop, so an event handler's change is noticed
};

}  // namespace engine::armature
