#pragma once

#include <functional>
#include <string>

#include "base/RefPtr.h"
#include "base/Vector.h"
#include "core/EventListener.h"
#include "scene/Node.h"

namespace engine {
class Sprite;
}  // namespace engine

namespace engine::ui {

class ScrollView;

// Where a picture comes from: a file found through the search paths, or a frame of the sprite-frame cache.
enum class PictureSource { File, Frame };

// A node that limits what its children show (and which touches reach them) to its own rectangle.
class ClipArea {
public:
    virtual ~ClipArea() = default;
    virtual bool isClipping() const = 0;
    // Whether a point in world space lies inside the visible rectangle.
    virtual bool clipContains(const Vec2& worldPoint) const = 0;
};

// Base of the layout widgets. A widget draws its own parts (pictures, labels) as protected nodes
// behind its children, so getChildren() and getChildByName() only see what the layout put there.
//
// Touches: a touch-enabled widget claims a touch that begins inside its rectangle while it, and every
// ancestor, is visible and it is enabled. It reports Began, Moved, then exactly one of Ended (the touch
// ended inside) or Cancelled (it ended outside, the dispatcher cancelled it, or a scroll view it lies
// in started dragging). It swallows the touches it claims, except inside a scroll view that takes
// touches, which must also hear them to scroll. A widget hidden, disabled or taken off the scene while
// held lets go of the touch and reports nothing more for it.
class Widget : public Node {
public:
    enum class TouchEventType { Began, Moved, Ended, Cancelled };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Widget* create();
    bool init() override;

    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }
    // True while a claimed touch is held down inside the widget.
    bool isHighlighted() const { return _highlighted; }

    // Whether a world point lies in this widget's rectangle and inside every clipping ancestor.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether it, and every ancestor, is visible.
    bool isVisibleInTree() const;

    Vec2 getTouchBeganPosition() const { return _touchBegan; }
    Vec2 getTouchMovePosition() const { return _touchMoved; }
    Vec2 getTouchEndPosition() const { return _touchEnded; }

    // A pointer the game hangs on a widget (not owned).
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    void setVisible(bool visible) override;
    void onExit() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, uint32_t parentFlags) override;
    void collectOwnedNodes(std::vector<Node*>& out) const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

protected:
    Widget() = default;

    // Parts drawn behind the children, in the order added.
    void addProtectedChild(Node* node);
    void removeProtectedChild(Node* node);
    const Vector<Node*>& getProtectedChildren() const { return _protectedChildren; }

    // Hooks for subclasses.
    virtual void onHighlightChanged() {}
    virtual void onEnabledChanged() {}
    // The claimed touch ended inside, before Ended is reported.
    virtual void onReleasedInside() {}

    void fire(TouchEventType type);

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    void setHighlighted(bool h);
    void dropTouch();
    ScrollView* scrollingAncestor() const;

    TouchCallback _touchCallback;
    RefPtr<EventListenerTouchOneByOne> _listener;
    Vector<Node*> _protectedChildren;
    bool _touchEnabled = false;
    bool _enabled = true;
    bool _swallowTouches = true;
    bool _highlighted = false;
    bool _holding = false;  // a claimed touch is in progress
    int _touchId = 0;
    Vec2 _touchBegan, _touchMoved, _touchEnded;
    void* _userData = nullptr;
};

// Size of a picture before it is stretched; zero for a missing one.
Size pictureSize(Sprite* sprite);

// A sprite showing a picture, or null (with one log line naming `who` and the picture) when the file
// or frame does not exist.
Sprite* makePicture(const std::string& name, PictureSource source, const std::string& who);

// Whether the file or frame exists, without logging.
bool pictureExists(const std::string& name, PictureSource source);

}  // namespace engine::ui
