#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace engine {

// Intrusive reference count. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain()
    {
        assert(_referenceCount > 0 && "retain on a released object");
        ++_referenceCount;
    }
    void release()
    {
        assert(_referenceCount > 0 && "release on a released object");
        if (--_referenceCount == 0) delete this;
    }
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount; }

    // Live objects, for leak checks in tests.
    static int liveCount();

protected:
    Ref();
public:
    virtual ~Ref();

private:
    unsigned int _referenceCount = 1;
};

// Objects that were autoreleased since the last drain. The director drains it once per frame.
class AutoreleasePool {
public:
    static AutoreleasePool* getInstance();
    void addObject(Ref* object);
    void clear();
    bool contains(Ref* object) const;
    std::size_t size() const;

private:
    AutoreleasePool();
    struct Impl;
    Impl* _impl;
};

}  // namespace engine
