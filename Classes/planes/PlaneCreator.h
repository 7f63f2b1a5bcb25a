#pragma once

#include "config/ConfigData.h"

namespace engine {
class Node;
}

// Builds a plane of class T: construct, init(parent, record), autorelease. A plane whose set-up fails
// after it joined its parent is taken out of the parent before it is freed, so the parent never
// holds a freed child. Null on failure.
template <class T>
class PlaneCreator {
public:
    static T* create(engine::Node* parent, const TAircraftData* record)
    {
        T* plane = new T;
        if (!plane->init(parent, record)) {
            if (plane->getParent()) plane->removeFromParentAndCleanup(true);
            plane->release();
            return nullptr;
        }
        plane->autorelease();
        return plane;
    }
};
