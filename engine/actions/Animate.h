#pragma once

#include "actions/Action.h"
#include "base/RefPtr.h"
#include "base/Vector.h"
#include "scene/SpriteFrame.h"

namespace engine {

// Frames shown one after the other, each for `delayPerUnit` seconds, `loops` times.
class Animation : public Ref {
public:
    static Animation* createWithSpriteFrames(const Vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops = 1);
    const Vector<SpriteFrame*>& getFrames() const { return _frames; }
    void addSpriteFrame(SpriteFrame* frame) { _frames.pushBack(frame); }
    float getDelayPerUnit() const { return _delay; }
    void setDelayPerUnit(float d) { _delay = d; }
    unsigned int getLoops() const { return _loops; }
    void setLoops(unsigned int l) { _loops = l; }
    // Show the frame the sprite had before, once the animation ends.
    void setRestoreOriginalFrame(bool r) { _restore = r; }
    bool getRestoreOriginalFrame() const { return _restore; }
    float getDuration() const { return _delay * _frames.size() * _loops; }
    Animation* clone() const;

private:
    Animation() = default;
    Vector<SpriteFrame*> _frames;
    float _delay = 0;
    unsigned int _loops = 1;
    bool _restore = false;
};

// Plays an Animation on a Sprite.
class Animate : public EngineInterval {
public:
    Animate() : EngineInterval(RecordKind::Animate) {}
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    Animate* clone() const override;
    Animate* reverse() const override;
    Animation* getAnimation() const { return _animation.get(); }
    // Index of the frame last shown, -1 before the first.
    int getCurrentFrameIndex() const { return _current; }

private:
    friend class ActionStepper;
    RefPtr<Animation> _animation;
    // The frame to show again at the end of a run (when the animation asks for that).
    RefPtr<SpriteFrame> _original;
    int _current = -1;
};

}  // namespace engine
