/*
 * Asks sigaltstack for the thread's current alternate stack and allocates one only if there is
 * none. The destructor disables the stack before _memory is released, so the system is never left
 * pointing at freed memory; a stack found already in place is left alone.
 */
#include "platform/SignalStack.h"

#include <signal.h>

#include <cerrno>
#include <cstring>

#include "base/Log.h"

namespace engine {

SignalStack::SignalStack()
{
    stack_t current;
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
    _memory.reset(new char[kSize]);
    stack_t ours;
    std::memset(&ours, 0, sizeof ours);
    ours.ss_sp = _memory.get();
    ours.ss_size = kSize;
    if (::sigaltstack(&ours, nullptr) == 0) {
        _installed = true;
    } else {
        ENGINE_LOG("SignalStack: no alternate signal stack for this thread: %s", std::strerror(errno));
        _memory.reset();
    }
}

SignalStack::~SignalStack()
{
    if (!_installed) return;
    stack_t off;
    std::memset(&off, 0, sizeof off);
    off.ss_flags = SS_DISABLE;
    ::sigaltstack(&off, nullptr);
}

}  // namespace engine
