#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// Background work. Each queue has one worker thread running tasks in order; a task's completion
// callback runs on the main thread in a later frame.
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
    ~AsyncTaskPool();
    struct Job {
        std::function<void()> task;
        std::function<void()> callback;
        unsigned long frame;
        bool done = false;
    };
    struct Queue {
        std::deque<Job*> jobs;
        std::thread worker;
    };
    void workerMain(Queue* q);
    void pump(float);

    mutable std::mutex _mutex;
    std::condition_variable _wake, _idle;
    Queue _queues[2];
    std::vector<Job*> _all;  // main thread's view: every job not yet delivered, in order
    int _running = 0;
    bool _stopping = false;
};

}  // namespace engine
