#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Types.h"

namespace engine {

class Node;

// Per-frame updates of nodes (ascending priority, then order of scheduling) and keyed timers.
// Everything may be scheduled, unscheduled, paused or resumed from inside a callback. Main thread
// only, except runOnMainThread.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned int kRepeatForever = engine::kRepeatForever;

    Scheduler();
    ~Scheduler();

    void update(float dt);

    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);

    // `repeat` + 1 calls (kRepeatForever: unbounded), `interval` seconds apart, the first after `delay`.
    // Scheduling a key that is already scheduled for the target replaces its interval and callback.
    void schedule(const Callback& callback, const void* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    // Drops every timer of the target, and its update too when `includeUpdate`.
    void unscheduleAllForTarget(const void* target, bool includeUpdate = true);
    // Drops every timer and update, and the functions still waiting for the main thread.
    void unscheduleAll();

    // Any thread: `function` runs once on the main thread at the start of the next update, after
    // the functions handed over before it. One handed over from such a function waits for the
    // update after.
    void runOnMainThread(std::function<void()> function);

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Scales every dt handed out; 1 by default.
    void setTimeScale(float s) { _timeScale = s; }
    float getTimeScale() const { return _timeScale; }

private:
    struct Record;
    struct UpdateEntry {
        Node* target;
        int priority;
        uint64_t order;
        Record* record;
        bool dead;
    };
    struct Timer {
        Callback callback;
        const void* target;
        std::string key;
        float interval;
        float delay;
        unsigned int repeat;
        unsigned int executed;
        double elapsed;
        bool waitingDelay;
        bool dead;
        Record* record;
    };
    struct Record {
        bool paused = false;
        UpdateEntry* update = nullptr;
        std::vector<Timer*> timers;
    };

    Record* recordFor(const void* target, bool paused);
    void insertUpdate(UpdateEntry* entry);
    void killTimer(Timer* timer);
    void killUpdate(UpdateEntry* entry);
    void dropRecordIfEmpty(const void* target);
    void sweep();
    void fire(Timer* timer, float dt);

    std::unordered_map<const void*, Record*> _records;
    std::vector<UpdateEntry*> _updates;
    std::vector<UpdateEntry*> _pendingUpdates;
    std::vector<Timer*> _timers;
    std::vector<Timer*> _deadTimers;
    std::vector<UpdateEntry*> _deadUpdates;
    uint64_t _nextOrder = 0;
    bool _updating = false;
    Timer* _firing = nullptr;
    float _timeScale = 1.0f;
    std::mutex _handOverMutex;
    std::vector<std::function<void()>> _handedOver;  // guarded by _handOverMutex
};

}  // namespace engine
