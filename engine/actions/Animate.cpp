#include "actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "base/Macros.h"
#include "scene/Sprite.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    auto* a = new Animation;
    a->_frames = frames;
    a->_delay = delayPerUnit;
    a->_loops = std::max(1u, loops);
    a->autorelease();
    return a;
}

Animation* Animation::clone() const
{
    Animation* a = createWithSpriteFrames(_frames, _delay, _loops);
    a->_restore = _restore;
    return a;
}

Animate* Animate::create(Animation* animation)
{
    if (!animation) {
        ENGINE_LOG("Animate: null animation");
        return nullptr;
    }
    return initAndAutorelease(new Animate, animation);
}

bool Animate::init(Animation* animation)
{
    _animation = animation;
    initWithDuration(animation->getDuration());
    return true;
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const
{
    Vector<SpriteFrame*> frames;
    const auto& raw = _animation->getFrames().raw();
    for (auto it = raw.rbegin(); it != raw.rend(); ++it) frames.pushBack(*it);
    Animation* a = Animation::createWithSpriteFrames(frames, _animation->getDelayPerUnit(), _animation->getLoops());
    a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(a);
}

void Animate::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    _current = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    _original = sprite && _animation->getRestoreOriginalFrame() ? sprite->getSpriteFrame() : nullptr;
}

void Animate::update(float t)
{
    auto* sprite = dynamic_cast<Sprite*>(_target);
    std::size_t n = _animation->getFrames().size();
    if (!sprite || n == 0) return;
    // Position within the current loop; the last instant shows the last frame.
    double loops = _animation->getLoops();
    double within = t >= 1 ? 1.0 : std::fmod(static_cast<double>(t) * loops, 1.0);
    auto index = static_cast<int>(std::min<double>(n - 1, std::floor(within * n)));
    if (index != _current) {
        sprite->setSpriteFrame(_animation->getFrames()[static_cast<std::size_t>(index)]);
        _current = index;
    }
}

void Animate::stop()
{
    if (_original) {
        if (auto* sprite = dynamic_cast<Sprite*>(_target)) sprite->setSpriteFrame(_original.get());
    }
    ActionInterval::stop();
}

}  // namespace engine
