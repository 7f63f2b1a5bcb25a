/*
 * Turns one touch at a time into Began, Moved, Ended and Cancelled reports, draws a widget's own
 * parts, and makes sprites from picture names. A touch claimed in onTouchBegan is remembered by
 * _holding and _touchId, and the later handlers ignore a touch that does not match both. Letting
 * go runs through dropTouch, which reports nothing itself; handlers that owe the game a last event
 * call fire after it. The protected parts are not ordinary children, so opacity, colour and
 * drawing are passed on to them here by hand.
 */
#include "ui/Widget.h"

#include "base/Log.h"
#include "base/Macros.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "platform/FileUtils.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "ui/ScrollView.h"

namespace engine::ui {

Widget* Widget::create() { return initAndAutorelease(new Widget); }

bool Widget::init()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Widget::setTouchEnabled(bool enabled)
{
    // Without this return, enabling twice would register a second listener and lose the pointer
    // needed to remove the first.
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        _listener = EventListenerTouchOneByOne::create(this, &Widget::onTouchBegan, &Widget::onTouchMoved,
                                                       &Widget::onTouchEnded, &Widget::onTouchCancelled,
                                                       _swallowTouches);
        dispatcher->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    } else {
        dropTouch();
        if (_listener) dispatcher->removeEventListener(_listener.get());
        _listener = nullptr;
    }
}

void Widget::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    // _enabled is already false here, so an onHighlightChanged hook run by dropTouch sees the new
    // state. onEnabledChanged follows when the highlight is gone.
    if (!enabled) dropTouch();
    onEnabledChanged();
}

void Widget::setVisible(bool visible)
{
    Node::setVisible(visible);
    if (!visible) dropTouch();
}

void Widget::onExit()
{
    dropTouch();
    Node::onExit();
}

bool Widget::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool Widget::hitTest(const Vec2& worldPoint) const
{
    // The rectangle is tested in the widget's own space, so its position, scale and rotation
    // count. With a content size of 100 by 40, a local point (120, 10) fails at once and no
    // ancestor is asked. Clipping ancestors get the world point instead.
    Vec2 p = convertToNodeSpace(worldPoint);
    if (!Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(p)) return false;
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* clip = dynamic_cast<const ClipArea*>(n);
        if (clip && clip->isClipping() && !clip->clipContains(worldPoint)) return false;
    }
    return true;
}

ScrollView* Widget::scrollingAncestor() const
{
    // Finds the nearest scroll view above that takes touches. One with touches off is passed over,
    // so an outer one may be returned. The search starts at the parent, never at the widget
    // itself.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* sv = dynamic_cast<ScrollView*>(n))
            if (sv->isTouchEnabled()) return sv;
    return nullptr;
}

void Widget::setHighlighted(bool h)
{
    if (h == _highlighted) return;
    _highlighted = h;
    onHighlightChanged();
}

// Clears the hold before the highlight hook runs. Calling it with no touch held does no harm, as
// setHighlighted returns early when nothing changes.
void Widget::dropTouch()
{
    _holding = false;
    setHighlighted(false);
}

void Widget::fire(TouchEventType type)
{
    if (!_touchCallback) return;
    // The callback may remove this widget; keep it and the callback alive until it returns.
    RefPtr<Widget> keep(this);
    // A copy is called because the callback may itself call addTouchEventListener, which assigns
    // over _touchCallback while it would still be running.
    TouchCallback callback = _touchCallback;
    callback(this, type);
}

