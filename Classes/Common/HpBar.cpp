#include "Common/HpBar.h"

#include <cmath>

#include "base/Macros.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

using namespace engine;

HpBar* HpBar::createWithTexture(Node* parent, const std::vector<std::string>& frameNames, bool vertical)
{
    return initAndAutorelease(new HpBar, parent, frameNames, vertical);
}

bool HpBar::init(Node* parent, const std::vector<std::string>& frameNames, bool vertical)
{
    if (parent) parent->addChild(this);
    for (const std::string& name : frameNames) {
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        ProgressTimer* timer = ProgressTimer::create(sprite);
        timer->setType(ProgressTimer::Type::BAR);
        if (vertical) {
            timer->setMidpoint(Vec2(0.5f, 1));
            timer->setBarChangeRate(Vec2(0, 1));
        } else {
            timer->setMidpoint(Vec2(0, 0.5f));
            timer->setBarChangeRate(Vec2(1, 0));
        }
        timer->setPercentage(100);
        barSprites.pushBack(sprite);
        barTimers.pushBack(timer);
        addChild(timer);
    }
    return true;
}

void HpBar::setMaxValue(float value)
{
    maxValue = value;
    setCurValue(curValue);
}

void HpBar::setCurValue(float value)
{
    curValue = value;
    const int bars = static_cast<int>(barTimers.size()) - 1;
    if (bars < 1) return;
    const float share = 100.0f / bars;
    // A maximum of 0 (or less) has nothing to show: the bar is empty rather than NaN.
    float percent = maxValue > 0 ? value * 100 / maxValue : 0;
    if (std::isnan(percent)) percent = 0;
    for (int k = bars; k >= 1; --k) {
        float f = percent - share * (k - 1);
        float shown = f < 0 ? 0 : (f < share ? f * 100 / share : 100);
        barTimers.at(static_cast<std::size_t>(k))->setPercentage(shown);
    }
}

void HpBar::destory()
{
    if (getParent()) getParent()->removeChild(this, true);
}

void HpBar::reset()
{
    maxValue = curValue = 100;
    barSprites.clear();
    barTimers.clear();
}
