#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "base/RefPtr.h"
#include "core/EventListener.h"
#include "scene/Sprite.h"

namespace engine {

class Ref;

// A tappable item. Its callback runs when a touch that began on it ends on it.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    void setCallback(const Callback& cb) { _callback = cb; }
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    virtual void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    bool isSelected() const { return _selected; }
    // The item's rectangle in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuItem() = default;
    Callback _callback;
    bool _enabled = true;
    bool _selected = false;
};

// An item showing one of three nodes: normal, selected (while pressed) and disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& callback);
    bool init(Node* normal, Node* selected, Node* disabled, const Callback& callback);
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    Node* getNormalImage() const { return _normal.get(); }
    Node* getSelectedImage() const { return _selectedImage.get(); }
    Node* getDisabledImage() const { return _disabled.get(); }

protected:
    MenuItemSprite() = default;
    void updateLook();
    RefPtr<Node> _normal, _selectedImage, _disabled;
};

// A MenuItemSprite from image files.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const Callback& callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 const Callback& callback);

protected:
    MenuItemImage() = default;
};

// Holds items and routes a single touch to them. It swallows the touches it claims.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    bool init() override;
    void addItem(MenuItem* item) { addChild(item); }
    void setEnabled(bool e) { _enabled = e; }
    bool isEnabled() const { return _enabled; }
    void onEnter() override;
    void onExit() override;
    // Only for tests and tools: the item under a point in this menu's parent space.
    MenuItem* itemAt(const Vec2& worldPoint) const;

protected:
    Menu() = default;
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    RefPtr<EventListenerTouchOneByOne> _listener;
    MenuItem* _selectedItem = nullptr;
    bool _enabled = true;
    bool _tracking = false;
};

}  // namespace engine
