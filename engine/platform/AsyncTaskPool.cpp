#include "platform/AsyncTaskPool.h"

namespace engine {

AsyncTaskPool* AsyncTaskPool::getInstance()
{
    static AsyncTaskPool* pool = new AsyncTaskPool;
    return pool;
}

void AsyncTaskPool::enqueue(TaskType type, const std::function<void()>& task, const std::function<void()>& callback)
{
    queue(type).post(task, callback);
}

std::size_t AsyncTaskPool::pendingCount() const { return _io.pendingCount() + _other.pendingCount(); }

void AsyncTaskPool::waitIdle()
{
    _io.waitIdle();
    _other.waitIdle();
}

void AsyncTaskPool::shutdown()
{
    _io.shutdown();
    _other.shutdown();
}

}  // namespace engine
