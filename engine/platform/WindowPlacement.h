#pragma once

#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {

// The desktop window's size and place, kept between runs in "window.json" in the data folder:
// {"x": 100, "y": 80, "width": 432, "height": 720, "maximised": false, "fullscreen": false}.
// The size and place are those of the plain window, also while it is maximised or full screen.
struct WindowPlacement {
    static constexpr int kMinWidth = 200;
    static constexpr int kMinHeight = 200;
    static constexpr const char* kFileName = "window.json";

    int x = 0, y = 0;
    int width = 0, height = 0;
    bool positioned = false;  // x and y are known
    bool maximised = false;
    bool fullscreen = false;

    // False with `error` set when the text is not such an object (sizes must be positive).
    static bool parse(const std::string& json, WindowPlacement& out, std::string& error);
    std::string toJson() const;

    // The placement brought onto the displays (usable areas, in SDL's global coordinates): a window
    // that would show less than a corner on every display loses its place (and is centred); a size
    // is kept between the minimum and the display it is on.
    WindowPlacement fittedTo(const std::vector<Rect>& displays) const;
};

}  // namespace engine
