#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RefPtr.h"
#include "core/EventListener.h"

namespace engine {

class Node;

// Routes touches, keys and named actions to listeners. Scene-graph listeners are ordered by their
// node's place in the running scene: the node drawn on top hears a touch first. Fixed-priority
// listeners below 0 come before all of them, those above 0 after.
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
    // A named action (GameInput raises them for bound keys and buttons).
    void handleAction(const std::string& name);
    // Ends every touch in progress with a cancel, e.g. when a scene is replaced under the finger.
    void cancelAllTouches();
    std::size_t activeTouchCount() const { return _touches.size(); }
    bool isTouchActive(int id) const { return _touches.count(id) != 0; }

private:
    void orderedListeners(EventListener::Type type, std::vector<EventListener*>& out);
    void dispatchTouch(TouchPhase phase, Touch* touch);
    // Keys and actions: every usable listener of the type in order, until one stops the event.
    template <typename Listener, typename Call>
    void dispatchInOrder(EventListener::Type type, Event::Type eventType, Call call);
    void purgeRemoved();
    bool usable(const EventListener* l) const { return l->_enabled && !l->_paused && l->_registered && !l->_removed; }

    std::vector<RefPtr<EventListener>> _listeners;
    std::unordered_map<const Node*, std::vector<EventListener*>> _byNode;
    std::map<int, RefPtr<Touch>> _touches;
    // Scratch of orderedListeners, kept so that a dispatch allocates nothing once grown.
    struct Ranked {
        EventListener* listener;
        int rank;         // 0 fixed priority below 0, 1 scene graph, 2 fixed priority above 0
        std::size_t key;  // into _keys, for the scene graph
    };
    std::vector<Ranked> _ranked;
    std::vector<std::vector<int>> _keys;
    unsigned long _nextOrder = 0;
    int _dispatching = 0;
    bool _enabled = true;
};

}  // namespace engine
