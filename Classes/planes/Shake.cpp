#include "planes/Shake.h"

#include "Common/Utils.h"
#include "scene/Node.h"

Shake* Shake::create(float duration, float strength) { return create(duration, strength, strength); }

Shake* Shake::create(float duration, float strengthX, float strengthY)
{
    Shake* shake = new Shake;
    if (shake->initWithDuration(duration, strengthX, strengthY)) {
        shake->autorelease();
        return shake;
    }
    delete shake;
    return nullptr;
}

bool Shake::initWithDuration(float duration, float sx, float sy)
{
    if (!ActionInterval::initWithDuration(duration)) return false;
    strengthX = sx;
    strengthY = sy;
    return true;
}

void Shake::startWithTarget(engine::Node* target)
{
    // The running shake's origin is the true one: end it first, so this one records that origin
    // and not a jittered position.
    // This shake takes the tag only once started, so the search finds only the ones before it.
    setTag(kInvalidTag);
    Shake* previous = nullptr;
    while (target) {
        auto* running = dynamic_cast<Shake*>(target->getActionByTag(kTag));
        if (!running || running == previous) break;
        running->restore();
        target->stopAction(running);
        previous = running;
    }
    setTag(kTag);
    ActionInterval::startWithTarget(target);
    if (target) {
        initialX = target->getPositionX();
        initialY = target->getPositionY();
    }
}

void Shake::update(float)
{
    if (!_target) return;
    float dx = fgRangeRand(-strengthX, strengthX);
    float dy = fgRangeRand(-strengthY, strengthY);
    _target->setPosition(initialX + dx, initialY + dy);
}

void Shake::restore()
{
    if (_target) _target->setPosition(initialX, initialY);
}

void Shake::stop()
{
    restore();
    ActionInterval::stop();
}

Shake* Shake::clone() const { return create(_duration, strengthX, strengthY); }

Shake* Shake::reverse() const { return create(_duration, -strengthX, -strengthY); }

float fgRangeRand(float min, float max) { return min + getRandom() * (max - min); }
