#include "platform/BackgroundWork.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
std::mutex g_mutex;
std::vector<std::pair<const void*, std::function<void()>>>& waiters()
{
    static std::vector<std::pair<const void*, std::function<void()>>> list;
    return list;
}
}  // namespace

void BackgroundWork::registerWaiter(const void* owner, std::function<void()> waitIdle)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& w : waiters())
        if (w.first == owner) return;
    waiters().emplace_back(owner, std::move(waitIdle));
}

void BackgroundWork::waitIdle()
{
    std::vector<std::function<void()>> copy;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto& w : waiters()) copy.push_back(w.second);
    }
    for (auto& wait : copy) wait();
}

}  // namespace engine
