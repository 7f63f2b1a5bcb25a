/*
 * Returns a plain delay of d seconds; s has no effect.
 */
#pragma once
#include "actions/IntervalActions.h"
struct Shake { static engine::ActionInterval* create(float d, float s) { return engine::DelayTime::create(d); } };