bool Widget::onTouchBegan(Touch* touch, Event*)
{
    // A second finger is refused while the first is held, so one _touchId is enough.
    if (_holding || !_touchEnabled || !_enabled || !isVisibleInTree()) return false;
    Vec2 p = touch->getLocation();
    if (!hitTest(p)) return false;
    // Decided anew for each touch, as the widget may have been moved into or out of a scroll view
    // since the listener was made. A change through setSwallowTouches also takes effect here.
    _listener->setSwallowTouches(_swallowTouches && !scrollingAncestor());
    _holding = true;
    _touchId = touch->getId();
    _touchBegan = _touchMoved = p;
    setHighlighted(true);
    fire(TouchEventType::Began);
    // No member is read after fire, since the callback may have released the widget. If it
    // disabled or hid the widget, the touch is still claimed, but _holding is false and the later
    // handlers ignore it.
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*)
{
    if (!_holding || touch->getId() != _touchId) return;
    _touchMoved = touch->getLocation();
    if (ScrollView* sv = scrollingAncestor(); sv && sv->isDragging()) {
        // The scroll view took the gesture over.
        _touchEnded = _touchMoved;
        dropTouch();
        fire(TouchEventType::Cancelled);
        return;
    }
    // The highlight follows the finger: it goes off when the finger slides out and comes back on
    // its return, while the hold lasts throughout.
    setHighlighted(hitTest(_touchMoved));
    fire(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*)
{
    if (!_holding || touch->getId() != _touchId) return;
    _touchEnded = touch->getLocation();
    ScrollView* sv = scrollingAncestor();
    bool inside = hitTest(_touchEnded) && !(sv && sv->isDragging());
    // onReleasedInside runs before fire takes its own reference, so the widget is held from here
    // across both calls.
    RefPtr<Widget> keep(this);
    dropTouch();
    if (inside) {
        onReleasedInside();
        fire(TouchEventType::Ended);
    } else {
        fire(TouchEventType::Cancelled);
    }
}

void Widget::onTouchCancelled(Touch* touch, Event*)
{
    if (!_holding || touch->getId() != _touchId) return;
    _touchEnded = touch->getLocation();
    dropTouch();
    fire(TouchEventType::Cancelled);
}

void Widget::addProtectedChild(Node* node)
{
    if (!node) return;
    _protectedChildren.pushBack(node);
    treeChanged();
    // A part joins with the opacity and colour it would have received from the next update. With a
    // displayed opacity of 128 it gets 128 when opacity cascades, otherwise 255.
    node->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    node->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
}

void Widget::removeProtectedChild(Node* node)
{
    if (!node) return;
    _protectedChildren.eraseObject(node);
    treeChanged();
}

void Widget::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The base call must come first: the parts are given this widget's _displayedOpacity, not
    // parentOpacity.
    Node::updateDisplayedOpacity(parentOpacity);
    for (Node* n : _protectedChildren) n->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
}

void Widget::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    for (Node* n : _protectedChildren) n->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
}

void Widget::collectOwnedNodes(std::vector<Node*>& out) const
{
    out.insert(out.end(), _protectedChildren.raw().begin(), _protectedChildren.raw().end());
}

void Widget::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    // Must precede the loop, as the parts are visited with _modelView and these flags. Visiting
    // them before drawSelfAndChildren puts them behind the children.
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    for (Node* n : _protectedChildren) n->visit(renderer, _modelView, flags);
    drawSelfAndChildren(renderer, flags);
}

// Pictures -----------------------------------------------------------------------------------------

bool pictureExists(const std::string& name, PictureSource source)
{
    // An empty name counts as missing, without asking the frame cache or the file system.
    if (name.empty()) return false;
    if (source == PictureSource::Frame) return SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr;
    return FileUtils::getInstance()->isFileExist(name);
}

Sprite* makePicture(const std::string& name, PictureSource source, const std::string& who)
{
    if (!pictureExists(name, source)) {
        ENGINE_LOG("%s: %s \"%s\" not found", who.c_str(), source == PictureSource::Frame ? "sprite frame" : "picture file",
                   name.c_str());
        return nullptr;
    }
    if (source == PictureSource::Frame) return Sprite::createWithSpriteFrameName(name);
    Sprite* sprite = Sprite::create(name);
    // An existing file that does not decode has already been logged by the texture cache.
    return sprite->getTexture() ? sprite : nullptr;
}

// Accepts null, so the result of makePicture can be passed straight in.
Size pictureSize(Sprite* sprite) { return sprite ? sprite->getContentSize() : Size::ZERO; }

}  // namespace engine::ui
