/*
 * Smart pointer that retains what it is given and releases it when it lets go; a move passes the
 * reference on, leaving the count alone.
 */
#pragma once

#include <utility>

namespace engine {

// Holds one reference to a Ref-derived object.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    // Adds a reference: a new object goes from 1 to 2, and its creator still owes a release.
    RefPtr(T* p) : _p(p) { if (_p) _p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() { if (_p) _p->release(); }

    RefPtr& operator=(const RefPtr& o) { reset(o._p); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { if (this != &o) { if (_p) _p->release(); _p = o._p; o._p = nullptr; } return *this; }
    RefPtr& operator=(T* p) { reset(p); return *this; }

    void reset(T* p = nullptr)
    {
        // Retaining first keeps the object alive when p is already held.
        if (p) p->retain();
        if (_p) _p->release();
        _p = p;
    }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    operator T*() const { return _p; }

private:
    T* _p = nullptr;
};

}  // namespace engine
