/*
 * Passes jobs from the main thread to one worker and brings their completions back. post puts each
 * job in two queues: the worker takes it from _toRun and marks it finished, while pump, scheduled
 * only while jobs are outstanding, delivers from the front of _pending. _pending itself belongs to
 * the main thread, so post, pendingCount and shutdown must be called there.
 */
#include "platform/WorkerThread.h"

#include <SDL.h>

#include <utility>

#include "core/Director.h"
#include "core/Scheduler.h"
#include "platform/BackgroundWork.h"
#include "platform/SignalStack.h"

namespace engine {

WorkerThread::WorkerThread(std::string name) : _pumpKey(std::move(name) + ".pump") {}

WorkerThread::~WorkerThread()
{
    shutdown();
    BackgroundWork::unregister(this);
    Director::getInstance()->getScheduler()->unschedule(_pumpKey, this);
}

void WorkerThread::post(std::function<void()> work, std::function<void()> done)
{
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    job->done = std::move(done);
    job->frame = Director::getInstance()->getTotalFrames();
    _pending.push_back(job);
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Lets the object be used again after shutdown, which has joined the old thread, so a new
        // one starts below.
        _stopping = false;
        _toRun.push_back(job);
        if (!_thread.joinable()) {
            _thread = std::thread(&WorkerThread::threadMain, this);
            BackgroundWork::registerWaiter(this, [this] { waitIdle(); });
            BackgroundWork::registerShutdown(this, [this] { shutdown(); });
        }
    }
    _wake.notify_one();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(_pumpKey, this))
        scheduler->schedule([this](float dt) { pump(dt); }, this, 0, Scheduler::kRepeatForever, 0, false, _pumpKey);
}

void WorkerThread::threadMain()
{
    // A crash on this thread (a stack overflow above all) must still reach the crash handler.
    SignalStack signalStack;
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_toRun.empty(); });
            if (_stopping) break;
            job = std::move(_toRun.front());
            _toRun.pop_front();
            ++_running;
        }
        // Runs without the lock, so posting and pumping go on during a long job.
        if (job->work) job->work();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            job->finished = true;
            --_running;
        }
        _idle.notify_all();
    }
    // Work may call SDL (image and sound decoding), which keeps per-thread state; free it.
    SDL_TLSCleanup();
}

std::size_t WorkerThread::pendingCount() const { return _pending.size(); }

void WorkerThread::waitIdle()
{
    std::unique_lock<std::mutex> lock(_mutex);
    // _running is needed as well: _toRun is already empty while the last job is still at work.
    _idle.wait(lock, [this] { return _stopping || (_toRun.empty() && _running == 0); });
}

void WorkerThread::pump(float)
{
    unsigned long now = Director::getInstance()->getTotalFrames();
    std::deque<std::shared_ptr<Job>> ready;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Stops at the first job that is unfinished or was posted in this frame, which keeps
        // posting order: a finished job waits behind a slower earlier one. A job posted in frame
        // 10 is delivered in frame 11 at the earliest.
        while (!_pending.empty() && _pending.front()->finished && _pending.front()->frame < now) {
            ready.push_back(std::move(_pending.front()));
            _pending.pop_front();
        }
    }
    // A completion may post more work; `ready` is ours alone.
    for (const std::shared_ptr<Job>& job : ready)
        if (job->done) job->done();
    // Checked after the completions, so the pump stays scheduled if one of them posted a job.
    if (_pending.empty()) Director::getInstance()->getScheduler()->unschedule(_pumpKey, this);
}

void WorkerThread::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
        _toRun.clear();
    }
    _wake.notify_all();
    _idle.notify_all();
    // A job already running is not interrupted; this waits until it returns.
    if (_thread.joinable()) _thread.join();
    _pending.clear();
}

}  // namespace engine
