#pragma once

#include <cstdint>

namespace engine {

// Intrusive reference count. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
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
