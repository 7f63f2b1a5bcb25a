#include "core/EventDispatcher.h"

#include <algorithm>

#include "base/Log.h"
#include "core/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node)
{
    if (!listener || !node) {
        ENGINE_LOG("EventDispatcher: listener or node is null; not added");
        return;
    }
    if (listener->_registered) {
        ENGINE_LOG("EventDispatcher: listener already registered; not added again");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_registered = true;
    listener->_removed = false;
    listener->_paused = !node->isRunning();
    listener->_order = _nextOrder++;
    _listeners.emplace_back(listener);
    _byNode[node].push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority)
{
    if (!listener || priority == 0) {
        ENGINE_LOG("EventDispatcher: fixed priority must be non-zero; not added");
        return;
    }
    if (listener->_registered) {
        ENGINE_LOG("EventDispatcher: listener already registered; not added again");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_registered = true;
    listener->_removed = false;
    listener->_paused = false;
    listener->_order = _nextOrder++;
    _listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener)
{
    if (!listener || !listener->_registered) return;
    listener->_registered = false;
    listener->_removed = true;
    if (listener->_node) {
        auto it = _byNode.find(listener->_node);
        if (it != _byNode.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), listener), v.end());
            if (v.empty()) _byNode.erase(it);
        }
        listener->_node = nullptr;
    }
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimed.clear();
    if (_dispatching == 0) purgeRemoved();
}

void EventDispatcher::purgeRemoved()
{
    _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                    [](const RefPtr<EventListener>& l) { return l->_removed; }),
                     _listeners.end());
}

