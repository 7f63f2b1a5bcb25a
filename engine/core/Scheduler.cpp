#include "core/Scheduler.h"

#include <algorithm>
#include <utility>

#include "scene/Node.h"

namespace engine {

namespace {
// Accumulated frame times fall short of an interval by rounding; count them as arrived.
constexpr double kTimeEpsilon = 1e-6;
}

Scheduler::Scheduler() = default;

Scheduler::~Scheduler()
{
    unscheduleAll();
    sweep();
}

Scheduler::Record* Scheduler::recordFor(const void* target, bool paused)
{
    auto it = _records.find(target);
    if (it != _records.end()) return it->second;
    Record* record = new Record;
    record->paused = paused;
    _records.emplace(target, record);
    return record;
}

void Scheduler::dropRecordIfEmpty(const void* target)
{
    auto it = _records.find(target);
    if (it == _records.end()) return;
    Record* record = it->second;
    if (record->update || !record->timers.empty()) return;
    delete record;
    _records.erase(it);
}

void Scheduler::insertUpdate(UpdateEntry* entry)
{
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry, [](const UpdateEntry* a, const UpdateEntry* b) {
        return a->priority < b->priority || (a->priority == b->priority && a->order < b->order);
    });
    _updates.insert(pos, entry);
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    Record* record = recordFor(target, paused);
    if (record->update) {
        if (record->update->priority == priority) return;
        unscheduleUpdate(target);
        record = recordFor(target, paused);
    }
    auto* entry = new UpdateEntry{target, priority, _nextOrder++, record, false};
    record->update = entry;
    if (_updating)
        _pendingUpdates.push_back(entry);
    else
        insertUpdate(entry);
}

void Scheduler::killUpdate(UpdateEntry* entry)
{
    entry->dead = true;
    entry->record->update = nullptr;
    entry->record = nullptr;
    _deadUpdates.push_back(entry);
}

void Scheduler::unscheduleUpdate(const void* target)
{
    auto it = _records.find(target);
    if (it == _records.end() || !it->second->update) return;
    killUpdate(it->second->update);
    dropRecordIfEmpty(target);
    if (!_updating) sweep();
}

void Scheduler::schedule(const Callback& callback, const void* target, float interval, unsigned int repeat, float delay,
                         bool paused, const std::string& key)
{
    Record* record = recordFor(target, paused);
    for (Timer* t : record->timers) {
        if (t->key == key) {
            // A timer may reschedule its own key from inside its callback; that callable is running.
            if (t == _firing) {
                killTimer(t);
                break;
            }
            t->interval = interval;
            t->callback = callback;
            return;
        }
    }
    auto* timer = new Timer{callback, target, key, interval, delay, repeat, 0, 0.0, delay > 0, false, record};
    record->timers.push_back(timer);
    _timers.push_back(timer);
}

void Scheduler::killTimer(Timer* timer)
{
    if (timer->dead) return;
    timer->dead = true;
    auto& list = timer->record->timers;
    list.erase(std::find(list.begin(), list.end(), timer));
    timer->record = nullptr;
    _deadTimers.push_back(timer);
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    auto it = _records.find(target);
    if (it == _records.end()) return;
    for (Timer* t : it->second->timers) {
        if (t->key == key) {
            killTimer(t);
            break;
        }
    }
    dropRecordIfEmpty(target);
    if (!_updating) sweep();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    auto it = _records.find(target);
    if (it == _records.end()) return false;
    for (const Timer* t : it->second->timers)
        if (t->key == key) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target, bool includeUpdate)
{
    auto it = _records.find(target);
    if (it == _records.end()) return;
    Record* record = it->second;
    while (!record->timers.empty()) killTimer(record->timers.back());
    if (includeUpdate && record->update) killUpdate(record->update);
    dropRecordIfEmpty(target);
    if (!_updating) sweep();
}

void Scheduler::unscheduleAll()
{
    std::vector<const void*> targets;
    targets.reserve(_records.size());
    for (auto& kv : _records) targets.push_back(kv.first);
    for (const void* t : targets) unscheduleAllForTarget(t, true);
    std::lock_guard<std::mutex> lock(_handOverMutex);
    _handedOver.clear();
}

void Scheduler::pauseTarget(const void* target)
{
    auto it = _records.find(target);
    if (it != _records.end()) it->second->paused = true;
}

void Scheduler::resumeTarget(const void* target)
{
    auto it = _records.find(target);
    if (it != _records.end()) it->second->paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const
{
    auto it = _records.find(target);
    return it != _records.end() && it->second->paused;
}

void Scheduler::fire(Timer* timer, float dt)
{
    // Unscheduled timers are freed only after the pass, so the callable outlives its own call.
    Timer* outer = _firing;
    _firing = timer;
    timer->callback(dt);
    _firing = outer;
}

void Scheduler::runOnMainThread(std::function<void()> function)
{
    if (!function) return;
    std::lock_guard<std::mutex> lock(_handOverMutex);
    _handedOver.push_back(std::move(function));
}

void Scheduler::update(float dt)
{
    std::vector<std::function<void()>> handedOver;
    {
        std::lock_guard<std::mutex> lock(_handOverMutex);
        handedOver.swap(_handedOver);
    }
    for (const std::function<void()>& function : handedOver) function();

    dt *= _timeScale;
    _updating = true;

    for (std::size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry* e = _updates[i];
        if (!e->dead && !e->record->paused) e->target->update(dt);
    }

    std::size_t timerCount = _timers.size();
    for (std::size_t i = 0; i < timerCount; ++i) {
        Timer* t = _timers[i];
        if (t->dead || t->record->paused) continue;
        t->elapsed += dt;
        if (t->waitingDelay) {
            if (t->elapsed + kTimeEpsilon < t->delay) continue;
            t->waitingDelay = false;
            float late = static_cast<float>(t->elapsed);
            t->elapsed = 0;
            ++t->executed;
            fire(t, late);
        } else if (t->elapsed + kTimeEpsilon >= t->interval) {
            float passed = static_cast<float>(t->elapsed);
            t->elapsed = t->interval > 0 ? std::max(0.0, t->elapsed - t->interval) : 0.0;
            ++t->executed;
            fire(t, passed);
        } else {
            continue;
        }
        if (!t->dead && t->repeat != kRepeatForever && t->executed > t->repeat) {
            const void* target = t->target;
            killTimer(t);
            dropRecordIfEmpty(target);
        }
    }

    _updating = false;
    for (UpdateEntry* e : _pendingUpdates)
        if (!e->dead) insertUpdate(e);
    _pendingUpdates.clear();
    sweep();
}

void Scheduler::sweep()
{
    if (!_deadTimers.empty()) {
        _timers.erase(std::remove_if(_timers.begin(), _timers.end(), [](Timer* t) { return t->dead; }), _timers.end());
        for (Timer* t : _deadTimers) delete t;
        _deadTimers.clear();
    }
    if (!_deadUpdates.empty()) {
        _updates.erase(std::remove_if(_updates.begin(), _updates.end(), [](UpdateEntry* e) { return e->dead; }),
                       _updates.end());
        _pendingUpdates.erase(
            std::remove_if(_pendingUpdates.begin(), _pendingUpdates.end(), [](UpdateEntry* e) { return e->dead; }),
            _pendingUpdates.end());
        for (UpdateEntry* e : _deadUpdates) delete e;
        _deadUpdates.clear();
    }
}

}  // namespace engine
