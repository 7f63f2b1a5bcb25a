/*
 * Checks how a health bar turns a value and a maximum into fill percentages for its stack of
 * timers. The first timer is the background and stays full; the others share the range between
 * them. The tests set the maximum and the value through the bar, then read the percentages back
 * from its timers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/HpBar.h"
#include "scene/ProgressTimer.h"
#include "support/BattleTestSupport.h"

using namespace engine;
using testsupport::BattleTest;

namespace {

using HpBarTest = BattleTest;

std::vector<float> percentages(const HpBar* bar)
{
    std::vector<float> out;
    for (ProgressTimer* t : bar->getBarTimers()) out.push_back(t->getPercentage());
    return out;
}

// With n names, n - 1 bars share the maximum evenly. For 3 names and 80 of 100, a bar covers 50:
// the lower one is full and the upper one gets the other 30, which is 60 percent. For 4 names and
// 45 of 90, a bar covers 30, giving 100, 50 and 0.
TEST_F(HpBarTest, BarsSplitTheRangeAndEmptyTopFirst)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        int names;
        float max, value;
        std::vector<float> shown;  // background first
    } cases[] = {
        {2, 200, 50, {100, 25}},
        {2, 200, -10, {100, 0}},
        {2, 200, 300, {100, 100}},
        {3, 100, 80, {100, 100, 60}},
        {3, 100, 30, {100, 60, 0}},
        {3, 100, 50, {100, 100, 0}},
        {4, 90, 45, {100, 100, 50, 0}},
        // No maximum: an empty bar, not NaN.
        {2, 0, 0, {100, 0}},
        {3, 0, 10, {100, 0, 0}},
        {2, -5, 10, {100, 0}},
        {2, 100, nan, {100, 0}},
        // Only a background: nothing to split.
        {1, 100, 30, {100}},
        {0, 100, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.names) + " names, " + std::to_string(c.value) + " of " + std::to_string(c.max));
        std::vector<std::string> names(static_cast<std::size_t>(c.names), "t_bar.png");
        HpBar* bar = HpBar::createWithTexture(layer, names, false);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), layer);
        bar->setMaxValue(c.max);
        bar->setCurValue(c.value);
        std::vector<float> shown = percentages(bar);
        ASSERT_EQ(shown.size(), c.shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_FALSE(std::isnan(shown[i]));
            EXPECT_NEAR(shown[i], c.shown[i], 1e-3f) << "bar " << i;
        }
    }
}

TEST_F(HpBarTest, NewMaximumRedrawsTheValueShown)
{
    HpBar* bar = HpBar::createWithTexture(layer, {"t_bar.png", "t_bar.png"});
    bar->setMaxValue(200);
    bar->setCurValue(100);
    EXPECT_FLOAT_EQ(percentages(bar)[1], 50);
    // The value stays at 100, so doubling the maximum halves the fill from 50 to 25 percent
    // without another setCurValue.
    bar->setMaxValue(400);
    EXPECT_FLOAT_EQ(percentages(bar)[1], 25);
    EXPECT_FLOAT_EQ(bar->getCurValue(), 100);
}

TEST_F(HpBarTest, VerticalBarsFillFromTheTopAndHorizontalFromTheLeft)
{
    HpBar* across = HpBar::createWithTexture(layer, {"t_bar.png", "t_bar.png"}, false);
    HpBar* down = HpBar::createWithTexture(layer, {"t_bar.png", "t_bar.png"}, true);
    // Timer 0 is the background, so timer 1 is the first that shows the value. The midpoint is the
    // edge the fill grows from, and the change rate picks the axis that shrinks.
    EXPECT_EQ(across->getBarTimers().at(1)->getMidpoint(), Vec2(0, 0.5f));
    EXPECT_EQ(across->getBarTimers().at(1)->getBarChangeRate(), Vec2(1, 0));
    EXPECT_EQ(down->getBarTimers().at(1)->getMidpoint(), Vec2(0.5f, 1));
    EXPECT_EQ(down->getBarTimers().at(1)->getBarChangeRate(), Vec2(0, 1));
    down->destory();
    EXPECT_EQ(down->getParent(), nullptr);
}

}  // namespace