void EventDispatcher::removeEventListenersForTarget(const Node* node, bool recursive)
{
    auto it = _byNode.find(node);
    if (it != _byNode.end()) {
        std::vector<EventListener*> copy = it->second;
        for (EventListener* l : copy) removeEventListener(l);
    }
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners()
{
    std::vector<RefPtr<EventListener>> copy = _listeners;
    for (auto& l : copy) removeEventListener(l.get());
    _touches.clear();
}

void EventDispatcher::pauseEventListenersForTarget(const Node* node, bool recursive)
{
    auto it = _byNode.find(node);
    if (it != _byNode.end())
        for (EventListener* l : it->second) l->_paused = true;
    if (recursive)
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
}

void EventDispatcher::resumeEventListenersForTarget(const Node* node, bool recursive)
{
    auto it = _byNode.find(node);
    if (it != _byNode.end())
        for (EventListener* l : it->second) l->_paused = false;
    if (recursive)
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
}

namespace {
// Where `node` is drawn in `scene`, as a key that compares lexicographically in draw order: from the
// scene down, each step is the child's slot in its parent's drawing (the children below z 0, then
// the parent itself, then the other children), and the key ends with the node's own slot among its
// children. Only the node's ancestors are looked at, so a touch costs nothing per node of the scene.
// False when the node is not in `scene`.
bool drawKey(Node* node, const Scene* scene, std::vector<int>& key)
{
    key.clear();
    auto belowZero = [](Node* n) {
        n->sortAllChildren();
        int count = 0;
        for (Node* child : n->getChildren().raw()) {
            if (child->getLocalZOrder() >= 0) break;
            ++count;
        }
        return count;
    };
    key.push_back(belowZero(node));
    Node* n = node;
    while (Node* parent = n->getParent()) {
        parent->sortAllChildren();
        const auto& siblings = parent->getChildren().raw();
        int index = static_cast<int>(std::find(siblings.begin(), siblings.end(), n) - siblings.begin());
        key.push_back(n->getLocalZOrder() < 0 ? index : index + 1);
        n = parent;
    }
    if (n != scene) return false;
    std::reverse(key.begin(), key.end());
    return true;
}
}  // namespace

void EventDispatcher::orderedListeners(EventListener::Type type, std::vector<EventListener*>& out)
{
    out.clear();
    _ranked.clear();
    Scene* scene = Director::getInstance()->getRunningScene();
    for (auto& l : _listeners) {
        if (l->getType() != type || !usable(l.get())) continue;
        Ranked r{l.get(), l->_fixedPriority < 0 ? 0 : l->_fixedPriority > 0 ? 2 : 1, 0};
        if (l->_node) {
            if (_keys.size() <= _ranked.size()) _keys.resize(_ranked.size() + 1);
            r.key = _ranked.size();
            // Scene-graph listeners whose node is not in the running scene hear nothing.
            if (!scene || !drawKey(l->_node, scene, _keys[r.key])) continue;
        }
        _ranked.push_back(r);
    }
    // A total order (listeners' arrival numbers are unique), so the unstable sort is exact.
    std::sort(_ranked.begin(), _ranked.end(), [this](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        const EventListener* la = a.listener;
        const EventListener* lb = b.listener;
        if (a.rank == 1) {
            const std::vector<int>& ka = _keys[a.key];
            const std::vector<int>& kb = _keys[b.key];
            // The node drawn later, on top, hears first.
            if (ka != kb) return std::lexicographical_compare(kb.begin(), kb.end(), ka.begin(), ka.end());
            return la->_order > lb->_order;  // on one node, the listener added last hears first
        }
        if (la->_fixedPriority != lb->_fixedPriority) return la->_fixedPriority < lb->_fixedPriority;
        return la->_order < lb->_order;
    });
    for (const Ranked& r : _ranked) out.push_back(r.listener);
}

void EventDispatcher::dispatchTouch(TouchPhase phase, Touch* touch)
{
    Event event(Event::Type::Touch);
    std::vector<EventListener*> order;
    orderedListeners(EventListener::Type::TouchOneByOne, order);
    // Hold the listeners: a callback may remove itself or others.
    std::vector<RefPtr<EventListener>> held(order.begin(), order.end());
    ++_dispatching;
    for (EventListener* base : order) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!usable(l) && phase == TouchPhase::Began) continue;
        if (phase == TouchPhase::Began) {
            if (l->onTouchBegan && l->onTouchBegan(touch, &event)) {
                if (l->_registered) l->_claimed.push_back(touch);
                if (l->_swallow) break;
            }
        } else {
            auto it = std::find(l->_claimed.begin(), l->_claimed.end(), touch);
            if (it == l->_claimed.end()) continue;
            if (phase != TouchPhase::Moved) l->_claimed.erase(it);
            if (!l->_removed && l->_enabled) {
                if (phase == TouchPhase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
                else if (phase == TouchPhase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
                else if (phase == TouchPhase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
            }
            if (l->_swallow) break;
        }
        if (event.isStopped()) break;
    }
    --_dispatching;
    if (_dispatching == 0) purgeRemoved();
}

void EventDispatcher::handleTouch(TouchPhase phase, int id, const Vec2& location)
{
    if (!_enabled) return;
    auto it = _touches.find(id);
    if (phase == TouchPhase::Began) {
        if (it != _touches.end()) {
            // A finger that never ended: finish it before the new one starts.
            RefPtr<Touch> old = it->second;
            _touches.erase(it);
            dispatchTouch(TouchPhase::Cancelled, old.get());
        }
        RefPtr<Touch> touch(Touch::create(id, location));
        _touches[id] = touch;
        dispatchTouch(TouchPhase::Began, touch.get());
        return;
    }
    if (it == _touches.end()) return;
    RefPtr<Touch> touch = it->second;
    touch->moveTo(location);
    if (phase != TouchPhase::Moved) _touches.erase(id);
    dispatchTouch(phase, touch.get());
}

void EventDispatcher::cancelAllTouches()
{
    auto touches = _touches;
    _touches.clear();
    for (auto& kv : touches) dispatchTouch(TouchPhase::Cancelled, kv.second.get());
}

template <typename Listener, typename Call>
void EventDispatcher::dispatchInOrder(EventListener::Type type, Event::Type eventType, Call call)
{
    if (!_enabled) return;
    Event event(eventType);
    std::vector<EventListener*> order;
    orderedListeners(type, order);
    std::vector<RefPtr<EventListener>> held(order.begin(), order.end());
    ++_dispatching;
    for (EventListener* base : order) {
        if (!usable(base)) continue;
        call(static_cast<Listener*>(base), &event);
        if (event.isStopped()) break;
    }
    --_dispatching;
    if (_dispatching == 0) purgeRemoved();
}

void EventDispatcher::handleKey(KeyCode key, bool pressed)
{
    dispatchInOrder<EventListenerKeyboard>(EventListener::Type::Keyboard, Event::Type::Keyboard,
                                           [key, pressed](EventListenerKeyboard* l, Event* e) {
                                               if (pressed && l->onKeyPressed) l->onKeyPressed(key, e);
                                               if (!pressed && l->onKeyReleased) l->onKeyReleased(key, e);
                                           });
}

void EventDispatcher::handleAction(const std::string& name)
{
    dispatchInOrder<EventListenerAction>(EventListener::Type::Action, Event::Type::Action,
                                         [&name](EventListenerAction* l, Event* e) {
                                             if (l->onAction) l->onAction(name, e);
                                         });
}

}  // namespace engine
