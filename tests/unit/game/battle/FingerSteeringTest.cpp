/*
 * Checks that of the fingers on the screen only the one that has been down longest steers, and
 * that its turn passes to the next oldest when it lifts. Each case replays touches on a fresh
 * object and asks steers() at the motions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/FingerSteering.h"

namespace {

TEST(FingerSteeringTest, OneFingerSteersAtATime)
{
    struct Step {
        char what;  // d down, m move, u up
        int id;
        bool moves;  // for m: whether the motion steers
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"one finger", {{'d', 0, false}, {'m', 0, true}, {'u', 0, false}, {'m', 0, false}}},
        {"a second finger adds nothing",
         {{'d', 0, false}, {'d', 1, false}, {'m', 1, false}, {'m', 0, true}, {'u', 1, false}, {'m', 0, true}}},
        {"the oldest finger still down steers on when the first lifts",
         {{'d', 0, false}, {'d', 1, false}, {'d', 2, false}, {'u', 0, false}, {'m', 2, false}, {'m', 1, true},
          {'m', 0, false}}},
        {"a new finger steers once the first has lifted",
         {{'d', 0, false}, {'u', 0, false}, {'d', 3, false}, {'m', 3, true}, {'m', 0, false}}},
        {"a motion with no finger down moves nothing", {{'m', 0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FingerSteering s;
        int n = 0;
        for (const Step& step : c.steps) {
            // The index names the failing step: in the third case step 4 is finger 2 refused,
            // because finger 1 went down before it.
            SCOPED_TRACE(n++);
            if (step.what == 'd') s.began(step.id);
            if (step.what == 'u') s.ended(step.id);
            if (step.what == 'm') EXPECT_EQ(s.steers(step.id), step.moves);
        }
    }
}

}  // namespace
