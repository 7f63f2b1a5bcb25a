#include "planes/GameObject.h"

#include <cmath>

#include "Common/Utils.h"
#include "actions/Animate.h"
#include "actions/IntervalActions.h"
#include "scene/SpriteFrameCache.h"

using namespace engine;

namespace {

// The count the game uses for "loop": finite, so the action still has a duration.
constexpr unsigned int kLoopCount = 4294967294u;

// The looping animation of `names`, or null when there is nothing to animate. A frame time of 0
// would make every pass of the loop last no time at all, and the engine would run all four billion
// passes in one step; such a list shows its first frame still.
Repeat* loopOf(const std::vector<std::string>& names, float delay)
{
    if (names.size() < 2) return nullptr;
    if (!(delay > 0)) {
        GAME_LOG("Frame list '%s' has a frame time of %g; shown as a still picture", names[0].c_str(), delay);
        return nullptr;
    }
    Vector<SpriteFrame*> frames;
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    for (const std::string& name : names)
        if (SpriteFrame* frame = cache->getSpriteFrameByName(name)) frames.pushBack(frame);
    if (frames.empty()) return nullptr;
    return Repeat::create(Animate::create(Animation::createWithSpriteFrames(frames, delay)), kLoopCount);
}

Rect boxAround(const Vec2& position, const Vec2& center, const Size& size)
{
    return Rect(position.x + center.x - size.width * 0.5f, position.y + center.y - size.height * 0.5f, size.width,
                size.height);
}

}  // namespace

GameObject::GameObject() { reset(); }

GameObject::~GameObject() { releaseAnimation(); }

void GameObject::releaseAnimation()
{
    if (!animateAction) return;
    animateAction->release();
    animateAction = nullptr;
}

void GameObject::reset()
{
    orignBodySizeSet = false;
    // Forgetting the handle without giving it back would leak the animation.
    releaseAnimation();
}

void GameObject::destory()
{
    releaseAnimation();
    if (getParent()) getParent()->removeChild(this, true);
}

void GameObject::setBodySize(const Size& size)
{
    if (!orignBodySizeSet) {
        orignBodySize = size;
        orignBodySizeSet = true;
    }
    bodySize = size;
}

void GameObject::setBodySize(float width, float height) { setBodySize(Size(width, height)); }

Size& GameObject::getBodySize()
{
    if (!orignBodySizeSet) {
        orignBodySizeSet = true;
        bodySize = orignBodySize;
    }
    return bodySize;
}

Size GameObject::getOrignBodySize() const { return orignBodySize; }

void GameObject::setBodyCenter(const Vec2& center) { bodyCenter = center; }

void GameObject::setBodyCenter(float x, float y) { bodyCenter = Vec2(x, y); }

Vec2 GameObject::getBodyCenter() const { return bodyCenter; }

Rect GameObject::getBodyBox() const { return boxAround(getPosition(), bodyCenter, bodySize); }

void GameObject::startAnimate()
{
    if (animateAction) runAction(animateAction);
}

Sprite* GameObject::createSpriteWithFileList(const std::vector<std::string>& names, float delay)
{
    if (names.empty()) {
        GAME_LOG("Error get frame of an empty frame list");
        return Sprite::create();
    }
    Sprite* sprite = Sprite::createWithSpriteFrameName(names[0]);
    if (Repeat* loop = loopOf(names, delay)) sprite->runAction(loop);
    return sprite;
}

bool GameObject::initSpriteWithFileList(const std::vector<std::string>& names, float delay)
{
    SpriteFrame* first = names.empty() ? nullptr : SpriteFrameCache::getInstance()->getSpriteFrameByName(names[0]);
    if (!first) {
        GAME_LOG("Error get frame of '%s'", names.empty() ? "" : names[0].c_str());
        // Nothing to show: an invisible object in play would be worse than none.
        return false;
    }
    initWithSpriteFrame(first);
    if (Repeat* loop = loopOf(names, delay)) {
        releaseAnimation();
        animateAction = Sequence::create({loop});
        animateAction->retain();
        runAction(animateAction);
    }
    return true;
}

// GameObjectContainer ---------------------------------------------------------------------------

GameObjectContainer::GameObjectContainer() : objects(new Vector<GameObject*>) {}

GameObjectContainer::~GameObjectContainer() { delete objects; }

void GameObjectContainer::destory()
{
    // A member's destory may drop the last other reference to it; the array's keeps it alive here.
    for (GameObject* member : *objects) member->destory();
    objects->clear();
}

void GameObjectContainer::setBodySize(const Size& size)
{
    bodySize = size;
    for (GameObject* member : *objects) member->setBodySize(size);
}

void GameObjectContainer::setBodySize(float width, float height) { setBodySize(Size(width, height)); }

void GameObjectContainer::setBodyCenter(const Vec2& center)
{
    bodyCenter = center;
    for (GameObject* member : *objects) member->setBodyCenter(center);
}

void GameObjectContainer::setBodyCenter(float x, float y) { setBodyCenter(Vec2(x, y)); }

Vec2 GameObjectContainer::getBodyCenter() const { return bodyCenter; }

Rect GameObjectContainer::getBodyBox() const { return Rect(0, 0, 0, 0); }

const Size& GameObjectContainer::getBodySize() const { return bodySize; }

Rect GameObjectContainer::getBodyBox(int index) const
{
    return boxAround(objects->at(static_cast<std::size_t>(index))->getPosition(), bodyCenter, bodySize);
}
