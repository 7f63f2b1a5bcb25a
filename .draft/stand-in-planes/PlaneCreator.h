/*
 * Allocates and initialises a plane, returning null on failure and an autoreleased object
 * otherwise.
 */
#pragma once
#include "scene/Node.h"
struct TAircraftData;
template <class T> struct PlaneCreator {
    static T* create(engine::Node* parent, const TAircraftData* r)
    {
        T* p = new T;
        if (!p->init(parent, r)) { delete p; return nullptr; }
        p->autorelease();
        return p;
    }
};
