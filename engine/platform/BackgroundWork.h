#pragma once

#include <functional>

namespace engine {

// The engine's loader threads register a way to wait for the work they have been handed. A headless
// run waits for all of them after every frame, so asynchronous loads complete on the same frame in
// every run and a seed plus an input script replays exactly.
class BackgroundWork {
public:
    // Registers `waitIdle` for `owner` once; later calls for the same owner do nothing.
    static void registerWaiter(const void* owner, std::function<void()> waitIdle);
    // Registers how to stop `owner`'s threads; shutdownAll runs every one (at exit, so that no thread
    // outlives the libraries it uses).
    static void registerShutdown(const void* owner, std::function<void()> shutdown);
    static void shutdownAll();
    // Forgets `owner`'s waiter and shutdown (an owner that is destroyed).
    static void unregister(const void* owner);
    // Blocks until every registered loader has finished what it was given.
    static void waitIdle();
};

}  // namespace engine
