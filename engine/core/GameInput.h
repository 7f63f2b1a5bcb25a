#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/Types.h"
#include "core/Touch.h"

namespace engine {

class EventDispatcher;

enum class GamepadButton { Unknown, A, B, X, Y, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };

// Turns keys and game controllers into the input a finger gives, so the game, its replays and its
// pilot hear one kind of input (docs/input.md):
// - steering (arrow keys, WASD, a d-pad or a left stick) moves a synthetic finger, touch id kFingerId,
//   by direction x speed each logic step, while the game has steering on;
// - keys and buttons bound to a name raise that action through the event dispatcher when pressed;
// - every key also reaches keyboard listeners, Escape and Backspace as the back key; a controller's
//   Back button is the back key too.
// The platform feeds it (GLViewDesktop, HeadlessRunner); the director calls update() at the start of
// each logic step.
class GameInput {
public:
    static constexpr int kFingerId = 1000;
    static constexpr float kDefaultSpeed = 450;  // points per second: the playfield's width in about a second
    static constexpr float kStickDeadZone = 0.25f;

    explicit GameInput(EventDispatcher* dispatcher);

    // Bindings are the game's and outlive reset().
    void bindKey(KeyCode key, const std::string& action);
    void bindButton(GamepadButton button, const std::string& action);
    void clearBindings();

    // From the platform. Pads are told apart by an id of the platform's choosing.
    void keyChanged(KeyCode key, bool pressed);
    void buttonChanged(int pad, GamepadButton button, bool pressed);
    // Left stick, each axis -1..1, y up.
    void stickMoved(int pad, const Vec2& value);
    // A controller was unplugged: whatever it held is let go.
    void padRemoved(int pad);

    // The game turns steering on while a level plays and off when it leaves; off, the keys and sticks
    // move nothing (a synthetic finger in a menu would press its buttons).
    void setSteering(bool on) { _steering = on; }
    bool isSteering() const { return _steering; }
    void setSpeed(float pointsPerSecond) { _speed = pointsPerSecond; }
    float getSpeed() const { return _speed; }
    // Where the synthetic finger comes down (design points); the centre of the design area by default.
    void setAnchor(const Vec2& p)
    {
        _anchor = p;
        _anchorSet = true;
    }

    // Steering direction now: length at most 1.
    Vec2 getDirection() const;
    bool isFingerDown() const { return _fingerDown; }

    // One logic step of dt seconds: the synthetic finger comes down, moves or lifts.
    void update(float dt);
    // Lets go of every key, button and stick, lifts the finger, turns steering off.
    void reset();

private:
    struct Pad {
        Vec2 stick;
        unsigned buttons = 0;  // one bit per GamepadButton held
    };
    void liftFinger();

    bool held(KeyCode key) const { return (_keys >> static_cast<unsigned>(key)) & 1u; }

    EventDispatcher* _dispatcher;
    std::map<KeyCode, std::string> _keyActions;
    std::map<GamepadButton, std::string> _buttonActions;
    std::uint32_t _keys = 0;  // one bit per KeyCode held
    std::map<int, Pad> _pads;
    bool _steering = false;
    bool _fingerDown = false;
    bool _anchorSet = false;
    float _speed = kDefaultSpeed;
    Vec2 _anchor;
    Vec2 _finger;
};

}  // namespace engine
