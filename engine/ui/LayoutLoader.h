#pragma once

#include <string>

#include "base/Log.h"
#include "scene/Node.h"
#include "ui/Timeline.h"

namespace engine::ui {

// Builds node trees and timelines from layout files (engine/ui/README.md has the format).
class LayoutLoader {
public:
    // The layout's node tree, autoreleased; null (one log line naming the file) when the file is
    // missing or is not a layout. Parts that cannot be built (a missing picture, frame or font, a
    // member of the wrong type, an unknown node type) are logged and left out; the rest is built.
    static Node* createNode(const std::string& file);
    // The layout's timeline, autoreleased and not playing. Never null: a file that cannot be read
    // (logged) or that has no timeline gives an empty timeline of zero frames, whose last-frame
    // callback runs at its first step, so code that waits for the end goes on.
    static Timeline* createTimeline(const std::string& file);

    // The same from JSON text; `source` names it in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& source);
    static Timeline* createTimelineFromString(const std::string& json, const std::string& source);
};

// The node called `name`: `root` itself or the first match below it, depth-first. Null when none.
Node* findByName(Node* root, const std::string& name);

// As findByName, of one kind; logs one line when there is no such node or it is of another kind.
template <typename T>
T* findByName(Node* root, const std::string& name)
{
    Node* n = findByName(root, name);
    T* t = dynamic_cast<T*>(n);
    if (!t)
        ENGINE_LOG("ui: %s \"%s\" under \"%s\"", n ? "wrong kind of node for" : "no node named", name.c_str(),
                   root ? root->getName().c_str() : "(null)");
    return t;
}

}  // namespace engine::ui
