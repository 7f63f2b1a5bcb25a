#pragma once

#include "config/ConfigData.h"
#include "planes/GameObject.h"
#include "planes/PlaneList.h"

// The common base of every plane: its kind, its own copy of its record and the planes on the other
// side, which its weapons aim at.
class Aircraft : public GameObject {
public:
    enum Kind { KIND_NONE = -1, KIND_PLAYER = 0, KIND_WINGMAN = 1, KIND_ENEMY = 2, KIND_KILLER = 3 };

    Aircraft();

    int getKind() const { return kind; }
    PlaneList* getOtherSidePlane() const { return otherSidePlane; }
    void setOtherSidePlane(PlaneList* list) { otherSidePlane = list; }

    // The plane's record; `hp` is its current hit points.
    TAircraftData data;

protected:
    int kind = KIND_NONE;
    PlaneList* otherSidePlane = nullptr;  // not owned
};
