#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "core/Touch.h"

namespace engine {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Action };
    Type getType() const { return _type; }
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    Node* getSceneGraphNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }

protected:
    explicit EventListener(Type t) : _type(t) {}
    friend class EventDispatcher;
    Type _type;
    bool _enabled = true;
    bool _paused = false;
    bool _registered = false;
    bool _removed = false;
    Node* _node = nullptr;
    int _fixedPriority = 0;
    unsigned long _order = 0;
};

// Touches one at a time. onTouchBegan returns true to claim the touch: only a claiming listener
// hears its moves and its end. A swallowing listener that claims a touch hides it from the
// listeners below.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // A listener calling an object's own handlers; moved, ended and cancelled may be null.
    template <typename T>
    struct Handlers {
        using Began = bool (T::*)(Touch*, Event*);
        using Other = void (T::*)(Touch*, Event*);
    };
    template <typename T>
    static EventListenerTouchOneByOne* create(T* target, typename Handlers<T>::Began began,
                                              typename Handlers<T>::Other moved, typename Handlers<T>::Other ended,
                                              typename Handlers<T>::Other cancelled, bool swallow)
    {
        EventListenerTouchOneByOne* l = create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [target, began](Touch* t, Event* e) { return (target->*began)(t, e); };
        if (moved) l->onTouchMoved = [target, moved](Touch* t, Event* e) { (target->*moved)(t, e); };
        if (ended) l->onTouchEnded = [target, ended](Touch* t, Event* e) { (target->*ended)(t, e); };
        if (cancelled) l->onTouchCancelled = [target, cancelled](Touch* t, Event* e) { (target->*cancelled)(t, e); };
        return l;
    }
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    friend class EventDispatcher;
    bool _swallow = false;
    std::vector<Touch*> _claimed;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

// Named input actions ("killer", "pause", ...) that keys and controller buttons are bound to; see
// GameInput. Heard in the same order as keys: the node drawn on top first.
class EventListenerAction : public EventListener {
public:
    static EventListenerAction* create();
    std::function<void(const std::string&, Event*)> onAction;

private:
    EventListenerAction() : EventListener(Type::Action) {}
};

}  // namespace engine
