/*
 * Counts live objects and defers releases: autorelease() records a pointer without changing its
 * count, and the next drain drops the one reference that entry stands for.
 */
#include "base/Ref.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <vector>

#include "base/Log.h"

namespace engine {

namespace {
std::atomic<int> g_liveRefs{0};
}

Ref::Ref() { ++g_liveRefs; }

Ref::~Ref() { --g_liveRefs; }

int Ref::liveCount() { return g_liveRefs.load(); }

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

struct AutoreleasePool::Impl {
    std::vector<Ref*> objects;
    std::vector<Ref*> draining;
};

AutoreleasePool::AutoreleasePool() : _impl(new Impl) { _impl->objects.reserve(256); }

AutoreleasePool* AutoreleasePool::getInstance()
{
    // Never deleted, so the pool is still there for static objects destroyed at exit.
    static AutoreleasePool* pool = new AutoreleasePool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) { _impl->objects.push_back(object); }

void AutoreleasePool::clear()
{
    // A destructor may autorelease again; those objects wait for the next drain.
    std::swap(_impl->objects, _impl->draining);
    // An object added twice is released twice, so each autorelease() needs a reference of its own
    // to give away.
    for (Ref* object : _impl->draining)
        object->release();
    _impl->draining.clear();
}

bool AutoreleasePool::contains(Ref* object) const
{
    return std::find(_impl->objects.begin(), _impl->objects.end(), object) != _impl->objects.end();
}

std::size_t AutoreleasePool::size() const { return _impl->objects.size(); }

}  // namespace engine
