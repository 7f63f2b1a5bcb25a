/*
 * Converts a window placement to and from JSON and adjusts it to the displays present. Parsing
 * checks types and ranges but knows nothing of displays; fittedTo does that part on a copy, first
 * choosing a display and then limiting size and position to it. The positioned flag links the two:
 * it is set when the JSON has a place and cleared when no display shows enough of the window
 * there.
 */
#include "platform/WindowPlacement.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace engine {

namespace {
// How much of a window must lie on a display for it to be found and dragged back.
constexpr float kGrip = 64;

// Length shared by the two rectangles along one axis; negative when there is a gap between them.
float overlap(const Rect& a, const Rect& b, bool horizontal)
{
    float lo = horizontal ? std::max(a.getMinX(), b.getMinX()) : std::max(a.getMinY(), b.getMinY());
    float hi = horizontal ? std::min(a.getMaxX(), b.getMaxX()) : std::min(a.getMaxY(), b.getMaxY());
    return hi - lo;
}
}  // namespace

bool WindowPlacement::parse(const std::string& json, WindowPlacement& out, std::string& error)
{
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    // The object check must come before the lookups below, as FindMember asserts on any other kind
    // of value.
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    // Filled in here and copied to out only at the end, so a refused text leaves out unchanged.
    WindowPlacement p;
    auto readInt = [&](const char* key, int& value, bool required) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd()) return !required;
        // IsInt refuses fractions, 432.0 as well, and numbers beyond int's range.
        if (!it->value.IsInt()) return false;
        value = it->value.GetInt();
        return true;
    };
    auto readBool = [&](const char* key, bool& value) {
        auto it = doc.FindMember(key);
        if (it == doc.MemberEnd()) return true;
        if (!it->value.IsBool()) return false;
        value = it->value.GetBool();
        return true;
    };
    if (!readInt("width", p.width, true) || !readInt("height", p.height, true) || p.width <= 0 || p.height <= 0) {
        error = "\"width\" and \"height\" must be positive whole numbers";
        return false;
    }
    bool hasX = doc.HasMember("x"), hasY = doc.HasMember("y");
    if (!readInt("x", p.x, false) || !readInt("y", p.y, false) || hasX != hasY) {
        error = "\"x\" and \"y\" must be whole numbers, given together";
        return false;
    }
    p.positioned = hasX;
    if (!readBool("maximised", p.maximised) || !readBool("fullscreen", p.fullscreen)) {
        error = "\"maximised\" and \"fullscreen\" must be true or false";
        return false;
    }
    out = p;
    return true;
}

std::string WindowPlacement::toJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    // Left out together when the place is unknown, which parse reads back as not positioned.
    if (positioned) {
        w.Key("x");
        w.Int(x);
        w.Key("y");
        w.Int(y);
    }
    w.Key("width");
    w.Int(width);
    w.Key("height");
    w.Int(height);
    w.Key("maximised");
    w.Bool(maximised);
    w.Key("fullscreen");
    w.Bool(fullscreen);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

WindowPlacement WindowPlacement::fittedTo(const std::vector<Rect>& displays) const
{
    WindowPlacement p = *this;
    if (displays.empty()) return p;
    const Rect* home = &displays.front();
    // Raised before the overlap test: a window narrower or lower than kGrip could not pass it on
    // any display.
    p.width = std::max(kMinWidth, p.width);
    p.height = std::max(kMinHeight, p.height);
    if (p.positioned) {
        Rect window(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.width),
                    static_cast<float>(p.height));
        const Rect* found = nullptr;
        // The first display in the list with enough overlap on both axes wins, even if a later one
        // shows more of the window.
        for (const Rect& d : displays)
            if (overlap(window, d, true) >= kGrip && overlap(window, d, false) >= kGrip) {
                found = &d;
                break;
            }
        if (found)
            home = found;
        else
            p.positioned = false;
    }
    // The minimum is applied last and so wins over the display: a width of 2000 on a 1920 wide
    // display becomes 1920, but on one 150 wide it becomes 200.
    p.width = std::max(kMinWidth, std::min(p.width, static_cast<int>(home->size.width)));
    p.height = std::max(kMinHeight, std::min(p.height, static_cast<int>(home->size.height)));
    // Only y is corrected. With the display's top at 0, a y of -100 becomes 0, while a window
    // partly off the left or right side stays there.
    if (p.positioned) {
        // The top edge stays on the display so the title bar can be grabbed.
        p.y = std::max(p.y, static_cast<int>(home->getMinY()));
        p.y = std::min(p.y, static_cast<int>(home->getMaxY() - kGrip));
    }
    return p;
}

}  // namespace engine
