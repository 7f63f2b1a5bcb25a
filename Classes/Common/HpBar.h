#pragma once

#include <string>
#include <vector>

#include "base/Vector.h"
#include "scene/Node.h"

namespace engine {
class ProgressTimer;
class Sprite;
}  // namespace engine

// A value against a maximum, drawn as bars stacked over a background picture. The first frame name
// is the background and stays full; with more than one bar over it, each bar shows an equal share
// of the range and they empty one after the other, the last drawn (top) one first.
class HpBar : public engine::Node {
public:
    // Added to `parent` when one is given. Horizontal bars fill from the left, vertical ones from the top.
    static HpBar* createWithTexture(engine::Node* parent, const std::vector<std::string>& frameNames,
                                    bool vertical = false);
    bool init(engine::Node* parent, const std::vector<std::string>& frameNames, bool vertical);

    void setMaxValue(float value);
    void setCurValue(float value);
    float getMaxValue() const { return maxValue; }
    float getCurValue() const { return curValue; }
    void destory();
    void reset();

    const engine::Vector<engine::ProgressTimer*>& getBarTimers() const { return barTimers; }

protected:
    HpBar() = default;

    float maxValue = 100;
    float curValue = 100;
    engine::Vector<engine::Sprite*> barSprites;
    engine::Vector<engine::ProgressTimer*> barTimers;
};
