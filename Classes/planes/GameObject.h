#pragma once

#include <string>
#include <vector>

#include "Common/BodyBoxOwner.h"
#include "base/Types.h"
#include "base/Vector.h"
#include "scene/Sprite.h"

namespace engine {
class Action;
}

// A sprite of the battle with a collision body: a rectangle of `bodySize` around the node's
// position shifted by `bodyCenter`, in the parent's coordinates. Scale, rotation and anchor do not
// change the box; a subclass that turns adjusts the body itself.
class GameObject : public engine::Sprite, public BodyBoxOwner {
public:
    GameObject();
    ~GameObject() override;

    virtual void reset();
    // Takes the object out of play: gives back its animation and leaves its parent.
    virtual void destory();
    virtual void setBodySize(const engine::Size& size);
    virtual void setBodySize(float width, float height);
    // The first call before any setBodySize fixes the original size at (0, 0) for good.
    virtual engine::Size& getBodySize();
    virtual engine::Size getOrignBodySize() const;
    virtual void setBodyCenter(const engine::Vec2& center);
    virtual void setBodyCenter(float x, float y);
    virtual engine::Vec2 getBodyCenter() const;
    engine::Rect getBodyBox() const override;

    // Runs the stored frame animation again (a pooled object shown anew).
    void startAnimate();
    engine::Action* getAnimateAction() const { return animateAction; }

    // A free sprite showing `names` in a loop, `delay` seconds per frame; nothing keeps its animation.
    static engine::Sprite* createSpriteWithFileList(const std::vector<std::string>& names, float delay);
    // Dresses this sprite from `names`; false (logged) when the first frame is not in the cache.
    bool initSpriteWithFileList(const std::vector<std::string>& names, float delay);

protected:
    engine::Vec2 bodyCenter;
    engine::Size bodySize;
    engine::Size orignBodySize;
    bool orignBodySizeSet = false;
    engine::Action* animateAction = nullptr;  // one reference while set

private:
    void releaseAnimation();
};

// A game object whose members share its body size and centre. The container draws nothing; its
// members are children of the container's parent (the battle layer), never of the container.
class GameObjectContainer : public GameObject {
public:
    GameObjectContainer();
    ~GameObjectContainer() override;

    void destory() override;
    void setBodySize(const engine::Size& size) override;
    void setBodySize(float width, float height) override;
    void setBodyCenter(const engine::Vec2& center) override;
    void setBodyCenter(float x, float y) override;
    engine::Vec2 getBodyCenter() const override;
    // Empty: a container is never hit as a whole.
    engine::Rect getBodyBox() const override;

    using GameObject::getBodySize;
    virtual const engine::Size& getBodySize() const;
    // The box of member `index` (a valid index) with the container's size and centre.
    virtual engine::Rect getBodyBox(int index) const;

    const engine::Vector<GameObject*>& getObjects() const { return *objects; }

protected:
    engine::Vector<GameObject*>* objects;
};
