/*
 * Builds frame animations and the actions that play them. An Animation carries the frames and
 * their timing; Animate holds one and takes its own duration from it in init().
 */
#include "actions/Animate.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Macros.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops)
{
    auto* a = new Animation;
    a->_frames = frames;
    a->_delay = delayPerUnit;
    // Zero loops would make the duration zero, so at least one is kept.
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
    return make<Animate>(animation);
}

bool Animate::init(Animation* animation)
{
    _animation = animation;
    // Worked out once: 4 frames of 0.1 s looped twice give 0.8 s, and changing the animation
    // afterwards does not alter this action's length.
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
    // The flag is no argument of the creating call, so it has to be carried over separately.
    a->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(a);
}

}  // namespace engine
