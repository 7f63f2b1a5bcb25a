#pragma once

#include <cstddef>
#include <functional>

#include "platform/WorkerThread.h"

namespace engine {

// Background work. Each queue has one worker thread running tasks in order; a task's completion
// callback runs on the main thread in a later frame, in the order the queue's tasks were given.
class AsyncTaskPool {
public:
    enum class TaskType { IO, Other };
    static AsyncTaskPool* getInstance();

    void enqueue(TaskType type, const std::function<void()>& task, const std::function<void()>& callback);
    // Tasks queued or running, plus completions not yet delivered.
    std::size_t pendingCount() const;
    // Waits for the queued tasks to finish (their callbacks still come on the main thread).
    void waitIdle();
    void shutdown();

private:
    AsyncTaskPool() = default;
    WorkerThread& queue(TaskType type) { return type == TaskType::IO ? _io : _other; }

    WorkerThread _io{"AsyncTaskPool.io"};
    WorkerThread _other{"AsyncTaskPool.other"};
};

}  // namespace engine
