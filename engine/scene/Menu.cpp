/*
 * Turns one touch at a time into the pressing and activation of menu items. The menu's listener is
 * made in init and registered while the menu is in a running scene. A touch claimed on an item
 * sets the tracking state, moves shift the selection to whatever item lies under the finger, and
 * the end activates the item it is released on. Items keep their own enabled and selected flags,
 * and sprite items choose the visible image from them.
 */
#include "scene/Menu.h"

#include "base/Macros.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

namespace engine {

void MenuItem::activate()
{
    if (_enabled && _callback) {
        // The callback may remove this item; keep it alive through the call.
        RefPtr<MenuItem> self(this);
        _callback(this);
    }
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback)
{
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    return initAndAutorelease(new MenuItemSprite, normal, selected, disabled, callback);
}

bool MenuItemSprite::init(Node* normal, Node* selected, Node* disabled, const Callback& callback)
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _normal = normal;
    _selectedImage = selected;
    _disabled = disabled;
    // Anchor and position at zero line each image up with the item's bottom-left corner. A node
    // given for two roles is added once, as addChild ignores a child that has a parent.
    for (Node* n : {normal, selected, disabled}) {
        if (!n) continue;
        n->setAnchorPoint(Vec2::ZERO);
        n->setPosition(Vec2::ZERO);
        addChild(n);
    }
    // The normal image alone sets the size, so the touch area stays the same whichever image
    // shows.
    if (normal) setContentSize(normal->getContentSize());
    updateLook();
    return true;
}

void MenuItemSprite::updateLook()
{
    // Disabled outranks selected, and a missing image falls back: a disabled item without a
    // disabled image shows its selected or normal one.
    Node* shown = _normal.get();
    if (!_enabled && _disabled)
        shown = _disabled.get();
    else if (_selected && _selectedImage)
        shown = _selectedImage.get();
    for (Node* n : {_normal.get(), _selectedImage.get(), _disabled.get()})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::selected()
{
    MenuItem::selected();
    updateLook();
}

void MenuItemSprite::unselected()
{
    MenuItem::unselected();
    updateLook();
}

void MenuItemSprite::setEnabled(bool e)
{
    MenuItem::setEnabled(e);
    updateLook();
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected, const Callback& callback)
{
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const Callback& callback)
{
    auto* item = new MenuItemImage;
    item->init(Sprite::create(normal), selected.empty() ? nullptr : Sprite::create(selected),
               disabled.empty() ? nullptr : Sprite::create(disabled), callback);
    item->autorelease();
    return item;
}

Menu* Menu::create() { return initAndAutorelease(new Menu); }

Menu* Menu::create(std::initializer_list<MenuItem*> items)
{
    Menu* menu = create();
    for (MenuItem* item : items)
        if (item) menu->addItem(item);
    return menu;
}

bool Menu::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    _listener = EventListenerTouchOneByOne::create(this, &Menu::onTouchBegan, &Menu::onTouchMoved, &Menu::onTouchEnded,
                                                   &Menu::onTouchCancelled, true);
    return true;
}

void Menu::onEnter()
{
    Node::onEnter();
    // The check keeps a menu that enters again from registering its listener twice.
    if (!_listener->isRegistered())
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void Menu::onExit()
{
    Director::getInstance()->getEventDispatcher()->removeEventListener(_listener.get());
    _selectedItem = nullptr;
    // onTouchBegan refuses touches while this is set, so it must be cleared for the menu to work
    // after entering again.
    _tracking = false;
    Node::onExit();
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const
{
    // Item rectangles are in the menu's own space, so one conversion serves them all.
    Vec2 local = convertToNodeSpace(worldPoint);
    // Topmost first.
    const auto& children = _children.raw();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*)
{
    if (!_enabled || !_visible || _tracking) return false;
    // The menu's own flag says nothing about a hidden ancestor, so the whole chain is checked.
    for (Node* p = _parent; p; p = p->getParent())
        if (!p->isVisible()) return false;
    _selectedItem = itemAt(touch->getLocation());
    if (!_selectedItem) return false;
    _selectedItem->selected();
    _tracking = true;
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*)
{
    // Dragging from item A to B unselects A and selects B, and a release there activates B. Off
    // every item the selection is null, but the touch stays tracked.
    MenuItem* current = itemAt(touch->getLocation());
    if (current == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem) _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*)
{
    _tracking = false;
    if (!_selectedItem) return;
    // The reference keeps the item alive through unselected and activate. The menu's state is
    // already reset when the callback runs.
    RefPtr<MenuItem> item(_selectedItem);
    _selectedItem = nullptr;
    item->unselected();
    // Tested again because the touch may end away from its last move, or the item may have been
    // disabled since.
    if (itemAt(touch->getLocation()) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*)
{
    _tracking = false;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
}

}  // namespace engine
