#include "platform/BackgroundWork.h"

#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
std::mutex g_mutex;
using Entries = std::vector<std::pair<const void*, std::function<void()>>>;
Entries& waiters()
{
    static Entries list;
    return list;
}
Entries& stoppers()
{
    static Entries list;
    return list;
}

void add(Entries& list, const void* owner, std::function<void()> fn)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& e : list)
        if (e.first == owner) return;
    list.emplace_back(owner, std::move(fn));
}

void runAll(Entries& list)
{
    Entries copy;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        copy = list;
    }
    for (auto& e : copy) e.second();
}
}  // namespace

void BackgroundWork::registerWaiter(const void* owner, std::function<void()> waitIdle)
{
    add(waiters(), owner, std::move(waitIdle));
}

void BackgroundWork::registerShutdown(const void* owner, std::function<void()> shutdown)
{
    add(stoppers(), owner, std::move(shutdown));
}

void BackgroundWork::unregister(const void* owner)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (Entries* list : {&waiters(), &stoppers()})
        for (auto it = list->begin(); it != list->end();)
            it = it->first == owner ? list->erase(it) : it + 1;
}

void BackgroundWork::waitIdle() { runAll(waiters()); }

void BackgroundWork::shutdownAll() { runAll(stoppers()); }

}  // namespace engine
