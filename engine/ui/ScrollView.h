#pragma once

#include "base/RefPtr.h"
#include "core/EventListener.h"
#include "scene/Node.h"
#include "ui/Widget.h"

namespace engine::ui {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // The content offset changed (by a drag, the glide after it, or setContentOffset).
    virtual void scrollViewDidScroll(ScrollView* view) {}
};

// A window of `viewSize` onto a larger inner container. The container's position is the content
// offset: (0, 0) puts its bottom-left corner at the view's, and offsets are kept where the container
// covers the view (a container smaller than the view sticks to the view's top, or left). A drag moves
// the content along the allowed direction once the finger has gone kDragThreshold points, and the
// content glides on a little after the finger lifts. What the container draws outside the view, and
// touches there, are clipped away. The node's own size is the view size; anchored bottom-left.
class ScrollView : public Node, public ClipArea {
public:
    enum class Direction { Horizontal, Vertical, Both };

    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init(const Size& viewSize, Node* container);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    // The container is a child of the view, positioned by its bottom-left corner. Null makes an empty one.
    void setContainer(Node* container);
    Node* getContainer() const { return _container.get(); }
    // The container's size: the extent that scrolls.
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const;

    void setDirection(Direction d) { _direction = d; }
    Direction getDirection() const { return _direction; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    void setClippingToBounds(bool clip) { _clipping = clip; }
    bool isClippingToBounds() const { return _clipping; }
    virtual void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // Clamped to [minContainerOffset, maxContainerOffset]. Animated moves take kAnimationTime.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Ends a glide or an animated move where it is.
    void stopScrolling();
    bool isScrolling() const { return _gliding || _animating; }

    // Whether a finger is dragging the content now.
    bool isDragging() const { return _dragging; }
    // Whether the node's bounding box, in the view's space, overlaps the view.
    bool isNodeVisible(Node* node) const;

    bool isClipping() const override { return _clipping; }
    bool clipContains(const Vec2& worldPoint) const override;

    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void update(float dt) override;
    void onExit() override;

    static constexpr float kDragThreshold = 8.0f;
    static constexpr float kAnimationTime = 0.15f;
    // Glide: each 1/60 s the speed is multiplied by kGlideDecay until below kGlideStop points per frame.
    static constexpr float kGlideDecay = 0.9f;
    static constexpr float kGlideStop = 0.5f;

protected:
    ScrollView() = default;

    // Touch handling; subclasses extend it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // After every change of the offset.
    virtual void onScrolled();
    // A drag has just begun.
    virtual void onDragStarted() {}

    Vec2 clampOffset(const Vec2& offset) const;
    void moveContainer(const Vec2& offset);
    void updateScheduling();
    bool isVisibleInTree() const;

    Size _viewSize;
    RefPtr<Node> _container;
    Direction _direction = Direction::Vertical;
    ScrollViewDelegate* _delegate = nullptr;
    RefPtr<EventListenerTouchOneByOne> _listener;
    bool _touchEnabled = false;
    bool _clipping = true;

    bool _holding = false;
    int _touchId = 0;
    Vec2 _touchStart;
    bool _dragging = false;
    Vec2 _velocity;  // points per 1/60 s, from the last move
    unsigned long _lastMoveFrame = 0;
    bool _gliding = false;
    bool _animating = false;
    Vec2 _animFrom, _animTo;
    float _animElapsed = 0, _animDuration = 0;
    bool _updateScheduled = false;
};

}  // namespace engine::ui
