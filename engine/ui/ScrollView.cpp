/*
 * Scrolls a container node behind a fixed window by changing the container's position, which
 * doubles as the content offset. Drags, glides and animated moves work out an offset limited by
 * clampOffset and hand it to moveContainer, which reports real changes through onScrolled. The
 * _gliding and _animating flags decide in updateScheduling whether update runs, so code that
 * changes either one calls it afterwards. One finger at a time holds the view, from an accepted
 * onTouchBegan until it lifts, is cancelled or the view exits.
 */
#include "ui/ScrollView.h"

#include <cmath>

#include "base/Log.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "renderer/Renderer.h"

namespace engine::ui {

ScrollView* ScrollView::create(const Size& viewSize, Node* container)
{
    auto* v = new ScrollView;
    if (!v->init(viewSize, container)) {
        delete v;
        return nullptr;
    }
    v->autorelease();
    return v;
}

bool ScrollView::init(const Size& viewSize, Node* container)
{
    setAnchorPoint(Vec2::ZERO);
    setViewSize(viewSize);
    setContainer(container);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setViewSize(const Size& size)
{
    _viewSize = size;
    Node::setContentSize(size);
    // A new size shifts the allowed range, so the offset is clamped again: a view growing from 100
    // to 150 over content 300 high moves its minimum y from -200 to -150. During init there is no
    // container yet.
    if (_container) moveContainer(clampOffset(getContentOffset()));
}

void ScrollView::setContainer(Node* container)
{
    if (_container && container == _container.get()) return;
    if (_container) removeChild(_container.get(), true);
    // The member takes its reference before the node leaves a former parent, whose release could
    // otherwise destroy it.
    _container = container ? container : Node::create();
    if (_container->getParent()) {
        ENGINE_LOG("ScrollView: the container already has a parent; it is moved into the view");
        _container->removeFromParentAndCleanup(false);
    }
    _container->setIgnoreAnchorPointForPosition(true);
    addChild(_container.get());
}

void ScrollView::setInnerContainerSize(const Size& size)
{
    _container->setContentSize(size);
    moveContainer(clampOffset(getContentOffset()));
}

Size ScrollView::getInnerContainerSize() const
{
    const Size& s = _container->getContentSize();
    return Size(s.width * _container->getScaleX(), s.height * _container->getScaleY());
}

void ScrollView::setTouchEnabled(bool enabled)
{
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (enabled) {
        // Pointers to virtual methods dispatch on the object's real type, so touches reach a
        // subclass's overrides.
        _listener = EventListenerTouchOneByOne::create(this, &ScrollView::onTouchBegan, &ScrollView::onTouchMoved,
                                                       &ScrollView::onTouchEnded, &ScrollView::onTouchCancelled, true);
        dispatcher->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    } else {
        if (_listener) dispatcher->removeEventListener(_listener.get());
        _listener = nullptr;
        // Without the listener no end or cancel arrives to release the hold, and onTouchBegan
        // refuses new touches while it is set.
        _holding = _dragging = false;
    }
}

Vec2 ScrollView::minContainerOffset() const
{
    Size inner = getInnerContainerSize();
    // Content narrower than the view stays at the left; content lower than the view stays at the top.
    float x = std::min(0.0f, _viewSize.width - inner.width);
    // In a view 100 high, content 300 high gives -200, while content 60 high gives +40, which
    // lifts it to the top edge.
    float y = _viewSize.height - inner.height;
    return Vec2(x, y);
}

Vec2 ScrollView::maxContainerOffset() const
{
    Vec2 lo = minContainerOffset();
    // Never below the minimum, as std::clamp requires. Content lower than the view makes both y
    // bounds equal, which pins it.
    return Vec2(0, std::max(0.0f, lo.y));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const
{
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
}

Vec2 ScrollView::getContentOffset() const { return _container->getPosition(); }

void ScrollView::moveContainer(const Vec2& offset)
{
    if (offset == _container->getPosition()) return;
    _container->setPosition(offset);
    onScrolled();
}

void ScrollView::onScrolled()
{
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated)
{
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationTime);
        return;
    }
    // The flags are cleared before the move, so an animation that the delegate starts from
    // scrollViewDidScroll survives and updateScheduling picks it up.
    _animating = _gliding = false;
    moveContainer(clampOffset(offset));
    updateScheduling();
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds)
{
    _gliding = false;
    // Taking the immediate path here also keeps update from dividing by a zero duration.
    if (seconds <= 0) {
        setContentOffset(offset, false);
        return;
    }
    _animating = true;
    _animFrom = getContentOffset();
    _animTo = clampOffset(offset);
    _animElapsed = 0;
    _animDuration = seconds;
    updateScheduling();
}

void ScrollView::stopScrolling()
{
    _gliding = _animating = false;
    _velocity = Vec2::ZERO;
    updateScheduling();
}

void ScrollView::updateScheduling()
{
    bool need = _gliding || _animating;
    if (need == _updateScheduled) return;
    _updateScheduled = need;
    if (need)
        scheduleUpdate();
    else
        unscheduleUpdate();
}

void ScrollView::update(float dt)
{
    if (_animating) {
        _animElapsed += dt;
        // Progress is linear and capped at 1, so a long frame cannot overshoot; 0.075 s into a
        // 0.15 s move gives 0.5.
        float t = std::min(1.0f, _animElapsed / _animDuration);
        moveContainer(_animFrom + (_animTo - _animFrom) * t);
        if (t >= 1) _animating = false;
    } else if (_gliding) {
        // Velocity is per 1/60 s, so dt is converted: at 1/30 s frames is 2, the content moves by
        // twice the velocity, and the speed is then multiplied by 0.9 squared, or 0.81.
        float frames = dt * 60.0f;
        Vec2 target = getContentOffset() + _velocity * frames;
        Vec2 clamped = clampOffset(target);
        // Running into an end stops the glide along that axis.
        if (clamped.x != target.x) _velocity.x = 0;
        if (clamped.y != target.y) _velocity.y = 0;
        moveContainer(clamped);
        _velocity *= std::pow(kGlideDecay, frames);
        // From 10 points per frame, 29 steps of 1/60 s bring the speed to about 0.47 and end the
        // glide.
        if (_velocity.length() < kGlideStop) _gliding = false;
    }
    updateScheduling();
}

void ScrollView::onExit()
{
    _holding = _dragging = false;
    Node::onExit();
}

bool ScrollView::isVisibleInTree() const
{
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScrollView::clipContains(const Vec2& worldPoint) const
{
    Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, _viewSize.width, _viewSize.height).containsPoint(p);
}

bool ScrollView::isNodeVisible(Node* node) const
{
    if (!node) return false;
    // The matrix takes the node's local space through world space into the view's, so the node may
    // sit at any depth. Visibility flags and the clipping of ancestors are not consulted.
    AffineTransform toView = getWorldToNodeTransform().concat(node->getNodeToWorldTransform());
    const Size& s = node->getContentSize();
    Rect r = toView.applyRect(Rect(0, 0, s.width, s.height));
    return r.intersectsRect(Rect(0, 0, _viewSize.width, _viewSize.height));
}

bool ScrollView::onTouchBegan(Touch* touch, Event*)
{
    if (_holding || !_touchEnabled || !isVisibleInTree()) return false;
    if (!clipContains(touch->getLocation())) return false;
    // A clipping ancestor hides this part of the view.
    for (const Node* n = getParent(); n; n = n->getParent()) {
        auto* clip = dynamic_cast<const ClipArea*>(n);
        if (clip && clip->isClipping() && !clip->clipContains(touch->getLocation())) return false;
    }
    _holding = true;
    _touchId = touch->getId();
    _touchStart = touch->getLocation();
    _dragging = false;
    _velocity = Vec2::ZERO;
    // A finger on the content catches it.
    stopScrolling();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*)
{
    if (!_holding || touch->getId() != _touchId) return;
    // Movement in the view's own space, limited to the allowed direction.
    AffineTransform toNode = getWorldToNodeTransform();
    // Converting the vector undoes the view's scale: in a view shown at scale 2, a finger
    // travelling 10 points moves the content 5.
    Vec2 delta = toNode.applyVector(touch->getLocation() - touch->getPreviousLocation());
    Vec2 travelled = toNode.applyVector(touch->getLocation() - _touchStart);
    if (_direction == Direction::Horizontal) {
        delta.y = 0;
        travelled.y = 0;
    } else if (_direction == Direction::Vertical) {
        delta.x = 0;
        travelled.x = 0;
    }
    if (!_dragging) {
        // travelled is measured from where the touch began, delta only from the previous event.
        // Steps of 5 and then 4 points start the drag at 9, and the content moves 4 instead of
        // jumping 9.
        if (travelled.length() < kDragThreshold) return;
        _dragging = true;
        onDragStarted();
    }
    _velocity = delta;
    _lastMoveFrame = Director::getInstance()->getTotalFrames();
    moveContainer(clampOffset(getContentOffset() + delta));
}

void ScrollView::onTouchEnded(Touch* touch, Event*)
{
    if (!_holding || touch->getId() != _touchId) return;
    _holding = false;
    if (_dragging) {
        // A finger that rested before lifting leaves the content still.
        unsigned long now = Director::getInstance()->getTotalFrames();
        // After a last move in frame 100, lifting in frame 102 still starts a glide, but lifting
        // in 103 does not.
        if (now - _lastMoveFrame <= 2 && _velocity.length() >= kGlideStop) {
            _gliding = true;
            updateScheduling();
        }
    }
    _dragging = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event*)
{
    if (!_holding || touch->getId() != _touchId) return;
    _holding = false;
    _dragging = false;
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    if (!_visible) return;
    if (!_clipping || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // The drawing is done here instead of by Node::visit so that the clip encloses the view and
    // its children. The pop must pair with the push and uses the same _globalZOrder.
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    renderer->pushClip(_modelView.applyRect(Rect(0, 0, _viewSize.width, _viewSize.height)), _globalZOrder);
    drawSelfAndChildren(renderer, flags);
    renderer->popClip(_globalZOrder);
}

}  // namespace engine::ui
