#pragma once

#include <map>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "core/EventListener.h"

namespace engine {

class Node;

// Routes touches and keys to listeners. Scene-graph listeners are ordered by their node's place in
// the running scene: the node drawn on top hears a touch first. Fixed-priority listeners below 0
// come before all of them, those above 0 after.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(const Node* node, bool recursive = false);
    void resumeEventListenersForTarget(const Node* node, bool recursive = false);
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }

    // Platform input, in design coordinates.
    void handleTouch(TouchPhase phase, int id, const Vec2& location);
    void handleKey(KeyCode key, bool pressed);
    // Ends every touch in progress with a cancel, e.g. when a scene is replaced under the finger.
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return _touches.size(); }

private:
    void orderedListeners(EventListener::Type type, std::vector<EventListener*>& out);
    void dispatchTouch(TouchPhase phase, Touch* touch);
    void purgeRemoved();
    bool usable(const EventListener* l) const { return l->_enabled && !l->_paused && l->_registered && !l->_removed; }

    std::vector<RefPtr<EventListener>> _listeners;
    std::unordered_map<const Node*, std::vector<EventListener*>> _byNode;
    std::map<int, RefPtr<Touch>> _touches;
    std::unordered_map<const Node*, int> _nodeOrder;
    unsigned long _nextOrder = 0;
    int _dispatching = 0;
    bool _enabled = true;
};

}  // namespace engine
