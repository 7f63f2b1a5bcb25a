#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"
#include "base/Vector.h"

namespace engine {

class Action;
class Renderer;
class Scene;
class Touch;

// Flags passed down the tree during visit.
enum : uint32_t { FLAGS_TRANSFORM_DIRTY = 1u << 0 };

// The scene-graph node: a transform, colour and opacity, z-ordered children, actions and schedules.
// Coordinates are design points, y up; rotation is clockwise degrees.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // Transform.
    // Inline so that callers such as the move actions can have it devirtualised and inlined.
    virtual void setPosition(const Vec2& p)
    {
        if (_position == p) return;
        // Field by field: a caller's Vec2 is often two float stores just made, which a single 8-byte
        // load would wait on (no store forwarding across two stores).
        _position.x = p.x;
        _position.y = p.y;
        setTransformDirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return _contentSize; }
    void setScale(float s) { setScaleX(s); setScaleY(s); }
    void setScale(float sx, float sy) { setScaleX(sx); setScaleY(sy); }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    // When set, the position names the bottom-left corner while rotation and scale still pivot on the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Mirroring of what the node itself draws (children are not mirrored).
    virtual void setFlippedX(bool f) { _flippedX = f; }
    virtual void setFlippedY(bool f) { _flippedY = f; }
    bool isFlippedX() const { return _flippedX; }
    bool isFlippedY() const { return _flippedY; }

