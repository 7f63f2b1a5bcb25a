#pragma once

#include <cstddef>
#include <memory>

namespace engine {

// An alternate signal stack for the calling thread, so that a crash handler still runs when the
// thread has overflowed its own stack. Installed by the constructor unless the thread has one
// already; removed by the destructor, which must run on the same thread.
class SignalStack {
public:
    static constexpr std::size_t kSize = 64 * 1024;

    SignalStack();
    ~SignalStack();
    SignalStack(const SignalStack&) = delete;
    SignalStack& operator=(const SignalStack&) = delete;

    // This object's stack is the thread's (false when the thread had one before, or it failed).
    bool installed() const { return _installed; }

private:
    std::unique_ptr<char[]> _memory;
    bool _installed = false;
};

}  // namespace engine
