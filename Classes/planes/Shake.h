#pragma once

#include "actions/Action.h"

// A random jitter of up to the strengths on each axis around where the node was when the shake
// started; every step draws a new offset, and the end puts the node back. A new shake on a node first
// ends the one running there, so overlapping shakes (hits on consecutive frames) always bring the node
// back to its true origin instead of to a position a previous shake had jittered.
class Shake : public engine::ActionInterval {
public:
    // Every running shake carries this tag, so the next one on the same node can find it.
    static constexpr int kTag = 0x5348414b;

    static Shake* create(float duration, float strength);
    static Shake* create(float duration, float strengthX, float strengthY);
    bool initWithDuration(float duration, float strengthX, float strengthY);

    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    Shake* clone() const override;
    Shake* reverse() const override;

    float getInitialX() const { return initialX; }
    float getInitialY() const { return initialY; }

protected:
    float initialX = 0, initialY = 0;
    float strengthX = 0, strengthY = 0;

private:
    // Puts the target back and forgets it; safe to call twice.
    void restore();
};

// min + r * (max - min), r uniform in [0, 1) from the game's random source.
float fgRangeRand(float min, float max);
