#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// One loader thread running posted work in order. Each job's completion runs on the main thread,
// in posting order, in a frame later than the one it was posted in. The thread starts with the first
// job and registers with BackgroundWork, so headless runs wait for it after every frame and it is
// stopped at exit. The thread has an alternate signal stack, so a crash handler runs even after a
// stack overflow there.
class WorkerThread {
public:
    // `name` keys the completion pump in the scheduler.
    explicit WorkerThread(std::string name);
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // `work` runs on the thread (may be empty), `done` on the main thread afterwards (may be empty).
    void post(std::function<void()> work, std::function<void()> done);
    // Jobs posted whose completion has not run yet.
    std::size_t pendingCount() const;
    // Blocks until the thread has run every job given to it; completions still come in a later frame.
    void waitIdle();
    // Stops the thread; jobs not yet run and completions not yet delivered are dropped.
    void shutdown();

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> done;
        unsigned long frame = 0;
        bool finished = false;  // set by the thread under the lock
    };
    void threadMain();
    void pump(float);

    std::string _pumpKey;
    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
    std::deque<std::shared_ptr<Job>> _toRun;    // guarded by _mutex
    std::deque<std::shared_ptr<Job>> _pending;  // main thread: every job not yet completed, in order
    std::thread _thread;
    int _running = 0;
    bool _stopping = false;
};

}  // namespace engine
