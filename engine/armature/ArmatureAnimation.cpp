#include "armature/ArmatureAnimation.h"

#include <algorithm>

#include "armature/Armature.h"
#include "armature/Bone.h"
#include "armature/Slot.h"
#include "base/Log.h"
#include "base/RefPtr.h"

namespace engine::armature {

namespace {
// Frame times are sums of 1/60 s steps; this absorbs their rounding at a pass end.
constexpr float kTimeEpsilon = 1e-4f;
}  // namespace

bool ArmatureAnimation::hasMovement(const std::string& movementName) const
{
    return _armature->getArmatureData()->movement(movementName) != nullptr;
}

void ArmatureAnimation::play(const std::string& movementName, int playTimes)
{
    const MovementData* movement = _armature->getArmatureData()->movement(movementName);
    if (!movement) {
        ENGINE_LOG("ArmatureAnimation: armature %s has no movement \"%s\"; %s", _armature->getArmatureName().c_str(),
                   movementName.c_str(),
                   _movementId.empty() ? "nothing plays" : ("\"" + _movementId + "\" carries on").c_str());
        return;
    }
    ++_generation;
    _movement = movement;
    _movementId = movementName;
    _playTimes = playTimes < 0 ? movement->playTimes : playTimes;
    _time = 0;
    _pass = 0;
    _running = true;
    _paused = false;
    _complete = false;
    _startPending = true;
    _armature->resetToSetupPose();
    applyPose(0);
}

void ArmatureAnimation::stop()
{
    ++_generation;
    _running = false;
    _paused = false;
    _startPending = false;
}

void ArmatureAnimation::pause()
{
    if (_running) _paused = true;
}

void ArmatureAnimation::resume() { _paused = false; }

bool ArmatureAnimation::emit(MovementEventType type)
{
    unsigned generation = _generation;
    if (_callback) {
        // The handler gets its own copy: it may replace the callback or play something else.
        std::string id = _movementId;
        MovementEventCallback callback = _callback;
        callback(_armature, type, id);
    }
    return generation == _generation;
}

void ArmatureAnimation::update(float dt)
{
    if (!_movement || !_running || _paused) return;
    // An event handler may release the armature (a boss removing itself); keep it until we return.
    RefPtr<Armature> keep(_armature);
    if (_startPending) {
        _startPending = false;
        if (!emit(MovementEventType::START)) return;
    }
    const float duration = _movement->duration;
    _time += dt * _speedScale;
    while (_time + kTimeEpsilon >= duration) {
        ++_pass;
        if (_playTimes != 0 && _pass >= _playTimes) {
            _time = duration;
            _running = false;
            _complete = true;
            applyPose(duration);
            emit(MovementEventType::COMPLETE);
            return;
        }
        _time = duration > 0 ? std::max(0.0f, _time - duration) : 0;
        if (!emit(MovementEventType::LOOP_COMPLETE)) return;
        // A movement without length ends one pass per update, not infinitely many.
        if (duration <= 0) break;
    }
    applyPose(_time);
}

void ArmatureAnimation::applyPose(float t)
{
    const std::vector<Bone*>& bones = _armature->getBones();
    for (const BoneTimeline& tl : _movement->bones) {
        Bone* bone = bones[static_cast<std::size_t>(tl.bone)];
        bone->_offset = sampleTimeline(tl.translate, t, Vec2::ZERO);
        bone->_rotationOffset = sampleTimeline(tl.rotate, t, 0.0f);
        bone->_scaleFactor = sampleTimeline(tl.scale, t, Vec2(1, 1));
    }
    const std::vector<Slot*>& slots = _armature->getSlots();
    for (const SlotTimeline& tl : _movement->slots) {
        Slot* slot = slots[static_cast<std::size_t>(tl.slot)];
        if (!tl.color.empty()) {
            ColorData c = sampleTimeline(tl.color, t, slot->_color);
            if (c != slot->_color) {
                slot->_color = c;
                slot->applyColor(_armature->getDisplayedColor(), _armature->getDisplayedOpacity());
            }
        }
        if (!tl.display.empty()) slot->_displayIndex = sampleTimeline(tl.display, t, slot->_displayIndex);
    }
    _armature->refreshPose();
}

}  // namespace engine::armature
