#pragma once

#include <string>
#include <vector>

#include "base/Types.h"
#include "core/Touch.h"

namespace engine {

// Timed input for a run: touches in design points and keys, each due at a frame (docs/input.md).
// Touches go to the event dispatcher as finger 0, keys to the director's GameInput, so a scripted key
// steers and raises actions exactly as a pressed one does.
class InputScript {
public:
    struct Event {
        enum class Kind { Touch, Key };
        unsigned long frame = 0;
        Kind kind = Kind::Touch;
        TouchPhase phase = TouchPhase::Began;  // touches
        Vec2 location;
        KeyCode key = KeyCode::Unknown;  // keys
        bool pressed = false;
    };

    // Lines "frame down|move|up x y" or "frame key NAME down|up", frames never decreasing; '#' starts
    // a comment. False with `error` naming the line on anything else.
    static bool parse(const std::string& text, std::vector<Event>& out, std::string& error);
    // Reads and parses a file (a path as given: relative to the current folder).
    static bool load(const std::string& path, std::vector<Event>& out, std::string& error);

    void setEvents(std::vector<Event> events)
    {
        _events = std::move(events);
        _next = 0;
    }
    bool empty() const { return _events.empty(); }
    // Hands every event due at or before `frame` to the engine.
    void injectDue(unsigned long frame);

private:
    std::vector<Event> _events;
    std::size_t _next = 0;
};

}  // namespace engine
