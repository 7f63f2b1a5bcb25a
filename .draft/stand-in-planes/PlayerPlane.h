/*
 * Overrides init to choose the player's weapons and starting position.
 */
#pragma once
#include "planes/Aircraft.h"
class PlayerPlane : public Aircraft { public: bool init(engine::Node* p, const TAircraftData* r) override; };