    // Visibility, opacity and colour. Opacity and colour cascade: what a node shows is its own value
    // times what its parent shows.
    virtual void setVisible(bool v)
    {
        // A node shown again may carry a mark the transform pass left while it was hidden.
        if (v && !_visible) _transformTouched = true;
        _visible = v;
    }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool e);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    void setCascadeColorEnabled(bool e);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Z-order: children draw in ascending local z, equal z in the order they were added.
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Global z-order sorts whole draw calls across the tree; 0 keeps tree order.
    void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }

    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // A retained object the game may hang on a node.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // Tree.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Depth-first search below this node (children first level, then deeper), first match.
    Node* findDescendantByName(const std::string& name) const;
    const Vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    Scene* getScene() const;
    virtual void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();

    // Lifecycle. onEnter/onExit run when the node joins or leaves a running scene, parents before
    // children on enter and children before parents on exit.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops every action and schedule of this node and its children.
    virtual void cleanup();

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Schedules.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Calls `callback` every `interval` seconds (0: every frame), `repeat` + 1 times (kRepeatForever:
    // for ever), the first call after `delay`.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
    void schedule(const std::function<void(float)>& callback, const std::string& key) { schedule(callback, 0, key); }
    void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses or resumes this node's actions, schedules and event listeners.
    virtual void pause();
    virtual void resume();

    // Transforms.
    const AffineTransform& getNodeToParentTransform() const
    {
        if (_transformDirty) computeNodeToParentTransform();
        return _transform;
    }
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().invert(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().invert(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle transformed into the parent's space.
    virtual Rect getBoundingBox() const;

    // Rendering. visit walks the tree in draw order; draw emits this node's own geometry. A visit brings
    // the model-view of a node that moved, or whose parent's did, up to date; the director's frame has
    // the transform pass (TransformPass) do that for the whole scene first, so its visit only reads them.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags);
    virtual void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {}
    // The transform from this node's space to the render target, valid during and after a visit or a
    // transform pass.
    const AffineTransform& getModelViewTransform() const { return _modelView; }
    // Nodes this node draws with its own model-view that are not its children (a widget's parts, say),
    // so that the transform pass computes theirs too.
    virtual void collectOwnedNodes(std::vector<Node*>& out) const {}

    // Order of arrival among siblings; used for stable z sorting and scene-graph touch priority.
    uint32_t getOrderOfArrival() const { return _orderOfArrival; }

    static constexpr unsigned int kRepeatForever = engine::kRepeatForever;

protected:
    Node();
public:
    ~Node() override;

protected:
    friend class TransformPass;
    // Any tree gained or lost a node (or an owned one): transform passes rebuild their order.
    static void treeChanged() { ++_treeGeneration; }

    void insertChild(Node* child, int z);
    void detachChild(Node* child, std::ptrdiff_t index, bool cleanup);
    // Brings the model-view up to date when this node or an ancestor moved; returns the flags for the children.
    uint32_t processParentFlags(const AffineTransform& parentTransform, uint32_t parentFlags)
    {
        uint32_t flags = parentFlags | (_modelViewDirty ? FLAGS_TRANSFORM_DIRTY : 0u);
        if (flags & FLAGS_TRANSFORM_DIRTY) {
            _modelView = parentTransform.concat(getNodeToParentTransform());
            _modelViewDirty = false;
        }
        return flags;
    }
    // Children below z 0, then this node, then the rest; the model-view must be current.
    void drawSelfAndChildren(Renderer* renderer, uint32_t flags);
    void setTransformDirty()
    {
        _transformDirty = true;
        _modelViewDirty = true;
        _transformTouched = true;
    }
    virtual void onContentChanged() {}

    // Hot fields first. What a frame touches for a node that is only moved (stepping its move, the
    // transform pass) is the first 56 bytes: the flags in the padding after the reference count, the
    // position, the anchor and the model-view (one cache line or two, as the node lies). Rotation and
    // scales follow, read when `_onlyMoved` is false; then the rest.
    mutable bool _transformDirty = true;
    bool _modelViewDirty = true;
    bool _visible = true;
    // No rotation, unit scales, anchor not ignored (the fields' bits: a rotation of -0 is not): the
    // model-view is the parent's moved by the position less the anchor. Kept by the setters.
    bool _onlyMoved = true;
    Vec2 _position;
    Vec2 _anchorPointInPoints;
    AffineTransform _modelView;
    float _rotation = 0;
    float _scaleX = 1, _scaleY = 1;
    int _localZOrder = 0;
    float _globalZOrder = 0;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    Vector<Node*> _children;
    mutable AffineTransform _transform;

    Node* _parent = nullptr;
    Vec2 _anchorPoint;
    Size _contentSize;
    uint32_t _orderOfArrival = 0;
    int _tag = -1;
    Ref* _userObject = nullptr;
    std::string _name;
    bool _flippedX = false, _flippedY = false;
    bool _running = false;
    bool _cascadeOpacity = true, _cascadeColor = true;
    // Last, next to a subclass's own fields: drawing reads the displayed colour with them, and the
    // displayed colour and opacity in a row are a vertex's colour in one load.
    uint8_t _realOpacity = 255;
    Color3B _realColor, _displayedColor;
    uint8_t _displayedOpacity = 255;

private:
    static uint64_t _treeGeneration;
    // Moves on when something changed that may need a model-view recomputed: a pass with nothing new
    // to see skips its loop. The setters only raise _transformTouched (a store, where an increment per
    // call would chain every moved node of a frame through one memory word); reading folds it in.
    static uint64_t _transformEpoch;
    static bool _transformTouched;
    static uint64_t transformEpoch()
    {
        if (_transformTouched) {
            ++_transformEpoch;
            _transformTouched = false;
        }
        return _transformEpoch;
    }
    // The test behind _onlyMoved, on the fields' bits: two integer tests where the float ones take six.
    void updateOnlyMoved();
    // translate(position) * rotate * scale * translate(-anchor). Most nodes are only moved, and then
    // the product is a translation shifted back by the anchor: that case is inline.
    void computeNodeToParentTransform() const
    {
        float x = _position.x, y = _position.y;
        if (_ignoreAnchorPointForPosition) {
            x += _anchorPointInPoints.x;
            y += _anchorPointInPoints.y;
        }
        if (_rotation == 0 && _scaleX == 1 && _scaleY == 1)
            _transform = AffineTransform{1, 0, 0, 1, x - _anchorPointInPoints.x, y - _anchorPointInPoints.y};
        else
            computeTurnedOrScaledTransform(x, y);
        _transformDirty = false;
    }
    void computeTurnedOrScaledTransform(float x, float y) const;
};

}  // namespace engine
