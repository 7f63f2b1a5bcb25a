/*
 * Turns text into a list of timed events and plays that list back frame by frame. load reads a
 * whole file and hands it to parse, which goes line by line and stops at the first error. Events
 * given to setEvents are sent to InputFeed by injectDue, which keeps its place in _next. One
 * forward pass is enough because parse accepts no frame lower than the one before it.
 */
#include "platform/InputScript.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/GameInput.h"
#include "core/InputFeed.h"

namespace engine {

namespace {
bool touchPhase(const std::string& word, TouchPhase& out)
{
    if (word == "down") out = TouchPhase::Began;
    else if (word == "move") out = TouchPhase::Moved;
    else if (word == "up") out = TouchPhase::Ended;
    else return false;
    return true;
}
}  // namespace

bool InputScript::parse(const std::string& text, std::vector<Event>& out, std::string& error)
{
    out.clear();
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Returns false so that a check can report and leave in one statement, and empties out so that
    // no half-read script is left.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        out.clear();
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string frameText, kind;
        // Blank and comment-only lines are skipped after being counted, so the line number in an
        // error matches the text.
        if (!(words >> frameText)) continue;
        char* end = nullptr;
        unsigned long frame = std::strtoul(frameText.c_str(), &end, 10);
        // strtoul would accept a minus sign and wrap the value, so the sign is refused here. *end
        // is not zero when something follows the digits, as in "12x".
        if (frameText[0] == '-' || *end) return fail("\"" + frameText + "\" is not a frame number");
        if (!out.empty() && frame < out.back().frame)
            return fail("frame " + std::to_string(frame) + " comes after frame " + std::to_string(out.back().frame) +
                        "; lines must be in frame order");
        Event e;
        e.frame = frame;
        std::string extra;
        if (!(words >> kind)) return fail("expected \"frame down|move|up x y\" or \"frame key NAME down|up\"");
        if (kind == "key") {
            std::string name, state;
            if (!(words >> name >> state) || (words >> extra))
                return fail("expected \"frame key NAME down|up\"");
            e.kind = Event::Kind::Key;
            e.key = keyCodeFromName(name);
            if (e.key == KeyCode::Unknown) return fail("unknown key \"" + name + "\"");
            if (state != "down" && state != "up") return fail("a key goes \"down\" or \"up\", not \"" + state + "\"");
            e.pressed = state == "down";
        } else {
            if (!touchPhase(kind, e.phase)) return fail("unknown event \"" + kind + "\"");
            // Reading one more word has to fail, otherwise the line has too many.
            if (!(words >> e.location.x >> e.location.y) || (words >> extra))
                return fail("expected \"frame " + kind + " x y\"");
        }
        out.push_back(e);
    }
    return true;
}

bool InputScript::load(const std::string& path, std::vector<Event>& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), out, error);
}

void InputScript::injectDue(unsigned long frame)
{
    InputFeed* feed = InputFeed::getInstance();
    // Events whose frame has already passed are sent too, in script order. With events at frames
    // 3, 3 and 7, injectDue(5) sends the first two and leaves _next at 2.
    while (_next < _events.size() && _events[_next].frame <= frame) {
        const Event& e = _events[_next++];
        if (e.kind == Event::Kind::Key)
            feed->key(e.key, e.pressed);
        else
            feed->touch(e.phase, 0, e.location);
    }
}

}  // namespace engine
