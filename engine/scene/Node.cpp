/*
 * Keeps the scene tree: who is whose child, in what order they draw, and what transform, opacity
 * and colour each node ends up with. Setters only mark transforms dirty, and visit brings them up
 * to date on its way down, while opacity and colour are pushed to the children at once. Entering
 * and leaving a running scene passes through the tree and resumes or pauses each node's work.
 * Actions, schedules and listeners live in the director's managers, registered under the node, so
 * the node must withdraw them before it dies.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/Macros.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"
#include "core/Touch.h"
#include "scene/Scene.h"

namespace engine {

namespace {
// Shared by all nodes and raised at each insertion or reorder, so a later number means a later
// arrival among siblings of equal z.
uint32_t g_globalOrderOfArrival = 1;
}

uint64_t Node::_treeGeneration = 1;
uint64_t Node::_transformEpoch = 1;
bool Node::_transformTouched = false;

Node* Node::create() { return initAndAutorelease(new Node); }

Node::Node()
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // A field added ahead of _modelView can push it past the limit and stop the build here. The
    // check sits in a member function because it needs the complete class and access to a
    // protected field.
    static_assert(offsetof(Node, _modelView) + sizeof(AffineTransform) <= 56,
                  "what a moved node's frame touches lies in the node's first 56 bytes");
#pragma GCC diagnostic pop
}

Node::~Node()
{
    // The managers hold entries under this node's address, which must be gone before the memory
    // is.
    Director* director = Director::getInstance();
    director->getActionManager()->removeAllActionsFromTarget(this);
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getEventDispatcher()->removeEventListenersForTarget(this);
    // A child retained elsewhere outlives this node and must not keep a pointer to it.
    for (Node* child : _children)
        child->_parent = nullptr;
    if (_userObject) _userObject->release();
}

void Node::setAnchorPoint(const Vec2& a)
{
    if (_anchorPoint == a) return;
    _anchorPoint = a;
    // The anchor is stored as a fraction and in points: size 200 by 100 with anchor (0.5, 0.5)
    // gives (100, 50). setContentSize recomputes the points, so both setters must keep the pair in
    // step.
    _anchorPointInPoints = Vec2(_contentSize.width * a.x, _contentSize.height * a.y);
    setTransformDirty();
}

void Node::setContentSize(const Size& s)
{
    if (_contentSize == s) return;
    _contentSize = s;
    _anchorPointInPoints = Vec2(s.width * _anchorPoint.x, s.height * _anchorPoint.y);
    setTransformDirty();
    onContentChanged();
}

void Node::setScaleX(float s)
{
    if (_scaleX == s) return;
    _scaleX = s;
    // Every setter of scale, rotation or the ignore flag must refresh _onlyMoved, or it would
    // describe the old values.
    updateOnlyMoved();
    setTransformDirty();
}

void Node::setScaleY(float s)
{
    if (_scaleY == s) return;
    _scaleY = s;
    updateOnlyMoved();
    setTransformDirty();
}

void Node::setRotation(float degrees)
{
    if (_rotation == degrees) return;
    _rotation = degrees;
    updateOnlyMoved();
    setTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore)
{
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    updateOnlyMoved();
    setTransformDirty();
}

void Node::updateOnlyMoved()
{
    // Copying the bytes reads a float's bits without breaking the aliasing rules.
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    constexpr uint64_t kUnitScales = 0x3f8000003f800000ull;
    const uint64_t scales = static_cast<uint64_t>(bits(_scaleY)) << 32 | bits(_scaleX);
    // The exclusive or is zero only when both scales are exactly 1. A _scaleX of 2 has bits
    // 0x40000000, which leaves 0x7f800000, so the result is false.
    _onlyMoved = ((scales ^ kUnitScales) | bits(_rotation) | _ignoreAnchorPointForPosition) == 0;
}

void Node::setOpacity(uint8_t opacity)
{
    _realOpacity = opacity;
    // Starts from what the parent shows now; a root, or a child of a node that does not cascade,
    // starts from 255.
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // The product is computed as int, at most 65025, and the division rounds down: 128 under a
    // parent showing 128 gives 16384 / 255 = 64. A parent at 255 leaves the value unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacity)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color)
{
    _realColor = color;
    Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent)
{
    // Each channel scales as opacity does: 200 under a parent channel of 128 gives 25600 / 255 =
    // 100.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parent.r / 255),
                              static_cast<uint8_t>(_realColor.g * parent.g / 255),
                              static_cast<uint8_t>(_realColor.b * parent.b / 255));
    if (_cascadeColor)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(bool e)
{
    _cascadeOpacity = e;
    // Turning the cascade off must reset the children to 255, since later changes here no longer
    // reach them and they would keep the last fade.
    for (Node* child : _children) child->updateDisplayedOpacity(e ? _displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool e)
{
    _cascadeColor = e;
    for (Node* child : _children) child->updateDisplayedColor(e ? _displayedColor : Color3B::WHITE);
}

void Node::setLocalZOrder(int z)
{
    // The parent has to know, so that it sorts again before drawing. Without a parent the value is
    // just kept, and addChild without a z uses it.
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

void Node::setUserObject(Ref* object)
{
    // Retaining the new object before releasing the old keeps it alive when both are the same.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

void Node::addChild(Node* child) { addChild(child, child->_localZOrder); }

void Node::addChild(Node* child, int localZOrder)
{
    if (!child) {
        ENGINE_LOG("Node::addChild: null child ignored");
        return;
    }
    // A child is never moved from one parent to another here; it must be removed from the old one
    // first.
    if (child->_parent) {
        ENGINE_LOG("Node::addChild: child already has a parent; ignored");
        return;
    }
    insertChild(child, localZOrder);
    // On a running node the child enters at once; otherwise it waits for this node's own onEnter.
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag)
{
    // Set before the child is added, so that its onEnter can already see the tag. A child refused
    // for having a parent still takes the new tag.
    if (child) child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name)
{
    if (child) child->_name = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z)
{
    _reorderChildDirty = true;
    _children.pushBack(child);
    treeChanged();
    child->_localZOrder = z;
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_parent = this;
    // The child's own values are unchanged, but its model-view was computed under another parent
    // or none.
    child->setTransformDirty();
    child->_modelViewDirty = true;
    // Detaching leaves the displayed values as they were, so a child coming from a faded parent is
    // recomputed here.
    child->updateDisplayedOpacity(_cascadeOpacity ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColor ? _displayedColor : Color3B::WHITE);
}

Node* Node::getChildByTag(int tag) const
{
    // The search follows the current list order, which sorting can change, so with duplicate tags
    // the match may differ after a draw.
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const
{
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const
{
    // Direct children win, but after that each subtree is searched to its full depth in turn: a
    // match three levels below the first child is found before one just under the second.
    if (Node* direct = getChildByName(name)) return direct;
    for (Node* child : _children)
        if (Node* found = child->findDescendantByName(name)) return found;
    return nullptr;
}

Scene* Node::getScene() const
{
    const Node* node = this;
    while (node->_parent) node = node->_parent;
    // Null when the topmost node is not a Scene, as in a tree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::removeFromParentAndCleanup(bool cleanup)
{
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup)
{
    if (!child) return;
    std::ptrdiff_t index = _children.getIndex(child);
    if (index >= 0) detachChild(child, index, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup)
{
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup)
{
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::detachChild(Node* child, std::ptrdiff_t index, bool cleanup)
{
    // Keep the child alive through its exit callbacks.
    child->retain();
    // The exit callbacks and cleanup run while the parent link still stands, so they can reach the
    // scene and the siblings.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and schedules stay registered. If this node was running,
    // onExit has paused them, and they go on when the child enters again.
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    _children.erase(static_cast<std::size_t>(index));
    treeChanged();
    // This may destroy the child, so nothing after it may use the pointer.
    child->release();
}

void Node::removeAllChildrenWithCleanup(bool cleanup)
{
    // Taking the last child each time avoids shifting the others, and reading the list afresh also
    // removes children added by an exit callback.
    while (!_children.empty())
        detachChild(_children.back(), static_cast<std::ptrdiff_t>(_children.size() - 1), cleanup);
}

void Node::reorderChild(Node* child, int localZOrder)
{
    if (!child) return;
    _reorderChildDirty = true;
    // The fresh number puts the child after siblings of the same z, even when its z did not
    // change. The list itself is sorted at the next draw.
    child->_orderOfArrival = g_globalOrderOfArrival++;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren()
{
    if (!_reorderChildDirty) return;
    // Insertion sort: stable, allocation-free and fast on nearly sorted children.
    auto& raw = const_cast<std::vector<Node*>&>(_children.raw());
    // Orders by z, then arrival: with z values 0, 5, 1 the 5 shifts right and the 1 lands between.
    // Only pointers move within the list, so no node is retained or released.
    for (std::size_t i = 1; i < raw.size(); ++i) {
        Node* n = raw[i];
        std::size_t j = i;
        while (j > 0 && (raw[j - 1]->_localZOrder > n->_localZOrder ||
                         (raw[j - 1]->_localZOrder == n->_localZOrder && raw[j - 1]->_orderOfArrival > n->_orderOfArrival))) {
            raw[j] = raw[j - 1];
            --j;
        }
        raw[j] = n;
    }
    _reorderChildDirty = false;
}

void Node::onEnter()
{
    // Set before the walk, so that a child added by another child's onEnter is entered by
    // addChild, as the snapshot does not hold it. One removed meanwhile no longer has this parent
    // and is skipped.
    _running = true;
    resume();
    // Children may be added or removed by a child's onEnter; walk a snapshot.
    Vector<Node*> snapshot(_children);
    for (Node* child : snapshot)
        if (child->_parent == this) child->onEnter();
}

void Node::onEnterTransitionDidFinish()
{
    Vector<Node*> snapshot(_children);
    for (Node* child : snapshot)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart()
{
    Vector<Node*> snapshot(_children);
    for (Node* child : snapshot)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit()
{
    Vector<Node*> snapshot(_children);
    for (Node* child : snapshot)
        if (child->_parent == this) child->onExit();
    // The node stays running until its children have left, so it is paused last, the reverse of
    // onEnter.
    pause();
    _running = false;
}

void Node::cleanup()
{
    // Event listeners are left alone here; the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    unscheduleUpdate();
    for (Node* child : _children) child->cleanup();
}

Action* Node::runAction(Action* action)
{
    if (!action) {
        ENGINE_LOG("Node::runAction: null action ignored");
        return nullptr;
    }
    // On a node that is not running the action is added paused, and onEnter's resume starts it.
    // Schedules follow the same rule.
    Director::getInstance()->getActionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this); }

// The action alone is passed on, without a check that it runs on this node.
void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag)
{
    Director::getInstance()->getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const
{
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const
{
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdateWithPriority(int priority)
{
    Director::getInstance()->getScheduler()->scheduleUpdate(this, priority, !_running);
}

void Node::unscheduleUpdate() { Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key)
{
    Director::getInstance()->getScheduler()->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key)
{
    schedule(callback, interval, kRepeatForever, 0, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key)
{
    // A repeat count of 0 means a single call.
    schedule(callback, 0, 0, delay, key);
}

void Node::unschedule(const std::string& key) { Director::getInstance()->getScheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const
{
    return Director::getInstance()->getScheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() { Director::getInstance()->getScheduler()->unscheduleAllForTarget(this, false); }

void Node::pause()
{
    // Acts on this node alone; children are reached only because onEnter and onExit walk them.
    Director* director = Director::getInstance();
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume()
{
    Director* director = Director::getInstance();
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

void Node::computeTurnedOrScaledTransform(float x, float y) const
{
    // Each factor that is not the identity applied by hand, without the products with 0 and 1 (the
    // results are those of the full product).
    float a = 1, b = 0, c = 0, d = 1;
    if (_rotation != 0) {
        float r = degToRad(_rotation);
        // With y up, these signs turn clockwise: at 90 degrees a and d are about 0, b is -1 and c
        // is 1, so the point (1, 0) goes to (0, -1).
        a = d = std::cos(r);
        c = std::sin(r);
        b = -c;
    }
    if (_scaleX != 1 || _scaleY != 1) {
        // Scaling a and b by x, and c and d by y, applies the scale before the rotation, along the
        // node's own axes.
        a *= _scaleX;
        b *= _scaleX;
        c *= _scaleY;
        d *= _scaleY;
    }
    const float ax = _anchorPointInPoints.x, ay = _anchorPointInPoints.y;
    if (ax != 0 || ay != 0) {
        // Shifts the origin so that the anchor lands on the position: with x 100, anchor 50 and
        // scale 2, the origin goes to 0 and the anchor to 0 + 2 * 50 = 100.
        x += a * -ax + c * -ay;
        y += b * -ax + d * -ay;
    }
    _transform = AffineTransform{a, b, c, d, x, y};
}

AffineTransform Node::getNodeToWorldTransform() const
{
    // Built from the parent transforms, not the stored model-view, so it is right even before the
    // first visit.
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const
{
    // Measured from the anchor: in a 200 by 100 node anchored at its centre, the bottom-left
    // corner is (-100, -50).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const
{
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Rect Node::getBoundingBox() const
{
    return getNodeToParentTransform().applyRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags)
{
    // A hidden node skips its whole subtree, and its dirty marks stay until it is visited again.
    if (!_visible) return;
    uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Most nodes are leaves: they draw without the walk over children.
    if (_children.empty())
        draw(renderer, _modelView, flags);
    else
        drawSelfAndChildren(renderer, flags);
}

void Node::drawSelfAndChildren(Renderer* renderer, uint32_t flags)
{
    // The list and its size are read once, so children must not be added or removed during the
    // walk. Sorting happens in place and keeps the reference valid.
    const std::vector<Node*>& children = _children.raw();
    const std::size_t n = children.size();
    if (n == 0) {
        draw(renderer, _modelView, flags);
        return;
    }
    if (_reorderChildDirty) sortAllChildren();
    std::size_t i = 0;
    // Relies on the sort having put negative z first: children at -1, 0 and 2 draw as -1, this
    // node, 0, 2.
    for (; i < n && children[i]->_localZOrder < 0; ++i) children[i]->visit(renderer, _modelView, flags);
    draw(renderer, _modelView, flags);
    for (; i < n; ++i) children[i]->visit(renderer, _modelView, flags);
}

}  // namespace engine
