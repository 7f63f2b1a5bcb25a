#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

// One finger. Locations are design points, y up.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void moveTo(const Vec2& location)
    {
        _previous = _location;
        _location = location;
    }

private:
    Touch() = default;
    int _id = 0;
    Vec2 _location, _previous, _start;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Action };
    explicit Event(Type t) : _type(t) {}
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    Type _type;
    bool _stopped = false;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Keys the engine hears. Escape and Backspace reach keyboard listeners as Back (the device back key);
// the input layer sees them as themselves, so they can also be bound to actions. New keys go before W,
// which stays last (GameInput keeps the held keys as bits of one word).
enum class KeyCode { Unknown, Back, Menu, Enter, Space, Left, Right, Up, Down, P, Escape, Backspace, A, D, K, L, S, W };

// Lower-case names ("left", "space", "escape", "k"), as input scripts write them; "" for Unknown.
const char* keyCodeName(KeyCode key);
// KeyCode::Unknown for a name no key has.
KeyCode keyCodeFromName(const std::string& name);

}  // namespace engine
