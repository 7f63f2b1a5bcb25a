#pragma once

#include <new>
#include <utility>

namespace engine {

// The factory pattern of the engine: construct, init, hand to the autorelease pool, or destroy
// and return null when init fails.
template <typename T, typename... Args>
T* initAndAutorelease(T* object, Args&&... args)
{
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine

#define ENGINE_CREATE_FUNC(T) \
    static T* create() { return ::engine::initAndAutorelease(new (std::nothrow) T); }
