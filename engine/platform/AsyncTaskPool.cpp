#include "platform/AsyncTaskPool.h"

#include <SDL.h>

#include "core/Director.h"
#include "core/Scheduler.h"
#include "platform/BackgroundWork.h"

namespace engine {

AsyncTaskPool* AsyncTaskPool::getInstance()
{
    static AsyncTaskPool* pool = new AsyncTaskPool;
    return pool;
}

AsyncTaskPool::~AsyncTaskPool() { shutdown(); }

void AsyncTaskPool::enqueue(TaskType type, const std::function<void()>& task, const std::function<void()>& callback)
{
    auto* job = new Job{task, callback, Director::getInstance()->getTotalFrames()};
    Queue& q = _queues[type == TaskType::IO ? 0 : 1];
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = false;
        q.jobs.push_back(job);
        _all.push_back(job);
        if (!q.worker.joinable()) {
            q.worker = std::thread(&AsyncTaskPool::workerMain, this, &q);
            BackgroundWork::registerWaiter(this, [this] { waitIdle(); });
            BackgroundWork::registerShutdown(this, [this] { shutdown(); });
        }
    }
    _wake.notify_all();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled("AsyncTaskPool.pump", this))
        scheduler->schedule([this](float dt) { pump(dt); }, this, 0, Scheduler::kRepeatForever, 0, false,
                            "AsyncTaskPool.pump");
}

void AsyncTaskPool::workerMain(Queue* q)
{
    for (;;) {
        Job* job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !q->jobs.empty(); });
            if (_stopping) break;
            job = q->jobs.front();
            q->jobs.pop_front();
            ++_running;
        }
        if (job->task) job->task();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            job->done = true;
            --_running;
        }
        _idle.notify_all();
    }
    // Tasks may call SDL (image and sound loading), which keeps per-thread state; free it.
    SDL_TLSCleanup();
}

std::size_t AsyncTaskPool::pendingCount() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _all.size();
}

void AsyncTaskPool::waitIdle()
{
    std::unique_lock<std::mutex> lock(_mutex);
    _idle.wait(lock, [&] { return _stopping || (_running == 0 && _queues[0].jobs.empty() && _queues[1].jobs.empty()); });
}

void AsyncTaskPool::pump(float)
{
    unsigned long now = Director::getInstance()->getTotalFrames();
    std::vector<Job*> ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Completions are delivered in the order the tasks were queued.
        while (!_all.empty() && _all.front()->done && _all.front()->frame < now) {
            ready.push_back(_all.front());
            _all.erase(_all.begin());
        }
    }
    for (Job* job : ready) {
        if (job->callback) job->callback();
        delete job;
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (_all.empty()) Director::getInstance()->getScheduler()->unschedule("AsyncTaskPool.pump", this);
}

void AsyncTaskPool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (Queue& q : _queues)
        if (q.worker.joinable()) q.worker.join();
    std::lock_guard<std::mutex> lock(_mutex);
    for (Job* job : _all) delete job;
    _all.clear();
    for (Queue& q : _queues) q.jobs.clear();
}

}  // namespace engine
